#include "ReduccionSerie.h"

#include <algorithm>

TReduccionSerie::TReduccionSerie(qint32 DiaMinimo, qint32 DiaMaximo, int Columnas)
    : FDiaMinimo(DiaMinimo), FAncho(qint64(DiaMaximo) - DiaMinimo + 1),
      FColumnas(std::max(1, Columnas)) {}

std::vector<TPuntoSaldo> TReduccionSerie::Reduce(const std::vector<TPuntoSaldo>& Puntos,
                                                 int Columnas) {
    if (Puntos.empty())
        return {};
    const auto [Menor, Mayor] = std::minmax_element(
        Puntos.begin(), Puntos.end(),
        [](const TPuntoSaldo& A, const TPuntoSaldo& B) { return A.Dia < B.Dia; });
    TReduccionSerie Reduccion(Menor->Dia, Mayor->Dia, Columnas);
    for (size_t I = 0; I < Puntos.size(); ++I)
        Reduccion.Anade(Puntos, I);
    Reduccion.CierraTramo(Puntos);
    return std::move(Reduccion.FResultado);
}

qint64 TReduccionSerie::ColumnaDe(qint32 Dia) const {
    return (qint64(Dia) - FDiaMinimo) * FColumnas / FAncho;
}

void TReduccionSerie::Anade(const std::vector<TPuntoSaldo>& Puntos, size_t Indice) {
    const TPuntoSaldo& Punto = Puntos[Indice];
    const qint64 Columna = ColumnaDe(Punto.Dia);
    if (Columna != FColumna) {
        CierraTramo(Puntos);
        FColumna = Columna;
        FPrimero = FMinimo = FMaximo = Indice;
    }
    // Con empate se queda el primero que lo alcanza.
    if (Punto.Saldo < Puntos[FMinimo].Saldo)
        FMinimo = Indice;
    if (Punto.Saldo > Puntos[FMaximo].Saldo)
        FMaximo = Indice;
    FUltimo = Indice;
}

void TReduccionSerie::CierraTramo(const std::vector<TPuntoSaldo>& Puntos) {
    if (FColumna < 0)
        return;
    size_t Notables[] = {FPrimero, std::min(FMinimo, FMaximo), std::max(FMinimo, FMaximo), FUltimo};
    size_t Anterior = Puntos.size();
    for (size_t Indice : Notables) {
        if (Indice != Anterior)
            FResultado.push_back(Puntos[Indice]);
        Anterior = Indice;
    }
    FColumna = -1;
}
