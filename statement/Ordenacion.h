#pragma once

#include <QByteArrayView>
#include <QString>
#include <limits>
#include <vector>

class TModeloMovimientos;

// Comparación que usa cada columna de la lista de movimientos.
enum class TComparacion { Numeros, Fechas, Textos, Ninguna };

TComparacion ComparacionDeColumna(int Columna);

// Comparadores de dos celdas de la misma columna: negativo si va antes Item1, positivo si
// va antes Item2, 0 si son iguales. Sentido 0 ascendente, 1 descendente; con otro, 0.
// ComparaNumeros lanza EConversion si una celda no es un entero.
int ComparaNumeros(const QString& Item1, const QString& Item2, int Columna, int Sentido);
// Una fecha no válida va antes que todas las válidas, sea cual sea el sentido pedido
// al leer: primera en ascendente, última en descendente.
int ComparaFechas(const QString& Item1, const QString& Item2, int Sentido);
// Según el orden regional del usuario (LC_COLLATE), sin distinguir mayúsculas.
int ComparaTextos(const QString& Item1, const QString& Item2, int Sentido);

// Clave de una fecha no válida: menor que la de cualquier fecha.
constexpr qint64 FechaNoValida = std::numeric_limits<qint64>::min();

// Valor de una celda numérica en UTF-8. La columna 0 se lee tal cual como entero de
// 32 bits; las demás, sin blancos a los lados, vacías como 0 y sin separadores de miles;
// los importes en céntimos, los demás cortados en el primer separador decimal.
// Lanza EConversion si no es un número.
qint64 ClaveNumero(QByteArrayView Utf8, int Columna);
// Días de una fecha dd/mm/aa; el año de dos cifras cae entre AnoActual - 50 y
// AnoActual + 49. FechaNoValida si no es una fecha.
qint64 ClaveFecha(QByteArrayView Utf8, int AnoActual);
// La misma clave de una fecha AAMMDD tal como viene en el fichero.
qint64 ClaveFechaAAMMDD(QByteArrayView Original, int AnoActual);

// Claves de todas las filas de la lista para esa columna, en su orden actual; las de
// texto son el puesto de cada texto en el orden del idioma del usuario.
// Lanza EConversion si una celda numérica no es un entero.
std::vector<qint64> ClavesColumna(const TModeloMovimientos& Lista, int Columna);

// Ordena la lista por la columna (Sentido 0 ascendente, 1 descendente). Las filas
// iguales conservan su orden anterior. Si una celda numérica no es un entero lanza
// EConversion y la lista queda como estaba.
void OrdenaLista(TModeloMovimientos& Lista, int Columna, int Sentido);
