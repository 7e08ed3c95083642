#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Lo que el programa recuerda de una vez para otra, en la configuración del usuario
// (~/.config/Lumbre43/lumbre43.ini, o bajo XDG_CONFIG_HOME).
namespace Preferencias {

// Carpeta del último extracto abierto; vacía si no hay ninguna o ya no existe.
QString UltimaCarpeta();
void GuardaUltimaCarpeta(const QString& Carpeta);

// Donde empieza el diálogo de abrir: la última carpeta, o Documentos, o la carpeta personal.
QString CarpetaInicial();

// Anchos de las columnas de la lista que dejó el usuario; vacía la primera vez.
QList<int> AnchosColumnas();
void GuardaAnchosColumnas(const QList<int>& Anchos);

// Tamaño y sitio de la ventana (QWidget::saveGeometry); vacío la primera vez.
QByteArray GeometriaVentana();
void GuardaGeometriaVentana(const QByteArray& Geometria);

} // namespace Preferencias
