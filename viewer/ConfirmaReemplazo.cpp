/*
 * Asks only when the final name differs from the chosen one and that file already exists;
 * otherwise it agrees at once.
 */
#include "ConfirmaReemplazo.h"
#include "Mensaje.h"

#include <QFileInfo>
#include <QMessageBox>

bool ConfirmaReemplazo(QWidget* Padre, const QString& Elegido, const QString& Final) {
    if (Final == Elegido || !QFileInfo::exists(Final))
        return true;
    // Anything but an explicit Yes keeps the existing file.
    return MuestraMensaje(Padre, QMessageBox::Question, QStringLiteral("Atención"),
                          QStringLiteral("«%1» ya existe.\n¿Quiere reemplazarlo?")
                              .arg(QFileInfo(Final).fileName()),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}
