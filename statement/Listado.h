#pragma once

#include "ModeloMovimientos.h"

#include <QString>
#include <QStringList>

// Textos del listado del extracto, línea a línea; la impresora y la herramienta de
// consola los colocan, cada una a su manera.

// Valores de la ventana que el listado imprime tal como se ven.
struct TDatosListado {
    QString NombreFichero;
    QString CCC, Nombre, FechaIni, FechaFin;
    QString SaldoIni, SaldoFin, TotalDebe, TotalHaber;
};

namespace Listado {
extern const QString Cabecera1;
extern const QString Cabecera2;

// Rellena con blancos hasta Ancho, delante si PorLaIzquierda; nunca recorta.
QString RellenaEspacios(const QString& Texto, int Ancho, bool PorLaIzquierda);

// Las diez primeras líneas: título, cuenta, fechas, saldo inicial y las dos cabeceras.
QStringList LineasIniciales(const TDatosListado& Datos);
// La línea de un movimiento a partir de sus diez textos.
QString LineaMovimiento(const TTextosFila& Textos);
QString LineaMovimiento(const TModeloMovimientos& Modelo, int Fila);
// Las dos últimas: la vacía y la de saldo final y totales.
QStringList LineasFinales(const TDatosListado& Datos);
} // namespace Listado
