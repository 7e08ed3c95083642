#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <limits>
#include <string>

// Juego de caracteres de un extracto. Automática: cada línea en UTF-8 si lo es, si no en
// el juego de un byte que se deduce del fichero entero (CP850 o, en la duda, Windows-1252).
enum class TCodificacion { Automatica, Windows1252, Utf8, Cp850 };

// Nombre para el usuario y para las opciones de las herramientas ("windows-1252", ...).
QString NombreCodificacion(TCodificacion Codificacion);
// Lee "auto", "windows-1252", "utf-8" o "cp850"; falso si no es ninguno.
bool LeeNombreCodificacion(QStringView Nombre, TCodificacion& Codificacion);

// Juego de un byte de unos bytes de extracto: Cp850 si sus letras de fuera de ASCII son
// letras del castellano en CP850 más a menudo que en Windows-1252; si no, Windows1252.
// El byte del euro de Windows-1252, que en CP850 es la Ç, cuenta por Windows-1252 salvo
// tras una letra. Las líneas que son UTF-8 válido no cuentan.
TCodificacion DeduceCodificacion(QByteArrayView Bytes);

// Decodifica bytes de un solo byte por carácter en ese juego (Windows1252 o Cp850).
QString DecodificaUnByte(const char* Datos, qsizetype Longitud, TCodificacion Codificacion);
// Lo mismo escrito en Destino, que tiene sitio para Longitud caracteres.
void DecodificaUnByteEn(const char* Datos, qsizetype Longitud, TCodificacion Codificacion,
                        QChar* Destino);
// El byte de C en Windows-1252; '?' si ese juego no lo tiene.
char ByteWindows1252(char16_t C);
// Cuántos bytes del principio son ASCII (menores que 0x80). Mira de 16 o de 8 en 8.
qsizetype LongitudAscii(const char* Datos, qsizetype Longitud);
// Copia bytes ASCII como caracteres en Destino, que tiene sitio para Longitud.
void EnsanchaAscii(const char* Datos, qsizetype Longitud, char16_t* Destino);
// Lo contrario: copia los caracteres mientras sean ASCII como bytes en Destino, que tiene
// sitio para Longitud, y devuelve cuántos ha copiado.
qsizetype EstrechaAscii(const char16_t* Texto, qsizetype Longitud, char* Destino);
// Escribe Texto en UTF-8 al final de Destino, sin pasar de Maximo bytes ni partir un
// carácter, y devuelve los bytes escritos. Un suplente suelto se escribe como U+FFFD.
int AnadeUtf8(QStringView Texto, std::string& Destino,
              int Maximo = std::numeric_limits<int>::max());
// Escribe en UTF-8 al final de Destino bytes de un solo byte por carácter en ese juego
// (Windows1252 o Cp850); devuelve los bytes escritos.
qsizetype AnadeUtf8UnByte(QByteArrayView Bytes, TCodificacion Codificacion, std::string& Destino);
// Verdadero si el carácter de ese byte en ese juego es un blanco (QChar::isSpace).
bool EsBlancoUnByte(unsigned char C, TCodificacion Codificacion);
// Verdadero si el texto tiene algún suplente: la mitad de un carácter de fuera del plano
// básico, que en UTF-16 ocupa dos unidades. Mira de ocho en ocho.
bool TieneSuplentes(QStringView Texto);
// Verdadero si los bytes son UTF-8 bien formado (sin formas largas ni suplentes).
bool EsUtf8Valido(const char* Datos, qsizetype Longitud);
