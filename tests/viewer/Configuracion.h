#pragma once

#include <QSettings>
#include <QString>

// Olvida lo que el programa recuerda de una vez para otra (la carpeta del último extracto,
// los anchos de las columnas, el tamaño y el sitio de la ventana): la prueba empieza como la
// primera vez que el usuario abre el programa, aunque se repita en la misma carpeta.
inline void BorraConfiguracion() {
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Lumbre43"),
              QStringLiteral("lumbre43"))
        .clear();
}
