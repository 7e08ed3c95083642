// La ventana vista por un lector de pantalla: lo que dicen sus interfaces accesibles y
// adónde lleva el tabulador.

#include "Aplicacion.h"
#include "Datos.h"
#include "GraficoSaldo.h"
#include "PanelDetalle.h"
#include "Principal.h"

#include <QAccessible>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>
#include <optional>

namespace {

// Qt keeps ownership of the interface, so callers must not delete it.
QAccessibleInterface* Accesible(QObject* Objeto) {
    return QAccessible::queryAccessibleInterface(Objeto);
}

} // namespace

// Each test and each data row gets its own main window, made in init and destroyed in cleanup,
// while the data module is made once and serves them all. The tests load an extract with Carga
// when they need one and then compare what the accessible interfaces say with the texts on screen.
class TPruebaAccesibilidad : public QObject {
    Q_OBJECT

    std::unique_ptr<TdmDatos> FDatos;
    // Declared after FDatos so that it is destroyed first, and the window never outlives the data
    // module.
    std::unique_ptr<TfrmPrincipal> F;
    // Empty until the program asks to end; then it holds the exit status.
    std::optional<int> FSalida;

    // Searches by object name, which is why the data rows carry names such as "statCCC". A name
    // that does not exist gives null.
    QLabel* Campo(const QString& Nombre) const { return F->findChild<QLabel*>(Nombre); }

    // The list imitates a command line, with the program name first. Loading goes on after the
    // call returns, so it waits for the pending loads to reach 0 and then for the total to appear.
    // A failed wait leaves only this function, not the test that called it.
    void Carga(const QString& Fichero) {
        F->AbreLineaOrdenes({QStringLiteral("lumbre43"), Fichero});
        QTRY_COMPARE(F->CargasSinTerminar(), 0);
        QTRY_VERIFY(!F->statETotalHaber->text().isEmpty());
    }
    void CargaBasico() { Carga(QStringLiteral(FIXTURES_DIR "/basico.n43")); }

private slots:
    void initTestCase() {
        FDatos = std::make_unique<TdmDatos>();
        // The hook is shared by all the windows. Here it only notes the status, so closing the
        // window lets the test go on and check it.
        TfrmPrincipal::TerminaProceso = [this](int Estado) { FSalida = Estado; };
    }

    void init() {
        // Without this, the status noted in one test would still be there in the next.
        FSalida.reset();
        F = std::make_unique<TfrmPrincipal>();
        F->show();
        // Focus and Alt shortcuts work only in the active window, so no test starts before it is.
        QVERIFY(QTest::qWaitForWindowActive(F.get()));
    }

    void cleanup() { F.reset(); }

    // Nombre: el rótulo de la etiqueta; valor y descripción: el texto que se ve.
    void campos_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("valor");
        QTest::newRow("fecha inicial") << "statFechaIni"
                                       << "Fecha inicial"
                                       << "01/01/24";
        QTest::newRow("fecha final") << "statFechaFin"
                                     << "Fecha final"
                                     << "31/01/24";
        QTest::newRow("cuenta") << "statCCC" << QString::fromUtf8("Código Cuenta")
                                << "2100.0418.0123456789";
        // The padding spaces at the end are part of the expected value: the field reaches the
        // reader as it is shown, untrimmed.
        QTest::newRow("nombre") << "statNombre"
                                << "Nombre abreviado"
                                << QString::fromUtf8("COMERCIAL MUÑOZ SL        ");
        QTest::newRow("saldo inicial") << "statESaldoIni"
                                       << "Saldo Inicial"
                                       << "12.345,67";
        // The figures of the example agree with each other: 12.345,67 + 1.000,00 - 251,00 =
        // 13.094,67, and 2 debits plus 1 credit are the 3 rows that lista() expects.
        QTest::newRow("saldo final") << "statESaldoFin"
                                     << "Saldo Final"
                                     << "13.094,67";
        QTest::newRow("apuntes debe") << "statENumDebe"
                                      << "Apuntes DEBE"
                                      << "2";
        QTest::newRow("total debe") << "statETotalDebe"
                                    << "Total DEBE"
                                    << "251,00";
        QTest::newRow("apuntes haber") << "statENumHaber"
                                       << "Apuntes HABER"
                                       << "1";
        QTest::newRow("total haber") << "statETotalHaber"
                                     << "Total HABER"
                                     << "1.000,00";
    }
    void campos() {
        QFETCH(QString, campo);
        QFETCH(QString, nombre);
        QFETCH(QString, valor);
        // The interface is obtained once, before loading, and has to serve afterwards as well, as
        // it does for a screen reader that already holds it.
        QAccessibleInterface* Interfaz = Accesible(Campo(campo));
        QVERIFY(Interfaz);
        QCOMPARE(Interfaz->role(), QAccessible::StaticText);
        QCOMPARE(Interfaz->text(QAccessible::Name), nombre);
        // Before loading there is a name but no value, so the caption must not be given as the
        // content of the field.
        QCOMPARE(Interfaz->text(QAccessible::Value), QString());
        CargaBasico();
        QCOMPARE(Interfaz->text(QAccessible::Name), nombre);
        QCOMPARE(Interfaz->text(QAccessible::Value), valor);
        QCOMPARE(Interfaz->text(QAccessible::Description), valor);
    }

    // Lo que cambia con la búsqueda o con la lectura también llega al lector de pantalla.
    void textos_que_cambian_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("fichero");
        QTest::addColumn<QString>("busqueda");
        QTest::newRow("resultado de la búsqueda") << "lblFiltro"
                                                  << "basico.n43"
                                                  << "REF";
        QTest::newRow("avisos de la lectura") << "lblAvisos"
                                              << "tipos_raros.n43"
                                              << "";
    }
    void textos_que_cambian() {
        QFETCH(QString, campo);
        QFETCH(QString, fichero);
        QFETCH(QString, busqueda);
        // The second fixture is there for its notices and needs no search, hence the empty text in
        // that row.
        Carga(QStringLiteral(FIXTURES_DIR "/") + fichero);
        if (!busqueda.isEmpty())
            F->edtBuscar->setText(busqueda);
        QLabel* Texto = Campo(campo);
        // The text may arrive some time after the load or the typing. Waiting for it also keeps
        // the comparisons below from passing with two empty texts.
        QTRY_VERIFY(!Texto->text().isEmpty());
        QAccessibleInterface* Interfaz = Accesible(Texto);
        QCOMPARE(Interfaz->text(QAccessible::Value), Texto->text());
        QCOMPARE(Interfaz->text(QAccessible::Description), Texto->text());
    }

    void botones_data() {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("tecla");
        QTest::newRow("abrir") << "btnAbrirFichero"
                               << "Abrir Fichero"
                               << "Alt+F";
        QTest::newRow("imprimir") << "btnImprimir"
                                  << "Imprimir"
                                  << "Alt+I";
        QTest::newRow("acerca") << "btnAcerca"
                                << "Acerca de..."
                                << "Alt+A";
        QTest::newRow("salir") << "btnSalir"
                               << "Salir"
                               << "Alt+S";
    }
    void botones() {
        QFETCH(QString, boton);
        QFETCH(QString, nombre);
        QFETCH(QString, tecla);
        QAccessibleInterface* Interfaz = Accesible(F->findChild<QPushButton*>(boton));
        QVERIFY(Interfaz);
        QCOMPARE(Interfaz->role(), QAccessible::Button);
        // The name must come without the mark of the shortcut letter: "&Acerca de..." is read as
        // "Acerca de...", and the letter appears only in the key, Alt+A.
        QCOMPARE(Interfaz->text(QAccessible::Name), nombre);
        QVERIFY(!Interfaz->text(QAccessible::Description).isEmpty());
        QAccessibleActionInterface* Acciones = Interfaz->actionInterface();
        QVERIFY(Acciones);
        // Compares the whole list, so a second key for the same button would fail too.
        QCOMPARE(Acciones->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
                 QStringList{tecla});
    }

    // La tecla del botón hace lo que el botón: Alt+S cierra (el botón se pulsa con un
    // momento de animación).
    void tecla_de_salir() {
        QTest::keyClick(F->windowHandle(), Qt::Key_S, Qt::AltModifier);
        // The optional tells an exit with status 0 from no exit at all, which a plain int starting
        // at 0 could not do.
        QTRY_COMPARE(FSalida, std::optional<int>(0));
    }

    void lista() {
        QAccessibleInterface* Lista = Accesible(F->lvEuros);
        QVERIFY(Lista);
        QCOMPARE(Lista->role(), QAccessible::Table);
        QCOMPARE(Lista->text(QAccessible::Name), QStringLiteral("Movimientos"));
        QAccessibleTableInterface* Tabla = Lista->tableInterface();
        QVERIFY(Tabla);
        const QStringList Titulos =
            QString::fromUtf8("Oficina|F.Operación|F.Valor|Cpto.Común|Cpto.Propio|"
                              "Importe Debe|Importe Haber|NºDocumento|Referencia 1|"
                              "Referencia 2|Concepto|Saldo")
                .split('|');
        // Checked before loading: the twelve headings have to be there with the table still empty.
        QCOMPARE(Tabla->columnCount(), Titulos.size());
        for (int Col = 0; Col < Titulos.size(); ++Col)
            QCOMPARE(Tabla->columnDescription(Col), Titulos[Col]);
        CargaBasico();
        QCOMPARE(Tabla->rowCount(), 3);
        // Column 5, counting from 0, is "Importe Debe". The heading that the cell itself reports
        // is compared below, so that the reader can announce amount and column together.
        QAccessibleInterface* Celda = Tabla->cellAt(0, 5);
        QVERIFY(Celda);
        QCOMPARE(Celda->text(QAccessible::Name), QStringLiteral("125,50"));
        QAccessibleTableCellInterface* DatosCelda = Celda->tableCellInterface();
        QVERIFY(DatosCelda);
        const QList<QAccessibleInterface*> Cabeceras = DatosCelda->columnHeaderCells();
        QCOMPARE(Cabeceras.size(), 1);
        QCOMPARE(Cabeceras.first()->text(QAccessible::Name), QStringLiteral("Importe Debe"));
    }

    void panel_de_espera() {
        // Panel and label have to give the same text, so the message is heard whichever of the two
        // the reader lands on.
        const QString Texto = F->lblEspere->text();
        QCOMPARE(Accesible(F->pnlEspere)->text(QAccessible::Name), Texto);
        QCOMPARE(Accesible(F->lblEspere)->text(QAccessible::Name), Texto);
    }

    // Del primer botón, el tabulador pasa por los demás y llega a la lista; los
    // campos, que no se editan, no lo detienen. El selector de cuentas, tras el detalle,
    // solo cuando se ve (con más de una cuenta).
    void orden_del_tabulador_data() {
        QTest::addColumn<QString>("Fichero");
        QTest::addColumn<bool>("ConSelector");
        QTest::newRow("sin extracto") << QString() << false;
        QTest::newRow("una cuenta") << QStringLiteral(FIXTURES_DIR "/basico.n43") << false;
        QTest::newRow("tres cuentas")
            << QStringLiteral(FIXTURES_DIR "/../../samples/tres_cuentas.n43") << true;
    }
    void orden_del_tabulador() {
        QFETCH(QString, Fichero);
        QFETCH(bool, ConSelector);
        if (!Fichero.isEmpty())
            Carga(Fichero);
        // A fixed starting point: each Tab below is one step from here, and the round has to end
        // at this same button.
        F->btnAbrirFichero->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), F->btnAbrirFichero);
        // The detail panel passes the focus on to its proxy, so focusWidget() returns the proxy
        // and never the panel.
        QList<QWidget*> Esperado{F->btnImprimir, F->btnAcerca, F->btnSalir,
                                 F->btnGrafico,  F->lvEuros,   F->pnlDetalle->focusProxy()};
        if (ConSelector)
            Esperado << F->cmbCuentas;
        Esperado << F->cmbCodificacion << F->chkConceptos;
        // Qt skips disabled widgets when tabbing, so the button counts only when it can be used.
        // The round has 10 stops, one more with the export button and another with the account
        // selector.
        if (F->btnExportar->isEnabled())
            Esperado << F->btnExportar;
        Esperado << F->edtBuscar << F->btnAbrirFichero; // y vuelta a empezar
        for (QWidget* Siguiente : Esperado) {
            // The key goes to whichever widget has the focus at that moment. The list has to let
            // Tab through to the next widget; if it used the key to move between cells, the focus
            // would stay in it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), Siguiente);
        }
        // One step back from the first button has to wrap round to the last stop, the search box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), F->edtBuscar);
    }

    // "Leer como:" es el nombre de su selector para el lector de pantalla.
    void rotulo_de_leer_como() {
        // Qt gives this relation when a label has the selector as its buddy. Each pair holds the
        // interface of the label and the kind of relation.
        const auto Rotulos = Accesible(F->cmbCodificacion)->relations(QAccessible::Label);
        QCOMPARE(Rotulos.size(), 1);
        QCOMPARE(Rotulos.first().first->text(QAccessible::Name), QStringLiteral("Leer como:"));
    }

    // Al ver el gráfico, el foco va a él; al volver a la lista, a la lista.
    void foco_del_grafico() {
        CargaBasico();
        // Starts with the focus on the list, so that finding it on the chart can only come from
        // Alt+G.
        F->lvEuros->setFocus();
        QTest::keyClick(F.get(), Qt::Key_G, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(F->grfSaldo->vwSaldo));
        QTest::keyClick(F.get(), Qt::Key_L, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), F->lvEuros);
    }
};

// It has its own main because the windows need TAplicacion, already initialised, before the first
// one is made. The test object is declared after the application and so is destroyed before it, as
// widgets must be. The result is the number of failed tests, 0 if all pass.
int main(int argc, char** argv) {
    TAplicacion Aplicacion(argc, argv);
    Aplicacion.IniciaAplicacion();
    TPruebaAccesibilidad Prueba;
    return QTest::qExec(&Prueba, argc, argv);
}

#include "tst_accesibilidad.moc"
