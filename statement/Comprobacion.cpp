/*
 * Compares what was added up while reading a file with what the file itself declares, and words
 * each mismatch as a Spanish message. CompruebaCuenta hands one list through the Compara helpers,
 * which append to it only on disagreement, while the file-level checks each return a single text.
 * Figures are formatted by FormateaCentimos, so they follow ConfiguracionRegional. The account is
 * only read here, never altered.
 */
#include "Comprobacion.h"

#include "Conversiones.h"
#include "Registros.h"

namespace {

QString Importe(qint64 Centimos) {
    return FormateaCentimos(Centimos, true);
}

// FormateaCentimos expects cents, so a plain count is multiplied by 100 and its decimals are left
// out: 1234 goes in as 123400 and comes out as 1.234 when the thousands separator is a dot.
QString Numero(qint64 Valor) {
    return FormateaCentimos(Valor * 100, false);
}

// Un contador de Cifras cifras no puede decir más de 10^Cifras - 1: de uno mayor se
// escriben sus últimas cifras, y eso es lo que se compara.
bool CuentaIgual(qint64 Dice, qint64 Hay, int Cifras) {
    qint64 Limite = 1;
    for (int I = 0; I < Cifras; ++I)
        Limite *= 10;
    // With Cifras = 5, Limite is 100000: 123456 entries are compared as 23456, and exactly 100000
    // as 0. Dice is used as it stands, having been read from a field of that width.
    return Dice == (Hay < Limite ? Hay : Hay % Limite);
}

void ComparaApuntes(const QString& Lado, qint64 Dice, qint64 Hay, QStringList& Diferencias) {
    // The width of the debe counter serves both sides, so this relies on the haber counter being
    // equally wide.
    if (!CuentaIgual(Dice, Hay, Registro33::ApuntesDebe.Longitud))
        Diferencias << QStringLiteral("Apuntes del %1: el registro 33 dice %2 y hay %3.")
                           .arg(Lado, Numero(Dice), Numero(Hay));
}

void ComparaTotal(const QString& Lado, qint64 Dice, qint64 Suman, QStringList& Diferencias) {
    // Amounts must match to the cent; unlike the counters, they are not reduced to their last
    // digits.
    if (Dice != Suman)
        Diferencias << QStringLiteral("Total del %1: el registro 33 dice %2 y los movimientos "
                                      "suman %3.")
                           .arg(Lado, Importe(Dice), Importe(Suman));
}

} // namespace

QStringList CompruebaCuenta(const TCuentaLeida& Cuenta) {
    QStringList Diferencias;
    const TCabeceraCuenta& Cabecera = Cuenta.Cabecera;
    // Without totals there is nothing to compare, and leaving here also protects the dereference
    // of the optional below.
    if (!Cuenta.Totales) {
        Diferencias << QStringLiteral("Falta el registro de totales (tipo 33) de la cuenta %1.")
                           .arg(Cabecera.CodigoCuenta());
        return Diferencias;
    }
    const TTotalesCuenta& Totales = *Cuenta.Totales;
    const TSumasCuenta& Sumas = Cuenta.Sumas;
    ComparaApuntes(QStringLiteral("debe"), Totales.ApuntesDebe, Sumas.ApuntesDebe, Diferencias);
    ComparaTotal(QStringLiteral("debe"), Totales.TotalDebe, Sumas.TotalDebe, Diferencias);
    ComparaApuntes(QStringLiteral("haber"), Totales.ApuntesHaber, Sumas.ApuntesHaber, Diferencias);
    ComparaTotal(QStringLiteral("haber"), Totales.TotalHaber, Sumas.TotalHaber, Diferencias);
    // An opening balance that could not be read skips this check instead of counting as zero, so
    // an empty result does not prove that the balance was verified.
    if (Cabecera.SaldoInicial) {
        // Uses the summed movements, not the declared totals: 1.000,00 - 300,00 + 50,00 must give
        // 750,00.
        const qint64 Calculado = *Cabecera.SaldoInicial - Sumas.TotalDebe + Sumas.TotalHaber;
        if (Calculado != Totales.SaldoFinal)
            Diferencias << QStringLiteral("Saldo final: el registro 33 dice %1 y el saldo "
                                          "inicial menos el debe más el haber da %2.")
                               .arg(Importe(Totales.SaldoFinal), Importe(Calculado));
    }
    // Built in the same form as CodigoCuenta() so both can be compared as text; a differing
    // leading zero or blank is therefore a mismatch.
    const QString Cuenta33 = Totales.Banco + u'.' + Totales.Oficina + u'.' + Totales.Cuenta;
    if (Cuenta33 != Cabecera.CodigoCuenta())
        Diferencias << QStringLiteral("La cuenta del registro 33 (%1) no es la del registro 11 "
                                      "(%2).")
                           .arg(Cuenta33, Cabecera.CodigoCuenta());
    return Diferencias;
}

QString CompruebaRegistros(qint64 SegunFichero, qint64 Leidos) {
    const int Cifras = Registro88::NumeroRegistros.Longitud;
    // Each candidate wraps separately: with a six-digit field and 999999 records read, both 999999
    // and 0 are accepted, the latter from 1000000.
    if (CuentaIgual(SegunFichero, Leidos, Cifras) || CuentaIgual(SegunFichero, Leidos + 1, Cifras))
        return {};
    return QStringLiteral("Número de registros: el registro 88 dice %1 y el fichero tiene %2.")
        .arg(Numero(SegunFichero), Numero(Leidos));
}

QString FaltaFinFichero() {
    return QStringLiteral("Falta el registro de fin de fichero (tipo 88).");
}

QString MovimientosSinCuenta(qsizetype Cuantos) {
    return QStringLiteral("%1 movimientos antes de la primera cabecera de cuenta (registro 11): "
                          "se muestran con la primera cuenta.")
        .arg(Cuantos);
}
