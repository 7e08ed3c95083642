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
const QString ClaveAnchos = QStringLiteral("ventana/anchosColumnas");
const QString ClaveGeometria = QStringLiteral("ventana/geometria");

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

// Un ancho fuera de razón (el fichero de configuración se puede tocar a mano) deja los de
// diseño: si no, volvería en cada arranque. La última columna llega al borde de la ventana,
// así que en una pantalla muy ancha pasa de varios miles.
QList<int> AnchosColumnas() {
    constexpr int AnchoMaximo = 16384;
    QList<int> Anchos;
    for (const QVariant& Ancho : Configuracion().value(ClaveAnchos).toList()) {
        bool Bien = false;
        const int Valor = Ancho.toInt(&Bien);
        if (!Bien || Valor <= 0 || Valor > AnchoMaximo)
            return {};
        Anchos << Valor;
    }
    return Anchos;
}

void GuardaAnchosColumnas(const QList<int>& Anchos) {
    QVariantList Valores;
    for (int Ancho : Anchos)
        Valores << Ancho;
    Configuracion().setValue(ClaveAnchos, Valores);
}

QByteArray GeometriaVentana() {
    return Configuracion().value(ClaveGeometria).toByteArray();
}

void GuardaGeometriaVentana(const QByteArray& Geometria) {
    Configuracion().setValue(ClaveGeometria, Geometria);
}

} // namespace Preferencias
