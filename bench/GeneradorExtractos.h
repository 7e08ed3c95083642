#pragma once

#include <QIODevice>
#include <QString>

// Genera extractos AEB43 válidos como los de un banco: registros de 80 caracteres en
// Windows-1252 con CRLF; cuentas de como mucho PorCuenta movimientos (nunca más de
// 99.999 apuntes por lado), registros complementarios 23 y el registro final 88.
struct TOpcionesGenerador {
    qint64 Movimientos = 1000;
    int PorCuenta = 99'999;
    quint32 Semilla = 43;
};

void EscribeExtracto(QIODevice& Destino, const TOpcionesGenerador& Opciones);
bool EscribeExtracto(const QString& NombreFichero, const TOpcionesGenerador& Opciones);
