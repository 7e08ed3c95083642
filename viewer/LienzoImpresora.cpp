#include "LienzoImpresora.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPrinter>
#include <QSaveFile>
#include <algorithm>

namespace {
const QString NombreFuente = QStringLiteral("Courier New");

// Una impresora a PDF con el papel, los márgenes y la resolución de la elegida.
std::unique_ptr<QPrinter> CopiaAPdf(const QPrinter& Elegida, const QString& Fichero) {
    auto Copia = std::make_unique<QPrinter>(QPrinter::HighResolution);
    Copia->setOutputFormat(QPrinter::PdfFormat);
    Copia->setOutputFileName(Fichero);
    Copia->setResolution(Elegida.resolution());
    Copia->setPageLayout(Elegida.pageLayout());
    Copia->setColorMode(Elegida.colorMode());
    Copia->setPdfVersion(Elegida.pdfVersion());
    Copia->setDocName(Elegida.docName());
    Copia->setCreator(Elegida.creator());
    Copia->setCopyCount(Elegida.copyCount());
    Copia->setCollateCopies(Elegida.collateCopies());
    Copia->setPageOrder(Elegida.pageOrder());
    return Copia;
}
} // namespace

TLienzoImpresora::TLienzoImpresora(QPrinter* Impresora)
    : FImpresora(Impresora), FFuente(FuenteListado()) {}

TLienzoImpresora::~TLienzoImpresora() {
    if (FPintor.isActive())
        FPintor.end();
    BorraAparte();
}

// En Linux la sustituye Liberation Mono, de las mismas medidas.
QFont TLienzoImpresora::FuenteListado() {
    QFont::insertSubstitution(NombreFuente, QStringLiteral("Liberation Mono"));
    QFont Fuente(NombreFuente, 8);
    Fuente.setStyleHint(QFont::TypeWriter);
    return Fuente;
}

// A un fichero, se escribe en uno oculto junto a él.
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
        FAFichero = CopiaAPdf(*FImpresora, FAparte->fileName());
    }
    if (!FPintor.begin(Pintada())) {
        BorraAparte();
        return false;
    }
    FPintor.setFont(FFuente);
    const QFontMetrics Medidas(FFuente, Pintada());
    FAltoLinea = qMax(1, Medidas.height());
    FAscenso = Medidas.ascent();
    return true;
}

bool TLienzoImpresora::Termina() {
    bool Bien = FPintor.end();
    if (FAparte)
        Bien = Bien && CopiaAlDestino();
    BorraAparte();
    return Bien;
}

QPrinter* TLienzoImpresora::Pintada() const {
    return FAFichero ? FAFichero.get() : FImpresora;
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
    // commit() no mira si falla el vaciado de lo último escrito: se vacía antes.
    return Destino.flush() && Destino.commit();
}

// Alto de página en píxeles de la impresora entre el alto de "M", menos 3. Sirve también
// antes de empezar, para contar las páginas.
int TLienzoImpresora::UltimaLinea() const {
    return Pintada()->height() / qMax(1, QFontMetrics(FFuente, Pintada()).height()) - 3;
}

// La línea va por arriba; drawText pide la base del texto.
void TLienzoImpresora::EscribeLinea(int Linea, const QString& Texto) {
    FPintor.drawText(0, Linea * FAltoLinea + FAscenso, Texto);
}

void TLienzoImpresora::NuevaPagina() {
    Pintada()->newPage();
}

// Qt 6.4 no retira nada (abort() no hace nada ni con PDF ni con CUPS): end() deja el
// documento acabado y, en una impresora, se lo manda con las páginas ya dibujadas. A un
// fichero, lo escrito aparte se borra.
bool TLienzoImpresora::Cancela() {
    const bool Retirado = Pintada()->abort();
    if (FPintor.isActive())
        FPintor.end();
    const bool AFichero = FAparte != nullptr;
    BorraAparte();
    return Retirado || AFichero;
}

void TLienzoImpresora::BorraAparte() {
    FAFichero.reset();
    FAparte.reset();
}
