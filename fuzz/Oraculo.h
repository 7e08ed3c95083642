#pragma once

#include <QByteArrayView>
#include <QList>
#include <QStringView>
#include <cstddef>
#include <cstdint>

// Lo que deben dar las reglas de lectura, calculado aparte y de la forma más simple,
// para compararlo con lo que da la lectura de verdad.

// Líneas físicas: hasta el primer Ctrl-Z, partidas en LF, sin el CR final de cada una
// ni la marca UTF-8 de la primera; las vacías incluidas. Apuntan a los bytes de Datos.
QList<QByteArrayView> LineasEsperadas(const uint8_t* Datos, size_t Tamano);

// Tipo de registro por sus dos primeros bytes si son cifras; -1 si no.
int TipoEsperado(QByteArrayView Linea);

// Caracteres de un texto: un par de suplentes UTF-16 es uno solo.
qsizetype Caracteres(QStringView Texto);

// Detiene el fuzzer con el mensaje si la condición no se cumple.
void Exige(bool Condicion, const char* Que);
