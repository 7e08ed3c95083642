#include "Preferencias.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

QSettings Configuracion() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Lumbre43"),
                     QStringLiteral("lumbre43"));
}

const QString ClaveUltimaCarpeta = QStringLiteral("abrir/ultimaCarpeta");

} // namespace

namespace Preferencias {

QString UltimaCarpeta() {
    const QString Carpeta = Configuracion().value(ClaveUltimaCarpeta).toString();
    return !Carpeta.isEmpty() && QDir(Carpeta).exists() ? Carpeta : QString();
}

void GuardaUltimaCarpeta(const QString& Carpeta) {
    Configuracion().setValue(ClaveUltimaCarpeta, Carpeta);
}

QString CarpetaInicial() {
    const QString Ultima = UltimaCarpeta();
    if (!Ultima.isEmpty())
        return Ultima;
    const QString Documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!Documentos.isEmpty() && QDir(Documentos).exists())
        return Documentos;
    return QDir::homePath();
}

} // namespace Preferencias
