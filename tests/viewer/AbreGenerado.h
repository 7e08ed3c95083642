#pragma once

#include "GeneradorExtractos.h"
#include "Principal.h"

// Escribe en Fichero un extracto generado de tantos movimientos y lo abre en la ventana
// como desde la línea de órdenes, sin esperar a la carga. Falso si no se pudo escribir.
inline bool AbreGenerado(TfrmPrincipal& Ventana, const QString& Fichero, qint64 Movimientos) {
    TOpcionesGenerador Opciones;
    Opciones.Movimientos = Movimientos;
    if (!EscribeExtracto(Fichero, Opciones))
        return false;
    Ventana.AbreLineaOrdenes({QStringLiteral("lumbre43"), Fichero});
    return true;
}
