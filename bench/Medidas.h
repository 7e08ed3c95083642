#pragma once

#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// Utilidades comunes de las medidas: mediana de varias pasadas y línea base de lectura.

// Ejecuta Paso Veces veces y devuelve la mediana en segundos.
inline double Mediana(int Veces, const std::function<void()>& Paso) {
    std::vector<double> Tiempos;
    for (int I = 0; I < Veces; ++I) {
        QElapsedTimer Reloj;
        Reloj.start();
        Paso();
        Tiempos.push_back(Reloj.nsecsElapsed() / 1e9);
    }
    std::sort(Tiempos.begin(), Tiempos.end());
    return Tiempos[Tiempos.size() / 2];
}

// Segundos de leer los bytes del fichero y partirlos en líneas: la referencia.
double LineaBase(const QString& Fichero, int Veces);

// Memoria residente máxima del proceso, en bytes.
qint64 MemoriaMaxima();
// Memoria residente actual del proceso, en bytes.
qint64 MemoriaActual();

inline void Informa(const char* Medida, double Segundos, double Base) {
    std::printf("%-44s %9.3f s  (%.1f x línea base)\n", Medida, Segundos, Segundos / Base);
    std::fflush(stdout);
}
