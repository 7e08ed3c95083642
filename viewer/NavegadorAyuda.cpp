/*
 * Shows help topics read from the archive. A clicked link is resolved and, if its scheme is chm,
 * becomes the source; QTextBrowser then asks loadResource for the page and for what it refers to.
 * Until PonArchivo supplies an archive, each request returns an empty value.
 */
#include "NavegadorAyuda.h"

#include "ArchivoAyuda.h"

#include <QTextDocument>

namespace {
const QString Esquema = QStringLiteral("chm");
}

TNavegadorAyuda::TNavegadorAyuda(QWidget* parent) : QTextBrowser(parent) {
    // Los enlaces se siguen a mano: nunca se abre nada fuera del fichero de ayuda
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &TNavegadorAyuda::SigueEnlace);
}

QUrl TNavegadorAyuda::DireccionDe(const QString& objeto) {
    QUrl direccion;
    direccion.setScheme(Esquema);
    direccion.setPath(objeto);
    return direccion;
}

void TNavegadorAyuda::SigueEnlace(const QUrl& enlace) {
    const QUrl destino = enlace.isRelative() ? source().resolved(enlace) : enlace;
    if (destino.scheme() == Esquema)
        setSource(destino);
}

QVariant TNavegadorAyuda::loadResource(int type, const QUrl& name) {
    // A relative name hangs from the current page: "b.png" requested in chm:/x/a.htm becomes
    // chm:/x/b.png.
    const QUrl direccion = name.isRelative() ? source().resolved(name) : name;
    if (FArchivo == nullptr || direccion.scheme() != Esquema)
        return {};
    const QString objeto = FArchivo->BuscaObjeto(direccion.path());
    if (objeto.isEmpty())
        return {};
    const QByteArray datos = FArchivo->LeeObjeto(objeto);
    // Style sheets are handed over as text decoded as UTF-8, other resources as raw bytes.
    if (type == QTextDocument::StyleSheetResource)
        return QString::fromUtf8(datos);
    return datos;
}
