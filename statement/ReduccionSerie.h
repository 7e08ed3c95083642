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

// Reduce una serie a lo que se ve en Columnas columnas de píxel: de todos los puntos que
// caen en una misma columna quedan el primero, el más bajo, el más alto y el último, en el
// orden de la serie. Así ningún pico desaparece, la serie empieza y acaba igual y quedan
// como mucho cuatro puntos por columna, aunque las fechas vayan adelante y atrás.
class TReduccionSerie {
public:
    static std::vector<TPuntoSaldo> Reduce(const std::vector<TPuntoSaldo>& Puntos, int Columnas);

private:
    // Los índices de los puntos notables de una columna.
    struct TColumna {
        static constexpr size_t Ninguno = size_t(-1);
        size_t Primero = Ninguno, Minimo = 0, Maximo = 0, Ultimo = 0;
    };

    TReduccionSerie(const std::vector<TPuntoSaldo>& Puntos, qint32 DiaMinimo, qint32 DiaMaximo,
                    int Columnas);
    qint64 ColumnaDe(qint32 Dia) const;
    void Anade(size_t Indice);
    std::vector<TPuntoSaldo> Notables() const;

    const std::vector<TPuntoSaldo>& FPuntos;
    qint64 FDiaMinimo;
    qint64 FAncho; // días que abarca la serie
    std::vector<TColumna> FColumnas;
};
