#pragma once

#include "BufferTexto.h"
#include "DatosExtracto.h"

#include <QString>
#include <QStringList>

// Textos de las exportaciones hechos desde los valores con tipo, iguales en todos los
// formatos: importes sin separador de miles, fechas y textos del fichero limpios. Las
// funciones Agrega... escriben al final de Destino sin textos intermedios: se llaman una
// vez por campo de cada movimiento.

// Cuántos caracteres del principio no son controles (C0, DEL o C1) ni Otro1 ni Otro2.
// Mira de ocho en ocho.
qsizetype SinControlesNi(const char16_t* Texto, qsizetype Longitud, char16_t Otro1, char16_t Otro2);

// El texto sin caracteres de control (C0, DEL, C1 ni U+FFFE/U+FFFF, que rompen XML y
// desbaratan una hoja de cálculo), cambiados por blancos, y sin blancos a los lados.
QString TextoLimpio(QStringView Texto);
void AgregaLimpio(TBufferTexto& Destino, QStringView Texto);

// Los conceptos limpios (desde el de índice Desde), unidos con " | ".
QString UneConceptos(const QStringList& Conceptos);
void AgregaConceptos(TBufferTexto& Destino, const QStringList& Conceptos, qsizetype Desde = 0);

// Céntimos con signo: "-1234.56" con Separador '.', sin miles; nunca "-0.00".
QString TextoCentimos(qint64 Centimos, char16_t Separador = u'.');
void AgregaCentimos(TBufferTexto& Destino, qint64 Centimos, char16_t Separador = u'.');
void AgregaEntero(TBufferTexto& Destino, qint64 Valor);

// DD/MM/AAAA; una fecha que no es válida, con sus seis caracteres tal como venían.
QString FechaDiaMesAno(const TFecha& Fecha);
void AgregaFechaDiaMesAno(TBufferTexto& Destino, const TFecha& Fecha);
// Año, mes y día de una fecha válida, como QDate::getDate pero más deprisa.
void PartesDeFecha(const QDate& Fecha, int& Ano, int& Mes, int& Dia);
// AAAA-MM-DD (ISO 8601) de una fecha válida.
void AgregaFechaIso(TBufferTexto& Destino, const QDate& Fecha);
// AAAAMMDD de una fecha válida.
void AgregaFechaSeguida(TBufferTexto& Destino, const QDate& Fecha);

// El saldo final de una cuenta acabada: el de su registro 33, o sin él, el inicial menos
// el debe más el haber de sus movimientos.
qint64 SaldoFinalCuenta(const TCuentaLeida& Cuenta);
