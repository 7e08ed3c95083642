#pragma once

#include "DatosExtracto.h"

#include <QStringList>

// Comprobación de los totales que el propio fichero trae: solo avisa, nunca cambia nada.

// Diferencias de una cuenta acabada: apuntes y totales del registro 33 contra los
// movimientos leídos, saldo final contra inicial - debe + haber, cuenta del 33 contra la
// del 11 y la falta del registro 33. Vacía si todo cuadra.
QStringList CompruebaCuenta(const TCuentaLeida& Cuenta);

// El registro 88: su número de registros contra los leídos antes de él (vale también
// contando el propio 88). Vacío si cuadra. Los contadores que no caben en su campo (más
// de 999.999 registros, más de 99.999 apuntes) se comparan por sus últimas cifras.
QString CompruebaRegistros(qint64 SegunFichero, qint64 Leidos);

QString FaltaFinFichero();
QString MovimientosSinCuenta(qsizetype Cuantos);
