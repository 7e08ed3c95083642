#include "TextoTerminal.h"

#include "TextosExportacion.h"

bool TieneControles(QStringView Texto) {
    const auto* Caracteres = reinterpret_cast<const char16_t*>(Texto.utf16());
    return SinControlesNi(Caracteres, Texto.size(), u'\0', u'\0') < Texto.size();
}

QString SinControles(QStringView Texto) {
    QString Limpio = Texto.toString();
    for (QChar& C : Limpio) {
        const char16_t U = C.unicode();
        if (U < 0x20 || (U >= 0x7F && U <= 0x9F))
            C = QLatin1Char(' ');
    }
    return Limpio;
}
