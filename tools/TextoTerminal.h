#pragma once

#include <QString>

// Los textos del fichero que se escriben en un terminal llevan sus caracteres de control
// (C0, DEL y C1) cambiados por blancos: el terminal los obedecería (borrar la pantalla,
// volver al principio de la línea...) y escondería lo que hay detrás. Un blanco por
// carácter: las columnas del listado no se mueven.
bool TieneControles(QStringView Texto);
QString SinControles(QStringView Texto);
