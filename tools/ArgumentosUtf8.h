#pragma once

#include <QString>

// Qt lee los argumentos de la orden como UTF-8 y cambia cada byte que no lo es por "�":
// un nombre de fichero así ya no nombra el fichero. Devuelve el primer argumento que no
// es UTF-8 válido, como lo lee Qt, o vacío si todos lo son.
QString ArgumentoNoUtf8(int argc, char* argv[]);

// El aviso para ese argumento.
QString AvisoArgumentoNoUtf8(const QString& Argumento);
