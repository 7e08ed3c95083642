#include "SerieSaldo.h"

#include "Conversiones.h"

#include <map>

namespace {

// Suma que da la vuelta en vez de desbordar, como el saldo de la lista.
qint64 SumaSinDesbordar(qint64 A, qint64 B) {
    return static_cast<qint64>(static_cast<quint64>(A) + static_cast<quint64>(B));
}

QString TextoFecha(const TPuntoSaldo& Punto, bool TieneFecha) {
    return TieneFecha ? TSerieSaldo::FechaDeDia(Punto.Dia).toString(QStringLiteral("dd/MM/yy"))
                      : QStringLiteral("sin fecha");
}

} // namespace

TSerieSaldo::TSerieSaldo(qint64 SaldoInicial, const QDate& FechaInicial) {
    FPuntos.push_back({SaldoInicial, 0, 0});
    if (FechaInicial.isValid())
        PonFechaAlPrincipio(static_cast<qint32>(FechaInicial.toJulianDay()));
    else
        FSinFechaAlPrincipio = 1;
}

void TSerieSaldo::Anade(const QDate& FechaOperacion, qint64 Importe, int Posicion) {
    if (FechaOperacion.isValid()) {
        FUltimoDia = static_cast<qint32>(FechaOperacion.toJulianDay());
        if (FSinFechaAlPrincipio > 0)
            PonFechaAlPrincipio(FUltimoDia);
    } else {
        ++FMovimientosSinFecha;
        if (FSinFechaAlPrincipio > 0)
            ++FSinFechaAlPrincipio;
    }
    FPuntos.push_back({SumaSinDesbordar(FPuntos.back().Saldo, Importe), FUltimoDia, Posicion});
    const qint64 Saldo = FPuntos.back().Saldo;
    if (Saldo < FPuntos[FMinimo].Saldo)
        FMinimo = FPuntos.size() - 1;
    if (Saldo > FPuntos[FMaximo].Saldo)
        FMaximo = FPuntos.size() - 1;
}

void TSerieSaldo::PonFechaAlPrincipio(qint32 Dia) {
    FUltimoDia = Dia;
    for (TPuntoSaldo& Punto : FPuntos)
        Punto.Dia = Dia;
    FSinFechaAlPrincipio = 0;
}

std::vector<TPuntoSaldo> TSerieSaldo::Reducida(int Columnas) const {
    return TReduccionSerie::Reduce(FPuntos, Columnas);
}

std::vector<TMesSaldo> TSerieSaldo::Meses() const {
    if (!TieneFechas())
        return {};
    std::map<qint64, TMesSaldo> PorMes; // año * 12 + mes - 1
    auto MesDe = [](qint32 Dia) {
        const QDate Fecha = FechaDeDia(Dia);
        return qint64(Fecha.year()) * 12 + Fecha.month() - 1;
    };
    for (size_t I = 1; I < FPuntos.size(); ++I) {
        const auto Importe = static_cast<qint64>(static_cast<quint64>(FPuntos[I].Saldo) -
                                                 static_cast<quint64>(FPuntos[I - 1].Saldo));
        TMesSaldo& Mes = PorMes[MesDe(FPuntos[I].Dia)];
        if (Importe < 0)
            Mes.Debe -= Importe;
        else
            Mes.Haber += Importe;
    }
    PorMes[MesDe(FPuntos.front().Dia)]; // el del saldo inicial, aunque no tenga nada
    std::vector<TMesSaldo> Meses;
    for (qint64 M = PorMes.begin()->first; M <= PorMes.rbegin()->first; ++M) {
        TMesSaldo Mes = PorMes[M];
        Mes.Mes = QDate(static_cast<int>(M / 12), static_cast<int>(M % 12) + 1, 1);
        Meses.push_back(Mes);
    }
    return Meses;
}

QString TSerieSaldo::Resumen() const {
    QString Texto =
        QStringLiteral("Saldo mínimo: %1 el %2 · máximo: %3 el %4 · final: %5")
            .arg(FormateaCentimos(Minimo().Saldo, true), TextoFecha(Minimo(), TieneFechas()),
                 FormateaCentimos(Maximo().Saldo, true), TextoFecha(Maximo(), TieneFechas()),
                 FormateaCentimos(SaldoFinal(), true));
    if (FMovimientosSinFecha > 0)
        Texto += QStringLiteral(" (%1 movimientos sin fecha válida)")
                     .arg(FormateaCentimos(qint64(FMovimientosSinFecha) * 100, false));
    return Texto;
}
