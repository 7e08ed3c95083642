/*
 * Builds a scrollable, selectable text panel that describes one movement. Muestra composes the
 * lines through Describe, Vacia supplies a fixed prompt, and both go through PonTexto, so the
 * visible text and the accessible description stay equal.
 */
#include "PanelDetalle.h"

#include "ConceptosComunes.h"
#include "Controles.h"
#include "Conversiones.h"
#include "DatosExtracto.h"
#include "Divisas.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>

namespace {
const QString SinMovimiento = QStringLiteral("Elija un movimiento para ver su detalle.");
}

TPanelDetalle::TPanelDetalle(QWidget* Padre) : QFrame(Padre) {
    setObjectName(QStringLiteral("pnlDetalle"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    lblDetalle = new QLabel(this);
    lblDetalle->setObjectName(QStringLiteral("lblDetalle"));
    lblDetalle->setFont(FuenteLista());
    // Plain text keeps markup-like characters in a concept from being interpreted.
    lblDetalle->setTextFormat(Qt::PlainText);
    lblDetalle->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lblDetalle->setFocusPolicy(Qt::StrongFocus);
    lblDetalle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDetalle->setWordWrap(true);
    lblDetalle->setAccessibleName(QStringLiteral("Detalle del movimiento"));
    // Focus given to the panel passes to the label, where the keyboard can select text.
    setFocusProxy(lblDetalle);
    // Un movimiento con muchos conceptos no cabe en el alto del panel: se desplaza.
    auto* Desplazable = new QScrollArea(this);
    Desplazable->setObjectName(QStringLiteral("scrDetalle"));
    Desplazable->setFrameShape(QFrame::NoFrame);
    Desplazable->setFocusPolicy(Qt::NoFocus); // el foco va al texto, que es quien se desplaza
    // The label follows the viewport's width and wraps there, so the horizontal bar can stay off
    // while long text scrolls vertically.
    Desplazable->setWidgetResizable(true);
    Desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Desplazable->viewport()->setAutoFillBackground(false);
    Desplazable->setWidget(lblDetalle);
    auto* Relleno = new QVBoxLayout(this);
    Relleno->setContentsMargins(6, 3, 6, 3);
    Relleno->addWidget(Desplazable);
    // Must come after lblDetalle is created, because PonTexto writes to it.
    Vacia();
}

QString TPanelDetalle::Describe(const TMovimiento& M) {
    QStringList Lineas;
    Lineas << QStringLiteral("Movimiento %1 del fichero").arg(M.Posicion);
    const QString Comun = NombreConceptoComun(M.ConceptoComun);
    // The name is optional: code 01 named X gives "Concepto común 01: X"; without a name, the
    // colon goes too.
    Lineas << QStringLiteral("Concepto común %1%2")
                  .arg(M.ConceptoComun, Comun.isEmpty() ? QString() : QStringLiteral(": ") + Comun);
    Lineas << M.Conceptos;
    // The original amount gets a line only when the movement carries an equivalence, so the number
    // of lines varies.
    if (M.Equivalencia)
        Lineas << QStringLiteral("Importe original: %1 %2")
                      .arg(FormateaCentimos(M.Equivalencia->Centimos, true),
                           NombreDivisa(M.Equivalencia->Divisa));
    return Lineas.join(QLatin1Char('\n'));
}

void TPanelDetalle::Muestra(const TMovimiento& Movimiento) {
    PonTexto(Describe(Movimiento));
}

void TPanelDetalle::Vacia() {
    PonTexto(SinMovimiento);
}

QString TPanelDetalle::Texto() const {
    return lblDetalle->text();
}

void TPanelDetalle::PonTexto(const QString& Texto) {
    lblDetalle->setText(Texto);
    lblDetalle->setAccessibleDescription(Texto);
}
