#pragma once

#include <QList>
#include <QString>

// Comprueba que un libro .xlsx recién escrito por libxlsxwriter está entero. La biblioteca
// no mira si fallan las escrituras de sus ficheros temporales (disco lleno) y deja hojas
// cortadas sin avisar. Cada hoja (xl/worksheets/sheetN.xml, en orden) debe descomprimirse
// entera, acabar en </worksheet> y tener su última fila; UltimasFilas, en base 1. Las demás
// partes (tema, estilos, relaciones...) deben ser XML bien formado.
bool LibroCompleto(const QString& Fichero, const QList<int>& UltimasFilas);
