/*
 * Drives the real main window with simulated mouse and key input and checks how its list of
 * movements sorts, selects and scrolls. Tests load a fixture through Abre, which waits until no
 * load is pending, then act through PulsaTitulo, PulsaFila or key clicks and compare the row order
 * or the selected, current and first visible row. One test instead sorts a generated file while
 * its rows are still arriving. QtTest calls init and cleanup around each test function and data
 * row, so a fresh window starts with its initial sort directions, while the object held in FDatos
 * lasts for the whole run.
 */
#include "AbreGenerado.h"
#include "Aplicacion.h"
#include "Datos.h"
#include "GeneradorExtractos.h"
#include "ModeloMovimientos.h"
#include "Principal.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

QString Fixture(const char* Nombre) {
    return QStringLiteral(FIXTURES_DIR "/") + QString::fromUtf8(Nombre);
}

// Lo que el usuario ve en un cuadro de mensaje.
struct TMensaje {
    // Stays false if no box turned up before the time ran out, so tests wait on this field before
    // reading the other two.
    bool Visto = false;
    QString Texto;
    QMessageBox::Icon Icono = QMessageBox::NoIcon;
};

// Anota el siguiente cuadro de mensaje en cuanto aparece y lo cierra (como mucho 10 s).
void CierraSiguienteMensaje(TMensaje& Mensaje) {
    // The timer has no parent and deletes itself once it stops. It keeps a reference to Mensaje,
    // so that variable has to outlive the polling.
    auto* Reloj = new QTimer;
    // 1000 tries at one tick every 10 ms give the 10 s limit.
    auto Intentos = std::make_shared<int>(1000);
    QObject::connect(Reloj, &QTimer::timeout, [Reloj, Intentos, &Mensaje] {
        auto* Caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Keeps polling while there is no visible message box and tries remain. Another kind of
        // modal widget makes the cast give null, so it counts as no box.
        if (!(Caja && Caja->isVisible()) && --*Intentos > 0)
            return;
        Reloj->stop();
        Reloj->deleteLater();
        if (!Caja)
            return;
        // The text and icon are copied before done() closes the box.
        Mensaje = {true, Caja->text(), Caja->icon()};
        Caja->done(QMessageBox::Ok);
    });
    Reloj->start(10);
}

} // namespace

class TPruebaOrdenacionVentana : public QObject {
    Q_OBJECT

    QTemporaryDir FTemporal;

    // Declared before F, so the window is destroyed first if both are still alive when the test
    // object goes.
    std::unique_ptr<TdmDatos> FDatos;
    std::unique_ptr<TfrmPrincipal> F;

    QAbstractItemModel* Lista() const { return F->lvEuros->model(); }

    // Cada movimiento de las pruebas se reconoce por su Referencia 2.
    QStringList Nombres() const {
        QStringList Textos;
        for (int Fila = 0; Fila < Lista()->rowCount(); ++Fila)
            Textos << Lista()->index(Fila, ColReferencia2).data().toString().trimmed();
        return Textos;
    }

    // Loading runs asynchronously, so the row count is compared once CargasSinTerminar is back to
    // 0. A second call in the same test reuses the window and with it the current sort direction.
    void Abre(const char* Nombre, int Filas) {
        F->AbreLineaOrdenes({QStringLiteral("lumbre43"), Fixture(Nombre)});
        QTRY_COMPARE(F->CargasSinTerminar(), 0);
        QCOMPARE(Lista()->rowCount(), Filas);
    }

    // True when the whole title, left edge to right edge, lies inside the header's viewport; a
    // partly hidden title counts as not visible.
    bool TituloVisible(int Col) const {
        const QHeaderView* Titulos = F->lvEuros->horizontalHeader();
        const int X = Titulos->sectionViewportPosition(Col);
        return X >= 0 && X + Titulos->sectionSize(Col) <= Titulos->viewport()->width();
    }

    // Pulsa el título de la columna; si no se ve, antes desplaza la lista hasta él.
    void PulsaTitulo(int Col) {
        // The search starts from the far left and moves one step at a time until the title fits or
        // the bar reaches its end. The check after the loop returns before clicking if the title
        // never came fully into view.
        QScrollBar* Barra = F->lvEuros->horizontalScrollBar();
        Barra->setValue(0);
        while (!TituloVisible(Col) && Barra->value() < Barra->maximum())
            Barra->setValue(Barra->value() + Barra->singleStep());
        QVERIFY(TituloVisible(Col));
        QHeaderView* Titulos = F->lvEuros->horizontalHeader();
        const QPoint Centro(Titulos->sectionViewportPosition(Col) + Titulos->sectionSize(Col) / 2,
                            Titulos->height() / 2);
        QTest::mouseClick(Titulos->viewport(), Qt::LeftButton, {}, Centro);
    }

    void PulsaFila(int Fila) {
        const QRect Celda = F->lvEuros->visualRect(Lista()->index(Fila, ColFechaOperacion));
        // The click goes to viewport coordinates, so the cell must be entirely in view; a row
        // scrolled away fails here instead of sending the click somewhere else.
        QVERIFY(F->lvEuros->viewport()->rect().contains(Celda));
        QTest::mouseClick(F->lvEuros->viewport(), Qt::LeftButton, {}, Celda.center());
    }

    // rowAt gives -1 when no row lies at the top edge, as in an empty list.
    int PrimeraVisible() const { return F->lvEuros->rowAt(0); }

    QList<int> Elegidas() const {
        QList<int> Filas;
        for (const QModelIndex& Indice : F->lvEuros->selectionModel()->selectedRows())
            Filas << Indice.row();
        return Filas;
    }

    // La fila está elegida, es la actual y es la primera que se ve.
    void CompruebaArriba(int Fila) {
        // Comparing with a one-element list also proves that no other row stayed selected.
        QCOMPARE(Elegidas(), QList<int>{Fila});
        QCOMPARE(F->lvEuros->currentIndex().row(), Fila);
        QCOMPARE(PrimeraVisible(), Fila);
    }

private slots:
    void initTestCase() { FDatos = std::make_unique<TdmDatos>(); }

    void init() {
        F = std::make_unique<TfrmPrincipal>();
        F->show();
        QVERIFY(QTest::qWaitForWindowActive(F.get()));
    }

    void cleanup() { F.reset(); }

    // Cada fila: títulos pulsados uno tras otro y el orden que queda tras el último.
    void ordenaAlPulsarTitulos_data() {
        QTest::addColumn<QList<int>>("columnas");
        QTest::addColumn<QStringList>("orden");
        QTest::newRow("F.Valor, la más antigua primero")
            << QList<int>{ColFechaValor} << QStringList{"B", "C", "D", "F", "A", "E"};
        QTest::newRow("luego F.Operación, la más reciente primero")
            << QList<int>{ColFechaValor, ColFechaOperacion}
            << QStringList{"D", "A", "E", "F", "C", "B"};
        QTest::newRow("Importe Debe: en céntimos y abonos como 0")
            << QList<int>{ColImporteDebe} << QStringList{"B", "D", "E", "A", "C", "F"};
        // B stays ahead of D in both directions although the rest is reversed: the two compare as
        // equal, and equal rows keep their relative order.
        QTest::newRow("Importe Debe otra vez: 1.234,99 antes que 1.234,50")
            << QList<int>{ColImporteDebe, ColImporteDebe}
            << QStringList{"F", "C", "A", "E", "B", "D"};
        // Ascending was used up by the first click on Importe Debe, so the first click on
        // Documento already sorts descending.
        QTest::newRow("el sentido es de los números, no de la columna")
            << QList<int>{ColImporteDebe, ColDocumento}
            << QStringList{"E", "F", "A", "C", "B", "D"};
        QTest::newRow("Referencia 1 sin mayúsculas y con acentos")
            << QList<int>{ColReferencia1} << QStringList{"B", "C", "E", "D", "A", "F"};
        // B, C and E tie. A plain reversal of the ascending order would end in E, C, B, but the
        // stable sort leaves them as B, C, E.
        QTest::newRow("Referencia 1 descendente, iguales en su orden")
            << QList<int>{ColReferencia1, ColReferencia1}
            << QStringList{"F", "A", "D", "B", "C", "E"};
        QTest::newRow("una fecha y luego otra fecha descendente")
            << QList<int>{ColFechaOperacion, ColFechaValor}
            << QStringList{"E", "A", "F", "D", "C", "B"};
    }
    void ordenaAlPulsarTitulos() {
        QFETCH(QList<int>, columnas);
        QFETCH(QStringList, orden);
        Abre("orden_ejemplos.n43", 6);
        QCOMPARE(Nombres(), (QStringList{"A", "B", "C", "D", "E", "F"}));
        for (int Col : columnas)
            PulsaTitulo(Col);
        QCOMPARE(Nombres(), orden);
    }

    void fechasNoValidasVanPrimero() {
        Abre("orden_fechas_no_validas.n43", 5);
        PulsaTitulo(ColFechaOperacion);
        // Q, S and T tie with one another: they lead the ascending order and close the descending
        // one below, in the same sequence both times.
        QCOMPARE(Nombres(), (QStringList{"Q", "S", "T", "R", "P"}));
        PulsaTitulo(ColFechaOperacion);
        QCOMPARE(Nombres(), (QStringList{"P", "R", "Q", "S", "T"}));
    }

    // El error sale en el cuadro de error de la aplicación, la lista no se mueve y el
    // sentido no cambia: el siguiente orden numérico sigue siendo ascendente.
    void documentoConLetras() {
        Abre("orden_documento_letras.n43", 3);
        TMensaje Mensaje;
        // Armed before the click because a modal box run with exec() would keep control inside
        // mouseClick, and the timer is then what closes it.
        CierraSiguienteMensaje(Mensaje);
        PulsaTitulo(ColDocumento);
        QTRY_VERIFY(Mensaje.Visto);
        QCOMPARE(Mensaje.Icono, QMessageBox::Critical);
        QVERIFY2(Mensaje.Texto.contains(QStringLiteral("'00000A0100'")), qPrintable(Mensaje.Texto));
        QCOMPARE(Nombres(), (QStringList{"A", "B", "C"}));
        PulsaTitulo(ColImporteDebe);
        // Ascending order here shows that the failed sort did not use up a direction; had it done
        // so, this click would sort descending.
        QCOMPARE(Nombres(), (QStringList{"B", "C", "A"}));
    }

    // Nada se ve, pero el siguiente orden numérico ya es descendente.
    void listaVaciaSoloCambiaElSentido() {
        Abre("orden_vacio.n43", 0);
        PulsaTitulo(ColImporteDebe);
        QCOMPARE(Lista()->rowCount(), 0);
        Abre("orden_ejemplos.n43", 6);
        PulsaTitulo(ColDocumento);
        // The same order as the Importe Debe then Documento case above, which shows that the click
        // on the empty list counted as the first one.
        QCOMPARE(Nombres(), (QStringList{"E", "F", "A", "C", "B", "D"}));
    }

    // Inicio y Fin eligen el primer y el último movimiento, que sube arriba como al pulsarlo;
    // también los del teclado numérico.
    void inicioYFin_data() {
        QTest::addColumn<int>("teclado");
        QTest::newRow("teclado principal") << int(Qt::NoModifier);
        QTest::newRow("teclado numérico") << int(Qt::KeypadModifier);
    }
    void inicioYFin() {
        QFETCH(int, teclado);
        const auto Modificador = Qt::KeyboardModifiers(teclado);
        Abre("orden_lista.n43", 120);
        PulsaFila(5);
        QTest::keyClick(F->lvEuros, Qt::Key_End, Modificador);
        // For End, just the selected and current row are checked, not the top position: with 120
        // rows the view reaches the end of its scrolling before row 119 can be the first visible
        // one.
        QCOMPARE(Elegidas(), QList<int>{119});
        QCOMPARE(F->lvEuros->currentIndex().row(), 119);
        QTest::keyClick(F->lvEuros, Qt::Key_Home, Modificador);
        CompruebaArriba(0);
        QTest::keyClick(F->lvEuros, Qt::Key_PageDown); // Av Pág sigue como siempre
        QVERIFY(F->lvEuros->currentIndex().row() > 0);
    }

    // Ordenar mientras llegan filas: al acabar, la lista entera está en ese orden y el
    // título muestra la columna y el sentido.
    void ordenarDuranteLaCarga() {
        QVERIFY(AbreGenerado(*F, FTemporal.filePath(QStringLiteral("durante.n43")), 80'000));
        QTRY_VERIFY(Lista()->rowCount() > 0);
        // Proves that the click really lands in mid-load; the 80,000 rows are there to keep the
        // load busy long enough for that.
        QVERIFY(F->CargasSinTerminar() > 0);
        PulsaTitulo(ColImporteDebe);
        QTRY_VERIFY_WITH_TIMEOUT(F->CargasSinTerminar() == 0, 60000);
        const TModeloMovimientos* M = F->Modelo();
        QCOMPARE(M->NumFilas(), 80'000);
        for (int Fila = 1; Fila < M->NumFilas(); ++Fila) {
            // Inside the lambda F is a row number and hides the window member. Rows that are not
            // debits count as 0, matching the sort key, so they come before the positive debits.
            const auto Debe = [M](int F) { return M->EsDebe(F) ? M->Centimos(F) : 0; };
            QVERIFY2(Debe(Fila - 1) <= Debe(Fila), qPrintable(QString::number(Fila)));
        }
        QHeaderView* Titulos = F->lvEuros->horizontalHeader();
        QVERIFY(Titulos->isSortIndicatorShown());
        QCOMPARE(Titulos->sortIndicatorSection(), int(ColImporteDebe));
        QCOMPARE(Titulos->sortIndicatorOrder(), Qt::AscendingOrder);
        // If rows arriving after the first click had flipped the direction again, this click would
        // not give descending.
        PulsaTitulo(ColImporteDebe); // el siguiente clic sigue siendo descendente
        QCOMPARE(Titulos->sortIndicatorOrder(), Qt::DescendingOrder);
    }

    void filaPulsadaSubeArriba() {
        Abre("orden_lista.n43", 120);
        const int Medio = F->lvEuros->rowAt(F->lvEuros->viewport()->height() / 2);
        // Half the viewport has to hold more than three rows: Medio then has room to move up, and
        // Medio + 3 is still in view after Medio reaches the top.
        QVERIFY(Medio > 3);
        PulsaFila(Medio);
        CompruebaArriba(Medio);
        PulsaFila(Medio + 3);
        CompruebaArriba(Medio + 3);
    }

    // Arrastrar con el botón pulsado no va eligiendo las filas que pasan bajo el ratón.
    void arrastrarNoEligeOtrasFilas() {
        Abre("orden_lista.n43", 120);
        const int Medio = F->lvEuros->rowAt(F->lvEuros->viewport()->height() / 2);
        // Taken before the press, because pressing scrolls Medio to the top and leaves a different
        // row under this same point. That row is what a drag could wrongly select.
        const QPoint Punto =
            F->lvEuros->visualRect(Lista()->index(Medio, ColFechaOperacion)).center();
        QWidget* Vista = F->lvEuros->viewport();
        QTest::mousePress(Vista, Qt::LeftButton, {}, Punto);
        CompruebaArriba(Medio);
        for (int Paso = 1; Paso <= 5; ++Paso) {
            // Built by hand as a move with the left button held: no button caused the event, but
            // the left one is in the pressed state. The five steps go down 4 to 20 pixels, and the
            // release happens at that last point.
            QMouseEvent Mueve(QEvent::MouseMove, Punto + QPoint(0, 4 * Paso),
                              Vista->mapToGlobal(Punto + QPoint(0, 4 * Paso)), Qt::NoButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(Vista, &Mueve);
        }
        QTest::mouseRelease(Vista, Qt::LeftButton, {}, Punto + QPoint(0, 20));
        CompruebaArriba(Medio);
    }

    void flechasSubenLaFilaArriba() {
        Abre("orden_lista.n43", 120);
        PulsaFila(2);
        CompruebaArriba(2);
        for (int Fila = 3; Fila <= 6; ++Fila) {
            QTest::keyClick(F->lvEuros, Qt::Key_Down);
            CompruebaArriba(Fila);
        }
        QTest::keyClick(F->lvEuros, Qt::Key_Up);
        CompruebaArriba(5);
    }

    // Tras ordenar sigue elegido el mismo movimiento, y las flechas siguen desde él.
    void ordenarConservaLaFilaElegida() {
        Abre("orden_lista.n43", 120);
        PulsaFila(4);
        QCOMPARE(Nombres().at(4), QStringLiteral("M005"));
        PulsaTitulo(ColDocumento);
        PulsaTitulo(ColDocumento);
        const int Ahora = Nombres().indexOf(QStringLiteral("M005"));
        // M005 starts at index 4. The first click sorts ascending and the second descending, which
        // mirrors the 120 rows: 119 - 4 = 115.
        QCOMPARE(Ahora, 120 - 5);
        QCOMPARE(Elegidas(), QList<int>{Ahora});
        QTest::keyClick(F->lvEuros, Qt::Key_Up);
        QCOMPARE(Elegidas(), QList<int>{Ahora - 1});
        // In descending order the row above M005 is M006, so the arrow started from the moved row
        // and not from the old index 4.
        QCOMPARE(Nombres().at(Ahora - 1), QStringLiteral("M006"));
    }
};

int main(int argc, char** argv) {
    // The application object is created before the test object, so it is destroyed after it and
    // outlives the widgets. The value returned by qExec becomes the exit code, nonzero when tests
    // fail.
    TAplicacion Aplicacion(argc, argv);
    Aplicacion.IniciaAplicacion();
    TPruebaOrdenacionVentana Prueba;
    return QTest::qExec(&Prueba, argc, argv);
}

#include "tst_ordenacion_ventana.moc"
