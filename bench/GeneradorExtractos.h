#pragma once

#include <QIODevice>
#include <QString>

// Genera extractos AEB43 válidos como los de un banco: registros de 80 caracteres en
// Windows-1252 con CRLF; cuentas de como mucho PorCuenta movimientos (de más de 99.999
// apuntes por lado, el 33 lleva sus últimas cifras, como el 88 las de más de 999.999
// registros), registros complementarios 23 y el registro final 88. Con
// Equivalencias, uno de cada cuatro movimientos lleva además su registro 24 (el importe en
// dólares); sin ellas, el fichero es el mismo de siempre para cada semilla. Sin Conceptos
// no hay registros 23 (los movimientos y sus importes son los mismos).
struct TOpcionesGenerador {
    qint64 Movimientos = 1000;
    int PorCuenta = 99'999;
    quint32 Semilla = 43;
    bool Equivalencias = false;
    bool Conceptos = true;
};

void EscribeExtracto(QIODevice& Destino, const TOpcionesGenerador& Opciones);
bool EscribeExtracto(const QString& NombreFichero, const TOpcionesGenerador& Opciones);

// El extracto de las medidas, de tantos movimientos, con o sin conceptos, en Carpeta
// ("lumbre43-N.n43" o "lumbre43-N-sin-conceptos.n43"); se escribe si aún no está. Detiene
// el programa si no se puede escribir.
QString ExtractoDeMedida(const QString& Carpeta, qint64 Movimientos, bool Conceptos);
