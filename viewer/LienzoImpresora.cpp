#include "LienzoImpresora.h"

#include <QFontMetrics>
#include <QPrinter>

namespace {
const QString NombreFuente = QStringLiteral("Courier New");
}

TLienzoImpresora::TLienzoImpresora(QPrinter* Impresora)
    : FImpresora(Impresora), FFuente(FuenteListado()) {}

TLienzoImpresora::~TLienzoImpresora() {
    if (FPintor.isActive())
        FPintor.end();
}

// En Linux la sustituye Liberation Mono, de las mismas medidas.
QFont TLienzoImpresora::FuenteListado() {
    QFont::insertSubstitution(NombreFuente, QStringLiteral("Liberation Mono"));
    QFont Fuente(NombreFuente, 8);
    Fuente.setStyleHint(QFont::TypeWriter);
    return Fuente;
}

bool TLienzoImpresora::Empieza() {
    if (!FPintor.begin(FImpresora))
        return false;
    FPintor.setFont(FFuente);
    const QFontMetrics Medidas(FFuente, FImpresora);
    FAltoLinea = qMax(1, Medidas.height());
    FAscenso = Medidas.ascent();
    return true;
}

void TLienzoImpresora::Termina() {
    FPintor.end();
}

// Alto de página en píxeles de la impresora entre el alto de "M", menos 3. Sirve también
// antes de empezar, para contar las páginas.
int TLienzoImpresora::UltimaLinea() const {
    return FImpresora->height() / qMax(1, QFontMetrics(FFuente, FImpresora).height()) - 3;
}

// La línea va por arriba; drawText pide la base del texto.
void TLienzoImpresora::EscribeLinea(int Linea, const QString& Texto) {
    FPintor.drawText(0, Linea * FAltoLinea + FAscenso, Texto);
}

void TLienzoImpresora::NuevaPagina() {
    FImpresora->newPage();
}

void TLienzoImpresora::Cancela() {
    FImpresora->abort();
    if (FPintor.isActive())
        FPintor.end();
}
