#pragma once

#include <QString>

// Cuentas de cosas en los textos que se muestran, con el número agrupado por miles y la
// palabra en singular o en plural según el número.

// "1 movimiento", "1.234 movimientos".
QString CuentaCosas(qint64 Numero, const QString& Singular, const QString& Plural);
// "3 registros no usados (de tipo desconocido o fuera de sitio)."
QString AvisoNoUsados(qint64 Numero);
