#include "LienzoImpresora.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPrinter>
#include <QSaveFile>
#include <algorithm>

namespace {
const QString NombreFuente = QStringLiteral("Courier New");
}

TLienzoImpresora::TLienzoImpresora(QPrinter* Impresora)
    : FImpresora(Impresora), FFuente(FuenteListado()) {}

TLienzoImpresora::~TLienzoImpresora() {
    if (FPintor.isActive())
        FPintor.end();
    VuelveAlDestino();
}

// En Linux la sustituye Liberation Mono, de las mismas medidas.
QFont TLienzoImpresora::FuenteListado() {
    QFont::insertSubstitution(NombreFuente, QStringLiteral("Liberation Mono"));
    QFont Fuente(NombreFuente, 8);
    Fuente.setStyleHint(QFont::TypeWriter);
    return Fuente;
}

// A un fichero, la impresora escribe en uno oculto junto a él.
bool TLienzoImpresora::Empieza() {
    FDestino = FImpresora->outputFileName();
    if (!FDestino.isEmpty()) {
        const QFileInfo Destino(FDestino);
        FAparte = std::make_unique<QTemporaryFile>(Destino.absolutePath() + QStringLiteral("/.") +
                                                   Destino.fileName() + QStringLiteral(".XXXXXX"));
        if (!FAparte->open()) {
            FAparte.reset();
            return false;
        }
        FAparte->close();
        FImpresora->setOutputFileName(FAparte->fileName());
    }
    if (!FPintor.begin(FImpresora)) {
        VuelveAlDestino();
        return false;
    }
    FPintor.setFont(FFuente);
    const QFontMetrics Medidas(FFuente, FImpresora);
    FAltoLinea = qMax(1, Medidas.height());
    FAscenso = Medidas.ascent();
    return true;
}

bool TLienzoImpresora::Termina() {
    bool Bien = FPintor.end();
    if (FAparte)
        Bien = Bien && CopiaAlDestino();
    VuelveAlDestino();
    return Bien;
}

// Lo escrito aparte sustituye de una vez al fichero elegido, con los permisos que tenía,
// si está entero: el PDF acaba en "%%EOF" (con el disco lleno, queda cortado antes).
bool TLienzoImpresora::CopiaAlDestino() const {
    QFile Escrito(FAparte->fileName());
    if (!Escrito.open(QIODevice::ReadOnly) ||
        !Escrito.seek(std::max<qint64>(0, Escrito.size() - 32)) ||
        !Escrito.read(32).contains("%%EOF") || !Escrito.seek(0))
        return false;
    QSaveFile Destino(FDestino);
    if (!Destino.open(QIODevice::WriteOnly))
        return false;
    while (!Escrito.atEnd()) {
        const QByteArray Trozo = Escrito.read(1 << 20);
        if (Trozo.isEmpty() || Destino.write(Trozo) != Trozo.size())
            return false; // sin commit, el elegido sigue como estaba
    }
    return Destino.commit();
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

// Qt 6.4 no retira nada (abort() no hace nada ni con PDF ni con CUPS): end() deja el
// documento acabado y, en una impresora, se lo manda con las páginas ya dibujadas. A un
// fichero, lo escrito aparte se borra.
bool TLienzoImpresora::Cancela() {
    const bool Retirado = FImpresora->abort();
    if (FPintor.isActive())
        FPintor.end();
    const bool AFichero = FAparte != nullptr;
    VuelveAlDestino();
    return Retirado || AFichero;
}

// La impresora vuelve a tener el nombre elegido, y lo escrito aparte se borra.
void TLienzoImpresora::VuelveAlDestino() {
    if (!FAparte)
        return;
    FImpresora->setOutputFileName(FDestino);
    FAparte.reset();
}
