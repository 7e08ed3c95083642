/*
 * Loads Qt's own texts into the caller's translator, taking it out of the application first and
 * installing it only if loading succeeds.
 */
#include "TraduccionQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>

bool InstalaTraduccionQt(QTranslator& Traductor, const QLocale& Idioma) {
    QCoreApplication::removeTranslator(&Traductor);
    return Traductor.load(Idioma, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
           QCoreApplication::installTranslator(&Traductor);
}
