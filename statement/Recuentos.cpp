/*
 * Puts a formatted count before its noun; the unused-records notice builds on that.
 */
#include "Recuentos.h"

#include "Conversiones.h"

QString CuentaCosas(qint64 Numero, const QString& Singular, const QString& Plural) {
    // The formatter takes hundredths, so 1234 goes in as 123400.
    return FormateaCentimos(Numero * 100, false) + QLatin1Char(' ') +
           (Numero == 1 ? Singular : Plural);
}

QString AvisoNoUsados(qint64 Numero) {
    return CuentaCosas(Numero, QStringLiteral("registro no usado"),
                       QStringLiteral("registros no usados")) +
           QStringLiteral(" (de tipo desconocido o fuera de sitio).");
}
