/*
 * Shows modal message boxes and sets control help, keeping HTML-looking text literal in both.
 */
#include "Mensaje.h"

QMessageBox::StandardButton MuestraMensaje(QWidget* Padre, QMessageBox::Icon Icono,
                                           const QString& Titulo, const QString& Texto,
                                           QMessageBox::StandardButtons Botones,
                                           QMessageBox::StandardButton PorOmision) {
    QMessageBox Caja(Icono, Titulo, Texto, Botones, Padre);
    Caja.setTextFormat(Qt::PlainText);
    if (PorOmision != QMessageBox::NoButton)
        Caja.setDefaultButton(PorOmision);
    // A result of -1 counts as Cancel, even if Botones offers no Cancel button.
    if (Caja.exec() == -1)
        return QMessageBox::Cancel;
    return Caja.standardButton(Caja.clickedButton());
}

void PoneAyudaLlana(QWidget* Control, const QString& Texto) {
    // Escaping turns "<b>" into visible characters, and white-space:pre keeps spaces and line
    // breaks. Empty text clears the tooltip.
    Control->setToolTip(
        Texto.isEmpty()
            ? QString()
            : QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(Texto.toHtmlEscaped()));
    Control->setAccessibleDescription(Texto);
}
