/*
 * Builds statement records as fixed-width byte strings, one function per record type, and Fichero
 * joins them into file contents. The defaults agree with one another, so a test changes just the
 * field it is about, but totals and record counts are not recalculated: whoever alters an amount
 * must also pass matching values to R33 and R88.
 */
#pragma once

// Registros AEB43 de 80 caracteres para las pruebas, con valores por omisión que cuadran:
// saldo inicial 1.000,00, un cargo de 100,00 y un abono de 50,00, saldo final 950,00.

#include <QByteArray>
#include <QList>

namespace Prueba {

// Pads with spaces or cuts to exactly Ancho bytes. Width is counted in bytes, so an accented
// letter in UTF-8 takes two.
inline QByteArray Ajusta(const QByteArray& Texto, int Ancho) {
    return Texto.leftJustified(Ancho, ' ', true);
}

inline QByteArray R11(const QByteArray& Cuenta = "0123456789", const QByteArray& Divisa = "978",
                      const QByteArray& Nombre = "COMERCIAL SL",
                      const QByteArray& Saldo = "00000000100000") {
    return "1121000418" + Cuenta + "240101240131" + "2" + Saldo + Divisa + "3" +
           Ajusta(Nombre, 26) + "   ";
}

// Importe is inserted as given and needs 14 digits in cents: 00000000010000 is 100,00. Another
// length would shift the fields after it.
inline QByteArray R22(char Clave = '1', const QByteArray& Importe = "00000000010000",
                      const QByteArray& Ref2 = "RECIBO") {
    return "22    041824010524010602123" + QByteArray(1, Clave) + Importe + "0000001234" +
           "REF000000001" + Ajusta(Ref2, 16);
}

inline QByteArray R23(const QByteArray& Texto1, const QByteArray& Texto2 = {}) {
    return "2301" + Ajusta(Texto1, 38) + Ajusta(Texto2, 38);
}

inline QByteArray R24(const QByteArray& Divisa, const QByteArray& Importe) {
    return "2401" + Divisa + Importe + QByteArray(59, ' ');
}

// Apuntes holds two pairs of a 5-digit count and a 14-digit total: 1 and 100,00, then 1 and 50,00.
// Saldo is a sign digit plus 14 digits.
inline QByteArray R33(const QByteArray& Apuntes = "00001000000000100000000100000000005000",
                      const QByteArray& Saldo = "200000000095000",
                      const QByteArray& Cuenta = "0123456789") {
    return "3321000418" + Cuenta + Apuntes + Saldo + "978    ";
}

inline QByteArray R88(int Registros) {
    return "88" + QByteArray(18, '9') + QByteArray::number(Registros).rightJustified(6, '0') +
           QByteArray(54, ' ');
}

// Las líneas con CRLF, como las envían los bancos.
inline QByteArray Fichero(const QList<QByteArray>& Lineas) {
    QByteArray Bytes;
    for (const QByteArray& Linea : Lineas)
        Bytes += Linea + "\r\n";
    return Bytes;
}

} // namespace Prueba
