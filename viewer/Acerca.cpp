/*
 * Builds a small modal box with labels placed by hand on a raised panel and a single button below
 * it. The constructor creates the child widgets and fills in the constant texts; Launch then adds
 * date and version, centres the box on the primary screen and runs it. The button and a plain Esc
 * both pass through btnAceptarClick, so either one makes Launch return true, while closing from
 * the title bar makes it return false.
 */
#include "Acerca.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace {

QLabel* CreaEtiqueta(QWidget* padre, const char* nombre, const QRect& sitio, const QColor& color,
                     bool negrita = false) {
    auto* etiqueta = new QLabel(padre);
    etiqueta->setObjectName(QLatin1String(nombre));
    etiqueta->setGeometry(sitio);
    QFont letra(QStringLiteral("Arial"), 8);
    letra.setBold(negrita);
    etiqueta->setFont(letra);
    // The label's own palette is copied and only its text colour replaced, so the remaining
    // colours stay as inherited.
    QPalette paleta = etiqueta->palette();
    paleta.setColor(QPalette::WindowText, color);
    etiqueta->setPalette(paleta);
    return etiqueta;
}

} // namespace

TAcercaF::TAcercaF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AcercaF"));
    setWindowTitle(QStringLiteral("Acerca de Mirador 43"));
    // Borde de diálogo fijo: sin cambiar de tamaño ni botones de ventana
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(475, 175);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 6, 459, 142);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);

    // Azul del rótulo: rojo 32, verde 48, azul 123
    Label2 = CreaEtiqueta(Panel1, "Label2", QRect(16, 12, 300, 16), QColor(32, 48, 123), true);
    Label2->setText(QStringLiteral("Visor de Ficheros AEB43"));

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The left edge comes out at 412, so the 35-pixel image ends 12 pixels short of the right side
    // of the 459-pixel panel.
    Image1->setGeometry(459 - 12 - 35, 10, 35, 30);
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap(QStringLiteral(":/ayuda/emblema.png")));

    const QColor gris(Qt::darkGray);
    lblEmpresa = CreaEtiqueta(Panel1, "lblEmpresa", QRect(16, 46, 380, 16), gris);
    lblEmpresa->setText(QStringLiteral("Lumbre 43"));
    lblDireccion = CreaEtiqueta(Panel1, "lblDireccion", QRect(16, 66, 420, 16), gris);
    lblDireccion->setText(QStringLiteral("Visor de extractos bancarios en norma AEB43"));
    lblFecha = CreaEtiqueta(Panel1, "lblFecha", QRect(16, 112, 200, 16), gris);
    // Starts at 243 and ends at 443, leaving on the right the same 16-pixel margin that lblFecha
    // has on the left.
    lblVersion = CreaEtiqueta(Panel1, "lblVersion", QRect(459 - 16 - 200, 112, 200, 16), gris);
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    btnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    // Centred with whole numbers: (475 - 86) / 2 gives 194. The panel ends at 148, so the button
    // starts two pixels below it.
    btnAceptar->setGeometry((475 - 86) / 2, 150, 86, 23);
    btnAceptar->setDefault(true);
    connect(btnAceptar, &QPushButton::clicked, this, &TAcercaF::btnAceptarClick);
}

bool TAcercaF::Launch() {
    // It lives on the stack because exec() blocks until the box closes; its child widgets are
    // destroyed with it on return.
    TAcercaF dialogo;
    dialogo.lblFecha->setText(QStringLiteral("Junio 2015"));
    dialogo.lblVersion->setText(QStringLiteral("03.00.01"));
    // With no primary screen the box is not moved and Qt decides its position.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen()) {
        QRect marco = dialogo.frameGeometry();
        marco.moveCenter(pantalla->availableGeometry().center());
        dialogo.move(marco.topLeft());
    }
    return dialogo.exec() == QDialog::Accepted;
}

void TAcercaF::keyPressEvent(QKeyEvent* event) {
    // Esc hace lo mismo que "&Aceptar", no cancela
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog would answer Esc with reject(), and Launch would return false. Esc with a
        // modifier, and Enter for the default button, still go to the base class.
        btnAceptar->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAcercaF::btnAceptarClick() {
    accept();
}
