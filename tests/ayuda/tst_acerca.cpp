/*
 * Checks the look of the "Acerca de" dialog and the result of each way of closing it. Launch does
 * not return while the dialog is open, so each test first leaves an action with CierraAcercaCon,
 * whose timer runs it inside the dialog's own event loop. That action has to close the dialog; the
 * checks come after Launch returns, on values copied or set by the action.
 */
#include "Acerca.h"
#include "cierra_acerca.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// Lo que se ve del diálogo mientras está abierto
struct TVista {
    // Copies and not pointers to widgets, so the values can be compared once the dialog has
    // closed.
    QString titulo;
    QSize tamano, tamanoMinimo, tamanoMaximo, panel, imagen, boton;
    QPoint centro;
    int sombraPanel = 0;
    QFont letraRotulo, letraEmpresa;
    QColor colorRotulo, colorEmpresa;
    QString rotulo, empresa, direccion, fecha, version, textoBoton;
    bool imagenEscalada = false, hayImagen = false, botonDentroDelPanel = true;
};

} // namespace

class TPruebaAcerca : public QObject {
    Q_OBJECT
private slots:
    void disposicionYTextos() {
        TVista v;
        // Must be set up before Launch, as nothing after that call runs until the dialog closes.
        CierraAcercaCon([&v](TAcercaF* d) {
            v.titulo = d->windowTitle();
            v.tamano = d->size();
            v.tamanoMinimo = d->minimumSize();
            v.tamanoMaximo = d->maximumSize();
            v.centro = d->frameGeometry().center();
            v.panel = d->Panel1->size();
            v.sombraPanel = d->Panel1->frameShadow();
            // Looks only at the direct parent of the button.
            v.botonDentroDelPanel = d->btnAceptar->parent() == d->Panel1;
            v.imagen = d->Image1->size();
            v.imagenEscalada = d->Image1->hasScaledContents();
            v.hayImagen = !d->Image1->pixmap().isNull();
            v.rotulo = d->Label2->text();
            v.letraRotulo = d->Label2->font();
            v.colorRotulo = d->Label2->palette().color(QPalette::WindowText);
            v.empresa = d->lblEmpresa->text();
            v.letraEmpresa = d->lblEmpresa->font();
            v.colorEmpresa = d->lblEmpresa->palette().color(QPalette::WindowText);
            v.direccion = d->lblDireccion->text();
            v.fecha = d->lblFecha->text();
            v.version = d->lblVersion->text();
            v.textoBoton = d->btnAceptar->text();
            v.boton = d->btnAceptar->size();
            // Goes last: it closes the dialog and lets Launch return, so everything has to be read
            // before it.
            d->btnAceptar->click();
        });
        // The checks stay out of the action because a failed QVERIFY returns from the function it
        // is in; there it would skip the click and leave the dialog open.
        QVERIFY(TAcercaF::Launch());

        QCOMPARE(v.titulo, QStringLiteral("Acerca de Mirador 43"));
        QCOMPARE(v.tamano, QSize(475, 175));
        // Equal minimum, maximum and current sizes mean that the window cannot be resized.
        QCOMPARE(v.tamanoMinimo, v.tamano);
        QCOMPARE(v.tamanoMaximo, v.tamano);
        const QPoint centroPantalla =
            QGuiApplication::primaryScreen()->availableGeometry().center();
        // El marco de la ventana puede mover el centro un par de píxeles
        QVERIFY2((v.centro - centroPantalla).manhattanLength() <= 6, "no está centrado");
        QCOMPARE(v.panel, QSize(459, 142));
        QCOMPARE(v.sombraPanel, int(QFrame::Raised));
        QVERIFY(!v.botonDentroDelPanel);

        QCOMPARE(v.rotulo, QStringLiteral("Visor de Ficheros AEB43"));
        QCOMPARE(v.letraRotulo.family(), QStringLiteral("Arial"));
        // pointSize gives -1 for a font set in pixels, so this also requires a size in points.
        QCOMPARE(v.letraRotulo.pointSize(), 8);
        QVERIFY(v.letraRotulo.bold());
        QCOMPARE(v.colorRotulo, QColor(32, 48, 123));

        QCOMPARE(v.imagen, QSize(35, 30));
        QVERIFY(v.imagenEscalada);
        QVERIFY(v.hayImagen);

        QCOMPARE(v.empresa, QStringLiteral("Lumbre 43"));
        QCOMPARE(v.direccion, QStringLiteral("Visor de extractos bancarios en norma AEB43"));
        QCOMPARE(v.letraEmpresa.family(), QStringLiteral("Arial"));
        QCOMPARE(v.letraEmpresa.pointSize(), 8);
        QVERIFY(!v.letraEmpresa.bold());
        QCOMPARE(v.colorEmpresa, QColor(Qt::darkGray));
        QCOMPARE(v.fecha, QStringLiteral("Junio 2015"));
        QCOMPARE(v.version, QStringLiteral("03.00.01"));

        QCOMPARE(v.textoBoton, QStringLiteral("&Aceptar"));
        QCOMPARE(v.boton, QSize(86, 23));
    }

    // Esc no cancela: cierra como "&Aceptar", con resultado OK
    void cierraConResultadoOk_data() {
        // Qt Test runs cierraConResultadoOk once for each row here, with forma choosing the key or
        // click.
        QTest::addColumn<int>("forma");
        QTest::newRow("Esc") << 0;
        QTest::newRow("clic en Aceptar") << 1;
        QTest::newRow("Alt+A") << 2;
        QTest::newRow("Intro") << 3;
    }
    void cierraConResultadoOk() {
        QFETCH(int, forma);
        // Starts as false so that the test also fails if the dialog closes without the action
        // having run.
        bool seguiaAbierto = false;
        CierraAcercaCon([forma, &seguiaAbierto](TAcercaF* d) {
            // Read before sending anything, while the dialog should still be waiting for the user.
            seguiaAbierto = d->isVisible();
            switch (forma) {
            case 0:
                QTest::keyClick(d, Qt::Key_Escape);
                break;
            case 1:
                QTest::mouseClick(d->btnAceptar, Qt::LeftButton);
                break;
            case 2:
                // The shortcut comes from the "&" before the A in the button's text.
                QTest::keyClick(d, Qt::Key_A, Qt::AltModifier);
                break;
            // Row 3, the Enter key sent to the dialog and not to the button.
            default:
                QTest::keyClick(d, Qt::Key_Return);
                break;
            }
        });
        QVERIFY(TAcercaF::Launch());
        QVERIFY(seguiaAbierto);
        // Launch must leave no modal window behind, which could also be picked up by the next
        // test's timer.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // Cerrar la ventana sin pulsar el botón no es un resultado OK
    void cierreDeVentanaNoEsOk() {
        // close() takes the path of the window's own close button, which must give a false result,
        // unlike Esc.
        CierraAcercaCon([](TAcercaF* d) { d->close(); });
        QVERIFY(!TAcercaF::Launch());
    }
};

// Creates the application object that widgets need before running the tests.
QTEST_MAIN(TPruebaAcerca)
#include "tst_acerca.moc"
