/*
 * Turns each help command into an action on one shared window. The file is opened first, then the
 * topic is chosen, and only then is the window placed, shown and raised. Closing the window
 * destroys it, and the next request builds another.
 */
#include "hh.h"

#include "VentanaAyuda.h"

#include <QPointer>

namespace {

// Goes back to null by itself when the window is destroyed, so a window the user closed is never
// reused.
QPointer<TVentanaAyuda> VentanaAyuda;

TVentanaAyuda* PreparaVentana(const QString& fichero) {
    if (VentanaAyuda.isNull()) {
        VentanaAyuda = new TVentanaAyuda();
        VentanaAyuda->setAttribute(Qt::WA_DeleteOnClose);
    }
    VentanaAyuda->AbreArchivo(fichero);
    return VentanaAyuda;
}

// Centrada sobre la ventana que la pide, si la hay y la ayuda no estaba ya a la vista.
void MuestraVentana(TVentanaAyuda* ventana, QWidget* owner) {
    if (owner && !ventana->isVisible())
        ventana->move(owner->frameGeometry().center() - ventana->rect().center());
    // A plain show() would leave a minimized window minimized.
    if (ventana->isMinimized())
        ventana->showNormal();
    else
        ventana->show();
    ventana->raise();
    ventana->activateWindow();
}

} // namespace

QWidget* HtmlHelpW(QWidget* owner, const QString& file, unsigned command, quintptr data) {
    switch (command) {
    case HH_HELP_CONTEXT: {
        TVentanaAyuda* ventana = PreparaVentana(file);
        ventana->MuestraContexto(quint32(data));
        MuestraVentana(ventana, owner);
        return ventana;
    }
    case HH_DISPLAY_TOPIC: {
        // "fichero.chm::/tema.htm", como en HTML Help; la carpeta también puede llevar "::"
        const qsizetype fin = file.lastIndexOf(QLatin1String(".chm::"), -1, Qt::CaseInsensitive);
        // Points at the "::", past the four characters of ".chm": "a.chm::/t.htm" gives fin 1 and
        // separador 5, hence "a.chm" and "/t.htm".
        const qsizetype separador = fin < 0 ? -1 : fin + 4;
        const QString fichero = separador < 0 ? file : file.left(separador);
        const QString tema = separador < 0 ? QString() : file.mid(separador + 2);
        TVentanaAyuda* ventana = PreparaVentana(fichero);
        ventana->MuestraTema(tema);
        MuestraVentana(ventana, owner);
        return ventana;
    }
    case HH_CLOSE_ALL:
        delete VentanaAyuda.data();
        return nullptr;
    default:
        return nullptr;
    }
}
