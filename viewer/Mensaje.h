#pragma once

#include <QMessageBox>

// Un cuadro de mensaje como los de QMessageBox::warning, question..., pero su texto es
// siempre texto llano: lleva nombres de fichero y campos del extracto, que no deben
// pintarse como HTML.
QMessageBox::StandardButton
MuestraMensaje(QWidget* Padre, QMessageBox::Icon Icono, const QString& Titulo, const QString& Texto,
               QMessageBox::StandardButtons Botones = QMessageBox::Ok,
               QMessageBox::StandardButton PorOmision = QMessageBox::NoButton);

// Un texto llano preparado para ayuda emergente: Qt pinta como HTML la que lo parece, y
// también puede llevar campos del extracto.
QString AyudaEmergenteLlana(const QString& Texto);
