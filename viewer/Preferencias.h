#pragma once

#include <QString>

// Lo que el programa recuerda de una vez para otra, en la configuración del usuario
// (~/.config/Lumbre43/lumbre43.conf, o bajo XDG_CONFIG_HOME).
namespace Preferencias {

// Carpeta del último extracto abierto; vacía si no hay ninguna o ya no existe.
QString UltimaCarpeta();
void GuardaUltimaCarpeta(const QString& Carpeta);

// Donde empieza el diálogo de abrir: la última carpeta, o Documentos, o la carpeta personal.
QString CarpetaInicial();

} // namespace Preferencias
