/*
 * Holds a global path that stays empty until FijaRutaAplicacion runs.
 */
#include "Tipos.h"

#include <QCoreApplication>
#include <QDir>

QString RutaAplicacion;

void FijaRutaAplicacion() {
    RutaAplicacion = QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
}
