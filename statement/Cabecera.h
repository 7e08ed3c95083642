#pragma once

#include <QString>

// Cabecera de cuenta: el primer registro 11 del fichero, en textos de pantalla.
struct TCabecera {
    QString FechaIni;
    QString FechaFin;
    QString CCC;
    QString Nombre;
};

// Por qué un fichero no dio cabecera.
enum class TFalloCabecera { Ninguno, NoSePuedeLeer, NoEsExtracto };

// Lee el fichero hasta su primer registro 11. Verdadero si lo encontró.
// Un error de lectura tras abrirlo se lanza como EEntradaSalida.
bool LeeCabecera(const QString& NombreFichero, TCabecera& Cabecera,
                 TFalloCabecera* Fallo = nullptr);

// Texto para el usuario: qué fichero y por qué no se muestra.
QString DescribeFalloCabecera(TFalloCabecera Fallo, const QString& NombreFichero);
