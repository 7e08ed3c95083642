// Lo que la ventana muestra de un extracto además de las diez columnas: conceptos,
// detalle del movimiento, divisa, varias cuentas, totales que no cuadran y codificación.

#include "Aplicacion.h"
#include "Datos.h"
#include "Extracto.h"
#include "GeneradorExtractos.h"
#include "Modales.h"
#include "ModeloMovimientos.h"
#include "PanelDetalle.h"
#include "Principal.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>
#include <memory>

namespace {

QString Fixture(const char* Nombre) {
    return QStringLiteral(FIXTURES_DIR "/") + Nombre;
}

QString Muestra(const char* Nombre) {
    return QStringLiteral(FIXTURES_DIR "/../../samples/") + Nombre;
}

QString TextoAccesible(QWidget* Control, QAccessible::Text Que) {
    QAccessibleInterface* Interfaz = QAccessible::queryAccessibleInterface(Control);
    return Interfaz ? Interfaz->text(Que) : QString();
}

// El texto que enseña la ayuda emergente del control, como la pinta Qt.
QString AyudaVista(const QWidget* Control) {
    const QString Ayuda = Control->toolTip();
    if (!Qt::mightBeRichText(Ayuda))
        return Ayuda;
    QTextDocument Documento;
    Documento.setHtml(Ayuda);
    return Documento.toPlainText();
}

} // namespace

class TPruebaExtractoVentana : public QObject {
    Q_OBJECT

    QTemporaryDir FTemporal;
    std::unique_ptr<TdmDatos> FDatos;
    std::unique_ptr<TfrmPrincipal> F;

    void Carga(const QString& Fichero) {
        F->AbreLineaOrdenes({QStringLiteral("lumbre43"), Fichero});
        QTRY_COMPARE(F->CargasSinTerminar(), 0);
    }
    QList<int> Posiciones() const {
        QList<int> Lista;
        for (int Fila = 0; Fila < F->Modelo()->NumFilas(); ++Fila)
            Lista << F->Modelo()->Posicion(Fila);
        return Lista;
    }
    void PulsaTitulo(int Columna) {
        QHeaderView* Titulos = F->lvEuros->horizontalHeader();
        QTest::mouseClick(Titulos->viewport(), Qt::LeftButton, {},
                          QPoint(Titulos->sectionViewportPosition(Columna) + 5, 5));
    }
    void EligeCuenta(int Cuenta) {
        F->cmbCuentas->setFocus();
        while (F->cmbCuentas->currentIndex() < Cuenta)
            QTest::keyClick(F->cmbCuentas, Qt::Key_Down);
        while (F->cmbCuentas->currentIndex() > Cuenta)
            QTest::keyClick(F->cmbCuentas, Qt::Key_Up);
    }

private slots:
    void initTestCase() {
        QVERIFY(FTemporal.isValid());
        FDatos = std::make_unique<TdmDatos>();
        TfrmPrincipal::TerminaProceso = [](int) {};
    }
    void init() {
        F = std::make_unique<TfrmPrincipal>();
        F->show();
        QVERIFY(QTest::qWaitForWindowActive(F.get()));
    }
    void cleanup() { F.reset(); }

    // La columna Concepto y el detalle del movimiento elegido, como lo lee un lector de
    // pantalla.
    void conceptosYDetalle() {
        Carga(Fixture("registro24.n43"));
        QCOMPARE(F->lvEuros->model()->headerData(ColConcepto, Qt::Horizontal).toString(),
                 QStringLiteral("Concepto"));
        QCOMPARE(F->lvEuros->model()->index(0, ColConcepto).data().toString(),
                 QStringLiteral("CONCEPTO COMPLEMENTARIO"));
        F->lvEuros->selectRow(0);
        const QString Detalle =
            TextoAccesible(F->pnlDetalle->focusProxy(), QAccessible::Description);
        QCOMPARE(Detalle, F->pnlDetalle->Texto());
        QCOMPARE(Detalle.split(QLatin1Char('\n')),
                 (QStringList{QStringLiteral("Movimiento 1 del fichero"),
                              QStringLiteral("Concepto común 02: ABONARÉS - ENTREGAS - INGRESOS"),
                              QStringLiteral("CONCEPTO COMPLEMENTARIO"),
                              QStringLiteral("Importe original: 125,50 Euros")}));
        QVERIFY(F->pnlDetalle->isVisible());
    }

    // Cinco registros 23 y el 24: el detalle no cabe en el panel, pero se llega a todo.
    void detalleLargo() {
        QFile Corto(Fixture("registro24.n43"));
        QVERIFY(Corto.open(QIODevice::ReadOnly));
        QList<QByteArray> Lineas = Corto.readAll().split('\n');
        for (int N = 5; N >= 1; --N)
            Lineas.insert(2, "230" + QByteArray::number(N) + QByteArray(38, 'A' + N) +
                                 QByteArray(38, 'a' + N) + "\r");
        const QString Fichero = FTemporal.filePath(QStringLiteral("detalle_largo.n43"));
        QFile Largo(Fichero);
        QVERIFY(Largo.open(QIODevice::WriteOnly) && Largo.write(Lineas.join('\n')) > 0);
        Largo.close();
        Carga(Fichero);
        F->lvEuros->selectRow(0);
        const QStringList Detalle = F->pnlDetalle->Texto().split(QLatin1Char('\n'));
        QCOMPARE(Detalle.size(), 14);
        QCOMPARE(Detalle.last(), QStringLiteral("Importe original: 125,50 Euros"));
        auto* Desplazable = F->pnlDetalle->findChild<QScrollArea*>(QStringLiteral("scrDetalle"));
        QVERIFY(Desplazable);
        QWidget* Texto = Desplazable->widget();
        QCOMPARE(Texto, F->pnlDetalle->focusProxy());
        QTRY_VERIFY(Texto->height() >= Texto->heightForWidth(Texto->width()));
        QVERIFY(Desplazable->verticalScrollBar()->maximum() > 0);
    }

    void divisa_data() {
        QTest::addColumn<QString>("fichero");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("euros") << Fixture("basico.n43") << "Euros";
        QTest::newRow("dólares en CP850")
            << Muestra("dolares_cp850.n43") << QString::fromUtf8("Dólares EE. UU.");
    }
    void divisa() {
        QFETCH(QString, fichero);
        QFETCH(QString, rotulo);
        Carga(fichero);
        QCOMPARE(F->statEuros->text(), rotulo);
        QVERIFY(!F->statNombre->text().contains(QChar(0x00A5))); // ni una Ñ leída como ¥
    }

    // Leer como CP850 un fichero en Windows-1252 cambia sus letras; en automático vuelven.
    // Con las flechas, el foco sigue en el selector para seguir recorriéndolo.
    void codificacionElegida_data() {
        QTest::addColumn<bool>("conFlechas");
        QTest::newRow("con el ratón") << false;
        QTest::newRow("con las flechas") << true;
    }
    void codificacionElegida() {
        QFETCH(bool, conFlechas);
        Carga(Muestra("dolares_cp850.n43"));
        QCOMPARE(F->statNombre->text().trimmed(), QString::fromUtf8("JOSÉ MUÑOZ IBÁÑEZ"));
        const auto Elige = [this, conFlechas](int Indice, Qt::Key Flecha) {
            if (conFlechas) {
                F->cmbCodificacion->setFocus(Qt::TabFocusReason);
                QTest::keyClick(F->cmbCodificacion, Flecha);
            } else {
                F->cmbCodificacion->setCurrentIndex(Indice);
                emit F->cmbCodificacion->activated(Indice);
            }
        };
        Elige(1, Qt::Key_Down); // Windows-1252
        QTRY_COMPARE(F->CargasSinTerminar(), 0);
        QCOMPARE(F->statNombre->text().trimmed(), QString::fromUtf8("JOS\u0090 MU¥OZ IB\u00B5¥EZ"));
        if (conFlechas)
            QCOMPARE(QApplication::focusWidget(), F->cmbCodificacion);
        Elige(0, Qt::Key_Up);
        QTRY_COMPARE(F->CargasSinTerminar(), 0);
        QCOMPARE(F->statNombre->text().trimmed(), QString::fromUtf8("JOSÉ MUÑOZ IBÁÑEZ"));
        if (conFlechas)
            QCOMPARE(QApplication::focusWidget(), F->cmbCodificacion);
    }

    // Si el fichero ya no se puede leer de otro modo, el aviso lo dice, lo que se ve sigue
    // igual y el selector vuelve a decir cómo se leyó.
    void codificacionSinFichero() {
        const QString Copia = FTemporal.filePath(QStringLiteral("dolares.n43"));
        QVERIFY(QFile::copy(Muestra("dolares_cp850.n43"), Copia));
        Carga(Copia);
        QVERIFY(QFile::remove(Copia));
        TMensajeVisto Aviso;
        RespondeMensaje(Aviso, QMessageBox::Ok);
        F->cmbCodificacion->setCurrentIndex(1); // Windows-1252
        emit F->cmbCodificacion->activated(1);
        QTRY_VERIFY(Aviso.Visto);
        QVERIFY2(Aviso.Texto.contains(QStringLiteral("No se puede leer")), qPrintable(Aviso.Texto));
        QCOMPARE(F->cmbCodificacion->currentIndex(), 0);
        QCOMPARE(F->statNombre->text().trimmed(), QString::fromUtf8("JOSÉ MUÑOZ IBÁÑEZ"));
        QCOMPARE(F->Modelo()->NumFilas(), 25);
    }

    // Con una cuenta no hay selector; con tres, cada una con sus cifras y solo sus filas.
    void unaCuentaSinSelector() {
        Carga(Fixture("basico.n43"));
        QVERIFY(!F->cmbCuentas->isVisible());
        QVERIFY(!F->lblDiferencias->isVisible());
    }

    void tresCuentas() {
        F->resize(932, 592); // el tamaño con que se abre la ventana
        const QSize Tamano = F->size();
        Carga(Muestra("tres_cuentas.n43"));
        QVERIFY(F->cmbCuentas->isVisible());
        QCOMPARE(F->cmbCuentas->count(), 3);
        QCOMPARE(F->cmbCuentas->itemText(1),
                 QString::fromUtf8("2100.0418.0000022222 TALLERES PEÑA SL NÓMINAS (12 "
                                   "movimientos)"));
        // La ventana no crece por el selector, y su lista desplegada cabe entera.
        QCOMPARE(F->size(), Tamano);
        F->cmbCuentas->showPopup();
        QAbstractItemView* Lista = F->cmbCuentas->view();
        QTRY_VERIFY(Lista->isVisible());
        QVERIFY(Lista->viewport()->width() >= Lista->sizeHintForColumn(0));
        F->cmbCuentas->hidePopup();
        QCOMPARE(AyudaVista(F->cmbCuentas), F->cmbCuentas->itemText(0));
        // El lector de pantalla dice su rótulo y la cuenta elegida.
        QAccessibleInterface* Selector = QAccessible::queryAccessibleInterface(F->cmbCuentas);
        QCOMPARE(Selector->text(QAccessible::Value), F->cmbCuentas->itemText(0));
        const auto Rotulos = Selector->relations(QAccessible::Label);
        QCOMPARE(Rotulos.size(), 1);
        QCOMPARE(Rotulos.first().first->text(QAccessible::Name), QStringLiteral("Cuenta:"));
        QCOMPARE(F->lvEuros->model()->rowCount(), 30);
        EligeCuenta(2);
        QCOMPARE(F->statCCC->text(), QStringLiteral("2100.0418.0000033333"));
        QCOMPARE(F->statEuros->text(), QString::fromUtf8("Dólares EE. UU."));
        QCOMPARE(F->lvEuros->model()->rowCount(), 8);
        QCOMPARE(F->Modelo()->Posicion(0), 43); // las posiciones siguen las del fichero
        const TCuentaLeida* Leida = F->Extracto()->CuentaLeida(2);
        QVERIFY(Leida);
        QCOMPARE(F->statENumDebe->text().toLongLong() + F->statENumHaber->text().toLongLong(), 8);
        QVERIFY(!F->statESaldoFin->text().isEmpty());
        QVERIFY(!F->lblDiferencias->isVisible());
    }

    // Un texto del fichero con aspecto de HTML, o con blancos seguidos, se ve en la ayuda
    // emergente tal como viene, y así lo dice el lector de pantalla.
    void ayudaConTextoDelFichero_data() {
        QTest::addColumn<QString>("muestra");
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QByteArray>("cambiado"); // del mismo largo: el registro sigue valiendo
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("esperado");
        const QString Cuentas = Muestra("tres_cuentas.n43");
        QTest::newRow("nombre con marcas")
            << Cuentas << QByteArray("TALLERES") << QByteArray("<b>T</b>") << "cmbCuentas"
            << "<b>T</b> PE";
        QTest::newRow("nombre con dos blancos")
            << Cuentas << QByteArray("TALLERES") << QByteArray("TALL  ER") << "cmbCuentas"
            << "TALL  ER PE";
        QTest::newRow("cuenta de los totales con marcas")
            << Fixture("basico.n43") << QByteArray("33210004180123456789")
            << QByteArray("3321000418<b>X</b>YZ") << "lblDiferencias"
            << "(2100.0418.<b>X</b>YZ)";
    }
    void ayudaConTextoDelFichero() {
        QFETCH(QString, muestra);
        QFETCH(QByteArray, original);
        QFETCH(QByteArray, cambiado);
        QFETCH(QString, control);
        QFETCH(QString, esperado);
        QFile Origen(muestra);
        QVERIFY(Origen.open(QIODevice::ReadOnly));
        QByteArray Bytes = Origen.readAll();
        QVERIFY(Bytes.contains(original));
        Bytes.replace(original, cambiado);
        const QString Fichero = FTemporal.filePath(QStringLiteral("cambiado.n43"));
        QFile Destino(Fichero);
        QVERIFY(Destino.open(QIODevice::WriteOnly) && Destino.write(Bytes) == Bytes.size());
        Destino.close();
        Carga(Fichero);
        QWidget* Control = F->findChild<QWidget*>(control);
        QVERIFY(Control);
        if (Control == F->cmbCuentas) {
            EligeCuenta(1);
            QCOMPARE(AyudaVista(Control), F->cmbCuentas->currentText());
        }
        const QString Vista = AyudaVista(Control);
        QVERIFY2(Vista.contains(esperado), qPrintable(Vista));
        QCOMPARE(TextoAccesible(Control, QAccessible::Description), Vista);
    }

    // Ordenar una cuenta no toca las demás; al volver sigue como se dejó.
    void cadaCuentaConSuOrden() {
        Carga(Muestra("tres_cuentas.n43"));
        PulsaTitulo(ColImporteDebe);
        const QList<int> Ordenada = Posiciones();
        QVERIFY(Ordenada != QList<int>({}));
        EligeCuenta(1);
        QList<int> EnOrden;
        for (int P = 31; P <= 42; ++P)
            EnOrden << P;
        QCOMPARE(Posiciones(), EnOrden);
        PulsaTitulo(ColImporteDebe); // la primera vez, ascendente también aquí
        QList<int> Esperada = EnOrden;
        std::stable_sort(Esperada.begin(), Esperada.end(), [this](int A, int B) {
            const TModeloMovimientos* M = F->Modelo();
            const auto Debe = [M](int P) {
                const int Fila = M->BuscaPosicion(P);
                return M->EsDebe(Fila) ? M->Centimos(Fila) : 0;
            };
            return Debe(A) < Debe(B);
        });
        QCOMPARE(Posiciones(), Esperada);
        EligeCuenta(0);
        QCOMPARE(Posiciones(), Ordenada);
    }

    // En la cuenta elegida no queda elegido ningún movimiento de la anterior ni el que ocupa
    // su fila: el detalle pide elegir uno y copiar no copia nada.
    void otraCuentaSinMovimientoElegido() {
        Carga(Muestra("tres_cuentas.n43"));
        F->lvEuros->selectRow(3);
        QVERIFY(F->pnlDetalle->Texto().startsWith(QStringLiteral("Movimiento 4 del fichero")));
        EligeCuenta(1);
        QCOMPARE(F->lvEuros->selectionModel()->selectedRows(), QModelIndexList());
        QCOMPARE(F->pnlDetalle->Texto(),
                 QStringLiteral("Elija un movimiento para ver su detalle."));
        for (const char* Accion : {"actCopiar", "actCopiarImporte"}) {
            QGuiApplication::clipboard()->setText(QStringLiteral("nada"));
            F->findChild<QAction*>(Accion)->trigger();
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("nada"));
        }
    }

    // Las cuentas se pueden elegir mientras aún llegan filas, y la carga acaba entera.
    void eligeCuentaDuranteLaCarga() {
        const QString Fichero = FTemporal.filePath(QStringLiteral("cuentas.n43"));
        QVERIFY(EscribeExtracto(Fichero, {120'000, 30'000, 11}));
        F->AbreLineaOrdenes({QStringLiteral("lumbre43"), Fichero});
        QTRY_VERIFY_WITH_TIMEOUT(F->cmbCuentas->count() >= 2, 120000);
        QVERIFY(F->CargasSinTerminar() > 0);
        EligeCuenta(1);
        QCOMPARE(F->statCCC->text(), F->Extracto()->Cabecera(1).CodigoCuenta());
        QTRY_VERIFY_WITH_TIMEOUT(F->CargasSinTerminar() == 0, 600000);
        QCOMPARE(F->cmbCuentas->count(), 4);
        QCOMPARE(F->lvEuros->model()->rowCount(), 30'000);
        QCOMPARE(F->Extracto()->NumMovimientos(), 120'000);
        QVERIFY(!F->statESaldoFin->text().isEmpty());
        QVERIFY(!F->lblDiferencias->isVisible());
    }

    // Lo que no cuadra, en rojo y entero para el lector de pantalla; el aviso con todas las
    // diferencias se abre con el ratón o, tras llegar con Tab, con Intro.
    void totalesQueNoCuadran_data() {
        QTest::addColumn<bool>("conTeclado");
        QTest::newRow("con el ratón") << false;
        QTest::newRow("con el teclado") << true;
    }
    void totalesQueNoCuadran() {
        QFETCH(bool, conTeclado);
        Carga(Fixture("sin_totales.n43"));
        QVERIFY(F->lblDiferencias->isVisible());
        QVERIFY(F->lblDiferencias->text().contains(QStringLiteral("Los totales no cuadran: Falta "
                                                                  "el registro de totales")));
        QVERIFY(TextoAccesible(F->lblDiferencias, QAccessible::Description)
                    .contains(QStringLiteral("Falta el registro de totales (tipo 33)")));
        TMensajeVisto Aviso;
        RespondeMensaje(Aviso, QMessageBox::Ok);
        if (conTeclado) {
            F->cmbCodificacion->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(F->cmbCodificacion, Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), F->lblDiferencias);
            QTest::keyClick(F->lblDiferencias, Qt::Key_Return);
        } else {
            emit F->lblDiferencias->linkActivated(QStringLiteral("diferencias"));
        }
        QTRY_VERIFY(Aviso.Visto);
        QVERIFY(Aviso.Texto.contains(QStringLiteral("Falta el registro de totales")));
    }

    // Cada cuenta del selector con sus movimientos, en singular si es uno.
    void movimientosPorCuenta() {
        Carga(Fixture("dos_cuentas.n43"));
        QVERIFY2(F->cmbCuentas->itemText(0).endsWith(QStringLiteral(" (1 movimiento)")),
                 qPrintable(F->cmbCuentas->itemText(0)));
        QVERIFY2(F->cmbCuentas->itemText(1).endsWith(QStringLiteral(" (2 movimientos)")),
                 qPrintable(F->cmbCuentas->itemText(1)));
    }

    void registrosNoUsados() {
        Carga(Fixture("tipos_raros.n43"));
        QVERIFY2(F->lblAvisos->text().contains(QStringLiteral("registros no usados")),
                 qPrintable(F->lblAvisos->text()));
    }
};

int main(int argc, char** argv) {
    TAplicacion Aplicacion(argc, argv);
    Aplicacion.IniciaAplicacion();
    TPruebaExtractoVentana Prueba;
    return QTest::qExec(&Prueba, argc, argv);
}

#include "tst_extracto_ventana.moc"
