#pragma once

#include "DatosExtracto.h"
#include "ModeloMovimientos.h"

#include <QString>
#include <QStringList>
#include <optional>

// Textos del listado del extracto, línea a línea; la impresora y la herramienta de
// consola los colocan, cada una a su manera.

// Solo una parte de los movimientos, los que muestra una búsqueda: qué se buscó, cuántos
// son de cuántos y lo que suman (en céntimos).
struct TSeleccionListado {
    QString Palabras;
    qint64 Impresos = 0, Total = 0;
    qint64 SumaDebe = 0, SumaHaber = 0;
};

// Textos de la cabecera y el resumen de una cuenta, tal como los muestra la ventana y los
// imprime el listado.
struct TDatosListado {
    QString NombreFichero;
    QString Divisa = QStringLiteral("EN EUROS"); // lo que sigue a "::DIVISA "
    QString CCC, Nombre, FechaIni, FechaFin;
    QString SaldoIni, SaldoFin, NumDebe, TotalDebe, NumHaber, TotalHaber;
    QString Incompleto; // por qué faltan movimientos; vacío si la lectura acabó
    // Los movimientos impresos, si no son todos; los saldos y totales siguen siendo los
    // de la cuenta.
    std::optional<TSeleccionListado> Seleccion;
};

// Los textos de una cuenta. Sin Leida (la carga no ha acabado o se detuvo en ella), los
// saldos y los totales quedan en blanco; sin sus totales, todo menos el saldo inicial.
TDatosListado DatosDeCuenta(const QString& NombreFichero, const TCabeceraCuenta& Cabecera,
                            const TCuentaLeida* Leida);

namespace Listado {
extern const QString Cabecera1;
extern const QString Cabecera2;

// Rellena con blancos hasta Ancho, delante si PorLaIzquierda; nunca recorta.
QString RellenaEspacios(const QString& Texto, int Ancho, bool PorLaIzquierda);

// Las diez primeras líneas: título, cuenta, fechas, saldo inicial y las dos cabeceras;
// delante, si el listado está incompleto o solo lleva parte de los movimientos, el aviso
// de cada cosa y una línea vacía.
QStringList LineasIniciales(const TDatosListado& Datos);
// La línea de un movimiento a partir de sus diez textos.
QString LineaMovimiento(const TTextosFila& Textos);
QString LineaMovimiento(const TModeloMovimientos& Modelo, int Fila);
// La de un movimiento leído, en Linea, reutilizando su memoria.
void LineaMovimiento(const TMovimiento& M, QString& Linea);
// Los conceptos de un movimiento, uno por línea tras cinco blancos.
QStringList LineasConceptos(const QStringList& Conceptos);
QStringList LineasConceptos(const TModeloMovimientos& Modelo, int Fila);
// Las dos últimas: la vacía y la de saldo final y totales; con solo parte de los
// movimientos, una más con cuántos se imprimen y lo que suman.
QStringList LineasFinales(const TDatosListado& Datos);
} // namespace Listado
