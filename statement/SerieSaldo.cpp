/*
 * Keeps the running balance as a list of points, and along with it the indexes of the lowest and
 * highest point and the debit and credit of each month. Until a valid date appears, points carry
 * day 0 and their amounts wait in FPendiente; the first valid date is then given to all of them at
 * once. From there on, an undated movement takes the last valid day.
 */
#include "SerieSaldo.h"

#include "Conversiones.h"
#include "Recuentos.h"

namespace {

// Suma que da la vuelta en vez de desbordar, como el saldo de la lista.
qint64 SumaSinDesbordar(qint64 A, qint64 B) {
    // Signed overflow is undefined in C++, while unsigned addition wraps.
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

// The day is settled before the point is added. With an initial 1000 and no date, an undated -300
// gives 700; a 500 dated in March then dates those two points, moves the 300 to March's debit, and
// adds the point 1200 and a credit of 500.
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
    SumaAlMes(FUltimoDia, Importe);
    const qint64 Saldo = FPuntos.back().Saldo;
    // Strict comparisons keep the first point that reaches the extreme when a later one equals it.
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
    // FMeses is still empty here, so the pending sums can be assigned instead of added.
    TMesSaldo& Mes = FMeses[ClaveMes(Dia)]; // el del saldo inicial, aunque no tenga nada
    Mes.Debe = FPendiente.Debe;
    Mes.Haber = FPendiente.Haber;
    FPendiente = {};
}

std::vector<TPuntoSaldo> TSerieSaldo::Reducida(int Columnas) const {
    return TReduccionSerie::Reduce(FPuntos, Columnas);
}

std::vector<TMesSaldo> TSerieSaldo::Meses() const {
    if (!TieneFechas())
        return {};
    std::vector<TMesSaldo> Meses;
    // Walks every key between the first and the last, so months missing from the map come out with
    // zeros. The map has at least one entry once there are dates.
    for (qint64 M = FMeses.begin()->first; M <= FMeses.rbegin()->first; ++M) {
        const auto Mes = FMeses.find(M);
        Meses.push_back(Mes != FMeses.end() ? Mes->second : TMesSaldo{});
        // Undoes the key: March 2024 is 2024 * 12 + 2 = 24290, which gives back year 2024 and
        // remainder 2, plus 1.
        Meses.back().Mes = QDate(static_cast<int>(M / 12), static_cast<int>(M % 12) + 1, 1);
    }
    return Meses;
}

void TSerieSaldo::SumaAlMes(qint32 Dia, qint64 Importe) {
    TMesSaldo& Mes = FSinFechaAlPrincipio > 0 ? FPendiente : FMeses[ClaveMes(Dia)];
    // The sign picks the column and both are stored as positive sums; a zero amount changes
    // neither.
    if (Importe < 0)
        Mes.Debe = SumaSinDesbordar(Mes.Debe, -Importe);
    else
        Mes.Haber = SumaSinDesbordar(Mes.Haber, Importe);
}

// Los movimientos llegan muchos seguidos del mismo día: se convierte una vez.
qint64 TSerieSaldo::ClaveMes(qint32 Dia) {
    // A negative FClave means that nothing has been converted yet, so the initial FDiaClave is not
    // taken for a real day.
    if (FClave < 0 || Dia != FDiaClave) {
        const QDate Fecha = FechaDeDia(Dia);
        FDiaClave = Dia;
        FClave = qint64(Fecha.year()) * 12 + Fecha.month() - 1;
    }
    return FClave;
}

QString TSerieSaldo::Resumen() const {
    QString Texto =
        QStringLiteral("Saldo mínimo: %1 el %2 · máximo: %3 el %4 · final: %5")
            .arg(FormateaCentimos(Minimo().Saldo, true), TextoFecha(Minimo(), TieneFechas()),
                 FormateaCentimos(Maximo().Saldo, true), TextoFecha(Maximo(), TieneFechas()),
                 FormateaCentimos(SaldoFinal(), true));
    if (FMovimientosSinFecha > 0)
        Texto += QStringLiteral(" (%1)").arg(
            CuentaCosas(FMovimientosSinFecha, QStringLiteral("movimiento sin fecha válida"),
                        QStringLiteral("movimientos sin fecha válida")));
    return Texto;
}
