/*
 * Thins a balance series by mapping its days onto columns and noting, for each column, the indices
 * of its notable points. One pass in series order fills the columns; the noted indices are then
 * merged and turned back into points.
 */
#include "ReduccionSerie.h"

#include <algorithm>

// Con más columnas que días, cada día va en la suya: basta una por día.
TReduccionSerie::TReduccionSerie(const std::vector<TPuntoSaldo>& Puntos, qint32 DiaMinimo,
                                 qint32 DiaMaximo, int Columnas)
    : FPuntos(Puntos), FDiaMinimo(DiaMinimo), FAncho(qint64(DiaMaximo) - DiaMinimo + 1),
      FColumnas(static_cast<size_t>(std::min<qint64>(std::max(1, Columnas), FAncho))) {}

std::vector<TPuntoSaldo> TReduccionSerie::Reduce(const std::vector<TPuntoSaldo>& Puntos,
                                                 int Columnas) {
    if (Puntos.empty())
        return {};
    // Days may go backwards along the series, so its first and last points need not give the
    // range.
    const auto [Menor, Mayor] = std::minmax_element(
        Puntos.begin(), Puntos.end(),
        [](const TPuntoSaldo& A, const TPuntoSaldo& B) { return A.Dia < B.Dia; });
    TReduccionSerie Reduccion(Puntos, Menor->Dia, Mayor->Dia, Columnas);
    for (size_t I = 0; I < Puntos.size(); ++I)
        Reduccion.Anade(I);
    return Reduccion.Notables();
}

// Offsets run from 0 to FAncho - 1, so the result stays below the column count: with 10 days and 4
// columns, offset 3 gives 12 / 10 = 1 and offset 9 gives 36 / 10 = 3.
qint64 TReduccionSerie::ColumnaDe(qint32 Dia) const {
    return (qint64(Dia) - FDiaMinimo) * qint64(FColumnas.size()) / FAncho;
}

void TReduccionSerie::Anade(size_t Indice) {
    const TPuntoSaldo& Punto = FPuntos[Indice];
    TColumna& Columna = FColumnas[static_cast<size_t>(ColumnaDe(Punto.Dia))];
    if (Columna.Primero == TColumna::Ninguno)
        Columna.Primero = Columna.Minimo = Columna.Maximo = Indice;
    // Con empate se queda el primero que lo alcanza.
    if (Punto.Saldo < FPuntos[Columna.Minimo].Saldo)
        Columna.Minimo = Indice;
    if (Punto.Saldo > FPuntos[Columna.Maximo].Saldo)
        Columna.Maximo = Indice;
    // Overwritten on each call, so points must arrive in series order.
    Columna.Ultimo = Indice;
}

// Los de todas las columnas, sin repetir y en el orden de la serie.
std::vector<TPuntoSaldo> TReduccionSerie::Notables() const {
    std::vector<size_t> Indices;
    for (const TColumna& Columna : FColumnas)
        if (Columna.Primero != TColumna::Ninguno)
            Indices.insert(Indices.end(),
                           {Columna.Primero, Columna.Minimo, Columna.Maximo, Columna.Ultimo});
    // One point can fill several roles in its column; unique drops only adjacent repeats, so the
    // sort must come first.
    std::sort(Indices.begin(), Indices.end());
    Indices.erase(std::unique(Indices.begin(), Indices.end()), Indices.end());
    std::vector<TPuntoSaldo> Resultado;
    Resultado.reserve(Indices.size());
    for (size_t Indice : Indices)
        Resultado.push_back(FPuntos[Indice]);
    return Resultado;
}
