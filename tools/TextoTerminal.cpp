/*
 * Both functions rely on the same SinControlesNi scan, so they agree on what counts as a control.
 */
#include "TextoTerminal.h"

#include "TextosExportacion.h"

bool TieneControles(QStringView Texto) {
    const auto* Caracteres = reinterpret_cast<const char16_t*>(Texto.utf16());
    return SinControlesNi(Caracteres, Texto.size(), u'\0', u'\0') < Texto.size();
}

QString SinControles(QStringView Texto) {
    QString Limpio = Texto.toString();
    auto* Caracteres = reinterpret_cast<char16_t*>(Limpio.data());
    const qsizetype Largo = Limpio.size();
    for (qsizetype I = SinControlesNi(Caracteres, Largo, u'\0', u'\0'); I < Largo;
         I += 1 + SinControlesNi(Caracteres + I + 1, Largo - I - 1, u'\0', u'\0'))
        Caracteres[I] = u' ';
    return Limpio;
}
