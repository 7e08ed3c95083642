#pragma once

// Entrada de la ayuda compilada, con la forma de la de HTML Help.
// La ayuda se muestra en una ventana propia que lee el fichero .chm.

#include <QString>
#include <QtGlobal>

class QWidget;

// Órdenes de HtmlHelpW
inline constexpr unsigned HH_DISPLAY_TOPIC = 0x0000; // data sin uso; tema en "fichero::/tema"
inline constexpr unsigned HH_HELP_CONTEXT = 0x000F;  // data: número de contexto
inline constexpr unsigned HH_CLOSE_ALL = 0x0012;     // cierra la ventana de ayuda

// Muestra la ayuda y vuelve enseguida. Owner puede ser nulo (el escritorio): la ventana
// de ayuda es siempre de primer nivel y hay una sola, que se reutiliza.
// Devuelve la ventana de ayuda, o nulo si la orden no abre ninguna.
QWidget* HtmlHelpW(QWidget* owner, const QString& file, unsigned command, quintptr data);
