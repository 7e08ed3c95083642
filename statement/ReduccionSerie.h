#pragma once

#include <QtGlobal>
#include <vector>

// Un punto de la serie del saldo: el saldo (céntimos con signo) desde un día (número de
// día juliano) y el movimiento que lo deja (su posición; 0, el saldo inicial).
struct TPuntoSaldo {
    qint64 Saldo = 0;
    qint32 Dia = 0;
    qint32 Posicion = 0;

    friend bool operator==(const TPuntoSaldo&, const TPuntoSaldo&) = default;
};

// Reduce una serie a lo que se ve en Columnas columnas de píxel: de cada tramo de puntos
// seguidos que caen en la misma columna quedan el primero, el más bajo, el más alto y el
// último, en su orden. Así ningún pico desaparece y la serie empieza y acaba igual.
class TReduccionSerie {
public:
    static std::vector<TPuntoSaldo> Reduce(const std::vector<TPuntoSaldo>& Puntos, int Columnas);

private:
    TReduccionSerie(qint32 DiaMinimo, qint32 DiaMaximo, int Columnas);
    qint64 ColumnaDe(qint32 Dia) const;
    void Anade(const std::vector<TPuntoSaldo>& Puntos, size_t Indice);
    void CierraTramo(const std::vector<TPuntoSaldo>& Puntos);

    qint64 FDiaMinimo;
    qint64 FAncho; // días que abarca la serie
    int FColumnas;
    std::vector<TPuntoSaldo> FResultado;
    // El tramo abierto: su columna y los índices de sus puntos notables.
    qint64 FColumna = -1;
    size_t FPrimero = 0, FMinimo = 0, FMaximo = 0, FUltimo = 0;
};
