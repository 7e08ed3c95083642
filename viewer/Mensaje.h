#pragma once

#include <QMessageBox>

// Un cuadro de mensaje como los de QMessageBox::warning, question..., pero su texto es
// siempre texto llano: lleva nombres de fichero y campos del extracto, que no deben
// pintarse como HTML.
QMessageBox::StandardButton
MuestraMensaje(QWidget* Padre, QMessageBox::Icon Icono, const QString& Titulo, const QString& Texto,
               QMessageBox::StandardButtons Botones = QMessageBox::Ok,
               QMessageBox::StandardButton PorOmision = QMessageBox::NoButton);

// Texto llano como ayuda emergente y descripción para el lector de pantalla del control:
// lleva campos del extracto, y Qt pinta como HTML la ayuda que lo parece. Se ve tal cual,
// con sus blancos y una línea por cada salto.
void PoneAyudaLlana(QWidget* Control, const QString& Texto);
