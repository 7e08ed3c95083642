/*
 * Creates the window's controls with a shared look, so that fonts, colours and sizes are decided
 * in one place. Each function returns a new widget owned by the parent it receives; with a null
 * parent the caller must delete it.
 */
#include "Controles.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

QFont Fuente(const QString& Familia, QFont::StyleHint Pista) {
    QFont F(Familia, 8);
    // The hint guides Qt to a similar font when the named family is not installed.
    F.setStyleHint(Pista);
    return F;
}

const QColor VerdeAzulado(0x00, 0x80, 0x80);

} // namespace

QFont FuenteCampo() {
    return Fuente(QStringLiteral("Courier New"), QFont::TypeWriter);
}

QFont FuenteEtiqueta() {
    return Fuente(QStringLiteral("MS Sans Serif"), QFont::SansSerif);
}

QFont FuenteLista() {
    return Fuente(QStringLiteral("Arial"), QFont::SansSerif);
}

QFrame* CreaPanel(const QString& Nombre, QWidget* Padre) {
    auto* Panel = new QFrame(Padre);
    Panel->setObjectName(Nombre);
    return Panel;
}

QLabel* CreaEtiqueta(const QString& Texto, QWidget* Padre) {
    auto* Etiqueta = new QLabel(Texto, Padre);
    Etiqueta->setFont(FuenteEtiqueta());
    QPalette Paleta = Etiqueta->palette();
    Paleta.setColor(QPalette::WindowText, VerdeAzulado);
    Etiqueta->setPalette(Paleta);
    return Etiqueta;
}

QLabel* CreaCampo(const QString& Nombre, int Caracteres, QWidget* Padre) {
    auto* Campo = new QLabel(Padre);
    Campo->setObjectName(Nombre);
    // A dynamic property, which a style sheet can use to select these labels apart from the
    // others.
    Campo->setProperty("campo", true);
    Campo->setFont(FuenteCampo());
    Campo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Campo->setLineWidth(1);
    Campo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Without this, QLabel could take text containing tags as rich text instead of showing it
    // literally.
    Campo->setTextFormat(Qt::PlainText);
    const QFontMetrics Medidas(Campo->font());
    // The frame must be set before this point because its width counts on both sides: with a width
    // of 1, the margin is 2 * 1 + 6 = 8 pixels.
    const int Margen = 2 * Campo->frameWidth() + 6;
    Campo->setFixedSize(Medidas.horizontalAdvance(QString(Caracteres, QLatin1Char('0'))) + Margen,
                        Medidas.height() + 6);
    return Campo;
}

QPushButton* CreaBoton(const QString& Nombre, const QString& Texto, QWidget* Padre) {
    auto* Boton = new QPushButton(Texto, Padre);
    Boton->setObjectName(Nombre);
    Boton->setFixedSize(102, 23);
    return Boton;
}
