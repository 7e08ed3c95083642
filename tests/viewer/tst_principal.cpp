/*
 * Drives the main window of an AEB43 statement viewer through real clicks and keys, then compares
 * what its labels, list and dialogs show with expected texts. Modal dialogs block the click that
 * opens them, so a test first registers a callback to answer the dialog and then clicks. Files
 * load in two stages: the header is there when the open call returns, while rows and totals arrive
 * later through the event loop, so tests poll until the load has ended. A fresh window is built
 * for each test row, while the large generated statement and the data module are shared. One test
 * launches this same executable as a child process, so that the real exit path is exercised too.
 */
#include "Aplicacion.h"
#include "Configuracion.h"
#include "Datos.h"
#include "Extracto.h"
#include "GeneradorExtractos.h"
#include "Modales.h"
#include "ModeloMovimientos.h"
#include "Preferencias.h"
#include "Principal.h"
#include "Tipos.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <memory>
#include <optional>

#include "Acerca.h"
#include "hh.h"

namespace {

// FIXTURES_DIR has to be a string literal supplied by the build, because it is joined to the slash
// at compile time.
QString Fixture(const char* Nombre) {
    return QStringLiteral(FIXTURES_DIR "/") + Nombre;
}

// A movement fills either the debit or the credit column, and the other cell holds fourteen
// blanks, not an empty string.
const QString Blancos14(14, QLatin1Char(' '));

// Lo que muestra la ventana tras cargar basico.n43.
const QStringList CabeceraBasico{"01/01/24", "31/01/24", "2100.0418.0123456789",
                                 QString::fromUtf8("COMERCIAL MUÑOZ SL        ")};
// Same order as Resumen(): opening balance, closing balance, debit count and total, credit count
// and total. The figures tie together: 12.345,67 - 251,00 + 1.000,00 = 13.094,67.
const QStringList ResumenBasico{"12.345,67", "13.094,67", "2", "251,00", "1", "1.000,00"};
// One text per column in model order. The last is the running balance after this movement:
// 12.345,67 - 125,50 = 12.220,17.
const QStringList PrimeraFilaBasico{"0418",
                                    "05/01/24",
                                    "06/01/24",
                                    "02",
                                    "123",
                                    "125,50",
                                    Blancos14,
                                    "0000001234",
                                    "REF000000001",
                                    "REFERENCIA DOS  ",
                                    "CONCEPTO COMPLEMENTARIO",
                                    "12.220,17"};

// Has to be large enough for a load to be still running when a test opens another file or closes
// the window; with a small count those tests would find the load already finished.
constexpr int MovimientosGrande = 300'000;

// Halves each size separately, and the rounding matters: for a background 890 wide and a panel 389
// wide it gives 445 - 194 = 251, whereas (890 - 389) / 2 would give 250. The window has to round
// in the same way for the comparisons to hold.
QPoint Centrado(const QWidget* Panel, const QWidget* Fondo) {
    return {Fondo->width() / 2 - Panel->width() / 2, Fondo->height() / 2 - Panel->height() / 2};
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot once per row of its _data companion,
// with init() and cleanup() around each of those calls. The helpers above the slots are ordinary
// methods, so they are not run as tests.
class TPruebaPrincipal : public QObject {
    Q_OBJECT

    QTemporaryDir FTemporal;
    // Path of the statement with MovimientosGrande movements, written once in initTestCase()
    // because generating it for each test would be slow.
    QString FGrande;
    // Lives for the whole run. It is declared before the window, so it is destroyed after it.
    std::unique_ptr<TdmDatos> FDatos;
    std::unique_ptr<TfrmPrincipal> F;
    // Exit status passed to the replaced exit hook. Empty means that the program has not tried to
    // end, which a plain int could not tell apart from status 0.
    std::optional<int> FSalida;
    // Whether loads were pending at the moment of exit. It has a meaning only once FSalida holds a
    // value, since init() resets just that one.
    bool FSalidaConCarga = false;

    // Reads the labels in the order of CabeceraBasico, so that one comparison covers the four
    // header fields.
    QStringList Cabecera() const {
        return {F->statFechaIni->text(), F->statFechaFin->text(), F->statCCC->text(),
                F->statNombre->text()};
    }
    // Reads the labels in the order of ResumenBasico. They stay empty until a load completes, so
    // compare them after waiting for it.
    QStringList Resumen() const {
        return {F->statESaldoIni->text(),  F->statESaldoFin->text(), F->statENumDebe->text(),
                F->statETotalDebe->text(), F->statENumHaber->text(), F->statETotalHaber->text()};
    }
    // The same ten labels that Cabecera() and Resumen() read; a new data label has to be added
    // here too for PantallaEnBlanco() to check it.
    QList<QLabel*> Campos() const {
        return {F->statFechaIni,  F->statFechaFin,   F->statCCC,      F->statNombre,
                F->statESaldoIni, F->statESaldoFin,  F->statENumDebe, F->statETotalDebe,
                F->statENumHaber, F->statETotalHaber};
    }
    // Asks for zero rows both in the window's own model and in the one attached to the list, so a
    // leftover in either makes it fail.
    bool PantallaEnBlanco() const {
        for (const QLabel* Campo : Campos()) {
            if (!Campo->text().isEmpty())
                return false;
        }
        return F->Modelo()->NumFilas() == 0 && F->lvEuros->model()->rowCount() == 0;
    }
    // Goes through the list's model with the display role, so the texts are the formatted ones the
    // user sees and not the stored values.
    QStringList Fila(int N) const {
        QStringList Textos;
        for (int Col = 0; Col < NumColumnas; ++Col)
            Textos << F->lvEuros->model()->index(N, Col).data().toString();
        return Textos;
    }
    // Abre Nombre con el botón y el diálogo, como el usuario.
    void Abre(const QString& Nombre) {
        // The answer is registered before the click because the click does not return until the
        // dialog has closed. An empty name cancels the dialog, which cancelaDialogo() relies on.
        RespondeAbrir(Nombre);
        QTest::mouseClick(F->btnAbrirFichero, Qt::LeftButton);
    }
    // Con la ventana activa de nuevo (tras un diálogo), el foco está en la lista.
    bool FocoEnLista() {
        // Qt reports no focus widget while none of the application's windows is active, so the
        // window must be active again before asking.
        F->activateWindow();
        if (!QTest::qWaitForWindowActive(F.get()))
            return false;
        return QApplication::focusWidget() == F->lvEuros;
    }
    // Two conditions, because they can be met at different times: after a load is abandoned for a
    // newer one, the cursor may be back to normal while the old loader is still finishing. Call it
    // inside a QTRY macro so that events keep being processed.
    bool CargaAcabada() const {
        return QApplication::overrideCursor() == nullptr && F->CargasSinTerminar() == 0;
    }

private slots:
    void initTestCase() {
        QVERIFY(FTemporal.isValid());
        FGrande = FTemporal.filePath(QStringLiteral("grande.n43"));
        TOpcionesGenerador Opciones;
        Opciones.Movimientos = MovimientosGrande;
        QVERIFY(EscribeExtracto(FGrande, Opciones));
        FDatos = std::make_unique<TdmDatos>();
        // Replaces the real end of the process, which would take the test run with it, by a note
        // of the status. The lambda reads F, so it must not run once the window has been
        // destroyed.
        TfrmPrincipal::TerminaProceso = [this](int Estado) {
            FSalida = Estado;
            // Sampled here because the loaders go on finishing after the hook returns, and a later
            // look could find none left.
            FSalidaConCarga = F->CargasSinTerminar() > 0;
        };
    }

    void init() {
        BorraConfiguracion(); // cada prueba, como la primera vez aunque se repita
        FSalida.reset();
        // Built after the settings are wiped, so that nothing saved by an earlier test can reach
        // the new window.
        F = std::make_unique<TfrmPrincipal>();
        F->show();
        // Key presses and focus checks need an active window, and activation depends on the window
        // system, so it is waited for.
        QVERIFY(QTest::qWaitForWindowActive(F.get()));
    }

    // Runs after failed rows too, so a test that stops halfway does not hand its window to the
    // next one.
    void cleanup() { F.reset(); }

    // State of the window before a file is opened: no data, the welcome image in view and the
    // fixed sizes of the design.
    void arranque() {
        QCOMPARE(F->windowTitle(), QStringLiteral("Lumbre 43 (Visor de Norma AEB43 )"));
        QCOMPARE(QApplication::applicationName(),
                 QStringLiteral("Lumbre 43 ( Visor de norma AEB43 )"));
        QVERIFY(F->isMaximized());
        QVERIFY(PantallaEnBlanco());
        QVERIFY(!F->Extracto());
        QCOMPARE(FicheroAyuda, RutaAplicacion + "LUM43.chm");
        // File names are appended straight to this path, as in the help file above, so the final
        // slash is part of its contract.
        QVERIFY(RutaAplicacion.endsWith('/'));
        QVERIFY(!F->pnlEspere->isVisible());
        QVERIFY(F->pnlimage->isVisible());
        QCOMPARE(F->pnlimage->size(), QSize(389, 113));
        QCOMPARE(F->pnlimage->pos(), Centrado(F->pnlimage, F->FondoEuros));
        QCOMPARE(F->pnlimage->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(F->lblEspere->text(),
                 QStringLiteral("Cargando Archivo.         Espere por favor....."));
        QCOMPARE(F->statEuros->text(), QStringLiteral("Euros"));
        QCOMPARE(F->statEuros->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(F->pnlCabecera->height(), 41);
        QCOMPARE(F->pnlEuros->height(), 27);
        QCOMPARE(F->pnlEInfo->height(), 28);
        // imagenCentrada() counts on this width: it subtracts the same 110 from the window to get
        // the background's width.
        QCOMPARE(F->pnlIzquierda->width(), 110);
        QCOMPARE(F->Image2->size(), QSize(110, 82));
        QVERIFY(!F->Image2->pixmap().isNull());
    }

    // The first column is the object name used to find the button, and the ampersand in the text
    // marks the letter that works with Alt.
    void botones_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("texto");
        QTest::newRow("abrir") << "btnAbrirFichero"
                               << "Abrir &Fichero";
        QTest::newRow("imprimir") << "btnImprimir"
                                  << "&Imprimir";
        QTest::newRow("acerca") << "btnAcerca"
                                << "&Acerca de...";
        QTest::newRow("salir") << "btnSalir"
                               << "&Salir";
    }
    void botones() {
        QFETCH(QString, nombre);
        QFETCH(QString, texto);
        // Finds the button by object name, so the window has to set names equal to these
        // identifiers.
        auto* Boton = F->findChild<QPushButton*>(nombre);
        QVERIFY(Boton);
        QCOMPARE(Boton->text(), texto);
        QCOMPARE(Boton->size(), QSize(102, 23));
    }

    void etiquetas_data() {
        QTest::addColumn<QString>("texto");
        for (const char* Texto : {"Fecha inicial:", "Fecha final:", "Código Cuenta",
                                  "Nombre abreviado:", "Saldo Inicial:", "Saldo Final:"})
            QTest::newRow(Texto) << QString::fromUtf8(Texto);
    }
    // Looks for the label by its visible text. If two labels shared a text, the last one found
    // would be checked.
    void etiquetas() {
        QFETCH(QString, texto);
        QLabel* Encontrada = nullptr;
        for (QLabel* Etiqueta : F->findChildren<QLabel*>()) {
            if (Etiqueta->text() == texto)
                Encontrada = Etiqueta;
        }
        QVERIFY(Encontrada);
        QCOMPARE(Encontrada->palette().color(QPalette::WindowText), QColor(0x00, 0x80, 0x80));
        // QFont::family() returns the family that was asked for, so this holds even on a system
        // that substitutes another font.
        QCOMPARE(Encontrada->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(Encontrada->font().pointSize(), 8);
    }

    // Cada campo muestra entero su valor más largo posible en la letra de verdad.
    void campos_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("mayor");
        // The amount has twelve integer digits and two decimals, fourteen digits in total, plus
        // the minus sign and the separators.
        const QString Fecha = "31/12/99", Importe = "-999.999.999.999,99";
        QTest::newRow("fecha inicial") << "statFechaIni" << Fecha;
        QTest::newRow("fecha final") << "statFechaFin" << Fecha;
        // W is about the widest letter, so the width is still enough if a proportional font stands
        // in for the fixed-pitch one. The pattern keeps the 4.4.10 grouping of a displayed account
        // number.
        QTest::newRow("cuenta") << "statCCC"
                                << "WWWW.WWWW.WWWWWWWWWW";
        // The name is shown with its padding, as in CabeceraBasico, so the field needs room for 26
        // characters.
        QTest::newRow("nombre") << "statNombre" << QString(26, QLatin1Char('W'));
        QTest::newRow("saldo inicial") << "statESaldoIni" << Importe;
        QTest::newRow("saldo final") << "statESaldoFin" << Importe;
        QTest::newRow("apuntes debe") << "statENumDebe"
                                      << "99.999";
        QTest::newRow("total debe") << "statETotalDebe" << Importe;
        QTest::newRow("apuntes haber") << "statENumHaber"
                                       << "99.999";
        QTest::newRow("total haber") << "statETotalHaber" << Importe;
    }
    void campos() {
        QFETCH(QString, nombre);
        QFETCH(QString, mayor);
        auto* Campo = F->findChild<QLabel*>(nombre);
        QVERIFY(Campo);
        QVERIFY(Campo->text().isEmpty());
        QCOMPARE(Campo->frameShadow(), QFrame::Sunken);
        // The alignment also carries vertical bits; the mask leaves them out of the comparison.
        QCOMPARE(Campo->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(Campo->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(Campo->font().styleHint(), QFont::TypeWriter);
        QCOMPARE(Campo->font().pointSize(), 8);
        // Tamaño fijo: cabe su valor más largo y no cambia con la ventana.
        const int Ancho = QFontMetrics(Campo->font()).horizontalAdvance(mayor);
        QVERIFY2(
            Campo->contentsRect().width() >= Ancho,
            qPrintable(QStringLiteral("%1 < %2").arg(Campo->contentsRect().width()).arg(Ancho)));
        // Equal minimum and maximum widths are how Qt expresses a fixed width.
        QCOMPARE(Campo->minimumWidth(), Campo->maximumWidth());
    }

    void columnas_data() {
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("alineacion");
        QTest::addColumn<int>("ancho");
        // Kept as int because the test column is int and QFETCH needs the same type that was
        // declared in addColumn.
        const int Izq = Qt::AlignLeft, Centro = Qt::AlignHCenter, Der = Qt::AlignRight;
        QTest::newRow("0") << 0 << "Oficina" << Izq << 55;
        QTest::newRow("1") << 1 << "F.Operación" << Centro << 60;
        QTest::newRow("2") << 2 << "F.Valor" << Centro << 60;
        QTest::newRow("3") << 3 << "Cpto.Común" << Centro << 70;
        QTest::newRow("4") << 4 << "Cpto.Propio" << Centro << 80;
        QTest::newRow("5") << 5 << "Importe Debe" << Der << 100;
        QTest::newRow("6") << 6 << "Importe Haber" << Der << 100;
        QTest::newRow("7") << 7 << "NºDocumento" << Centro << 75;
        QTest::newRow("8") << 8 << "Referencia 1" << Centro << 100;
        QTest::newRow("9") << 9 << "Referencia 2" << Centro << 100;
        QTest::newRow("10") << 10 << "Concepto" << Izq << 200;
        QTest::newRow("11") << 11 << "Saldo" << Der << 110;
    }
    // Checks title, alignment and width of one column per row. The design widths are lower limits,
    // since a wider title font may push a column beyond them.
    void columnas() {
        QFETCH(int, indice);
        QFETCH(QString, titulo);
        QFETCH(int, alineacion);
        QFETCH(int, ancho);
        QAbstractItemModel* Modelo = F->lvEuros->model();
        QCOMPARE(Modelo->columnCount(), int(NumColumnas));
        QCOMPARE(Modelo->headerData(indice, Qt::Horizontal).toString(), titulo);
        const auto Alineacion = Modelo->headerData(indice, Qt::Horizontal, Qt::TextAlignmentRole)
                                    .value<Qt::Alignment>();
        QCOMPARE(int(Alineacion & Qt::AlignHorizontal_Mask), alineacion);
        // El ancho de diseño, o más si el título no cabe entero en la letra de verdad.
        const int Ancho = F->lvEuros->columnWidth(indice);
        if (indice == ColConcepto)
            return; // la última se lleva lo que sobra
        QVERIFY(Ancho >= ancho);
        // The size hint is the room the header needs for its title, so a smaller width would cut
        // it.
        QVERIFY(Ancho >= F->lvEuros->horizontalHeader()->sectionSizeHint(indice));
    }

    // El contenido más ancho de cada columna cabe sin cortarse.
    void contenidoMasAncho_data() {
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("texto");
        QTest::newRow("importe debe") << int(ColImporteDebe) << "999.999.999.999,99";
        QTest::newRow("importe haber") << int(ColImporteHaber) << "999.999.999.999,99";
        // The balance is tested with a minus sign and the two amounts without it, because there
        // debit and credit are told apart by column and not by sign.
        QTest::newRow("saldo") << int(ColSaldo) << "-999.999.999.999,99";
        QTest::newRow("referencia 2") << int(ColReferencia2) << "TRANSF. RECIBIDA";
        QTest::newRow("documento") << int(ColDocumento) << "0000000000";
    }
    void contenidoMasAncho() {
        QFETCH(int, indice);
        QFETCH(QString, texto);
        // Pixels added to the text width, since a cell does not give its whole width to the text.
        const int Margenes = 8;
        QVERIFY(F->lvEuros->columnWidth(indice) >=
                QFontMetrics(F->lvEuros->font()).horizontalAdvance(texto) + Margenes);
    }

    void lista() {
        QTableView* Lista = F->lvEuros;
        QVERIFY(!Lista->verticalHeader()->isVisible());
        QVERIFY(!Lista->showGrid());
        // Sorting stays off because the balance column is a running total and would make no sense
        // with the rows in another order.
        QVERIFY(!Lista->isSortingEnabled());
        QCOMPARE(Lista->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(Lista->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(Lista->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        QCOMPARE(Lista->font().family(), QStringLiteral("Arial"));
        QCOMPARE(Lista->font().pointSize(), 8);
        QCOMPARE(Lista->palette().color(QPalette::Base), QColor(Qt::white));
        QVERIFY(Lista->horizontalHeader()->sectionsClickable());
    }

    void logo_data() {
        QTest::addColumn<bool>("conLogo");
        QTest::newRow("sin logo.png") << false;
        QTest::newRow("con logo.png") << true;
    }
    void logo() {
        QFETCH(bool, conLogo);
        // An empty folder plays the part of the program's folder, so the result does not depend on
        // whether a logo.png sits beside the test executable.
        QTemporaryDir Carpeta;
        const QString Original = RutaAplicacion;
        RutaAplicacion = Carpeta.path() + '/';
        if (conLogo) {
            QImage Logo(40, 20, QImage::Format_RGB32);
            Logo.fill(Qt::darkBlue);
            QVERIFY(Logo.save(RutaAplicacion + "logo.png"));
        }
        // A second window is needed because F was built in init(), before the path was redirected.
        TfrmPrincipal Ventana;
        // The path is global and other tests read it, so it is put back at once. This works as
        // long as the window reads the logo in its constructor.
        RutaAplicacion = Original;
        Ventana.show();
        QCOMPARE(Ventana.image1->pixmap().isNull(), !conLogo);
        // The unusual 40x20 size shows that the picture came from this file and was not scaled
        // when stored.
        if (conLogo)
            QCOMPARE(Ventana.image1->pixmap().size(), QSize(40, 20));
        QVERIFY(Ventana.pnlimage->isVisible());
        QCOMPARE(Ventana.pnlimage->pos(), Centrado(Ventana.pnlimage, Ventana.FondoEuros));
    }

    // The sizes mix odd and even numbers to exercise the rounding in Centrado(): a window 1401
    // wide leaves a background of 1291, and 645 - 194 puts the panel at 451.
    void imagenCentrada_data() {
        QTest::addColumn<QSize>("tamano");
        QTest::newRow("1000x700") << QSize(1000, 700);
        QTest::newRow("1401x903") << QSize(1401, 903);
        QTest::newRow("1100x640") << QSize(1100, 640);
    }
    void imagenCentrada() {
        QFETCH(QSize, tamano);
        // The window starts maximized, and a maximized window would not keep the requested size.
        F->showNormal();
        F->resize(tamano);
        // The window system may apply the size later, so the size, the layout and the image
        // position are each polled.
        QTRY_COMPARE(F->size(), tamano);
        QTRY_COMPARE(F->FondoEuros->width(), tamano.width() - 110);
        QTRY_COMPARE(F->pnlimage->pos(), Centrado(F->pnlimage, F->FondoEuros));
    }

    // La vez siguiente, el diálogo empieza en la carpeta del último extracto abierto, y
    // escribir una carpeta con Intro no deja la lista de sugerencias encima.
    void abreEnLaUltimaCarpeta() {
        Abre(Fixture("basico.n43"));
        QTRY_VERIFY(CargaAcabada());
        QString Carpeta;
        bool SugerenciasOcultas = false;
        // The lambda runs while the click below is still blocked in the dialog, so capturing these
        // local variables by reference is valid.
        RespondeModal<QFileDialog>([&](QFileDialog* Dialogo) {
            Carpeta = Dialogo->directory().absolutePath();
            // The object name Qt gives to the name box in its own file dialog. A native dialog
            // would have no such child.
            auto* Nombre = Dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QTest::keyClicks(Nombre, FTemporal.path());
            // With a folder typed in the box, Return moves into it instead of accepting, so the
            // dialog is expected to stay open.
            QTest::keyClick(Nombre, Qt::Key_Return);
            const auto Ocultas = [Dialogo] {
                for (QCompleter* Sugerencias : Dialogo->findChildren<QCompleter*>()) {
                    if (Sugerencias->popup()->isVisible())
                        return false;
                }
                return true;
            };
            QTest::qWait(300); // lo que tarda en leerse la carpeta
            // Being visible is part of the condition because a dialog that had closed would have
            // no suggestions showing either, and the test would pass for the wrong reason.
            SugerenciasOcultas = Ocultas() && Dialogo->isVisible();
            // Without this the dialog would stay open and the click that launched it would not
            // return.
            Dialogo->reject();
        });
        QTest::mouseClick(F->btnAbrirFichero, Qt::LeftButton);
        QCOMPARE(Carpeta, QFileInfo(Fixture("basico.n43")).absolutePath());
        QVERIFY(SugerenciasOcultas);
    }

    void abreFichero() {
        Preferencias::GuardaUltimaCarpeta(QString()); // como la primera vez
        QString Titulo, Carpeta;
        QStringList Filtros;
        // Starts as true so that the check below fails if the callback does not run.
        bool Nativo = true;
        RespondeModal<QFileDialog>([&](QFileDialog* Dialogo) {
            Titulo = Dialogo->windowTitle();
            Carpeta = Dialogo->directory().absolutePath() + '/';
            Filtros = Dialogo->nameFilters();
            Nativo = !Dialogo->testOption(QFileDialog::DontUseNativeDialog);
            EligeEnDialogo(Dialogo, Fixture("basico.n43"));
        });
        QTest::mouseClick(F->btnAbrirFichero, Qt::LeftButton);
        // La cabecera se ve al volver del botón; las filas llegan después.
        QCOMPARE(Cabecera(), CabeceraBasico);
        QCOMPARE(Titulo, QStringLiteral("Escoger fichero de Movimientos"));
        // La carpeta personal (o sus Documentos), no la del programa.
        const QString Documentos =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(Carpeta, (QDir(Documentos).exists() ? Documentos : QDir::homePath()) + '/');
        QCOMPARE(Filtros, (QStringList{"Extractos AEB43 (*.n43 *.N43 *.aeb43 *.c43 *.q43 *.txt)",
                                       "Todos (*)"}));
        QVERIFY(!Nativo);
        QVERIFY(F->Extracto());
        QCOMPARE(F->Extracto()->Nombre(), Fixture("basico.n43"));
        QVERIFY(!F->pnlimage->isVisible());
        QVERIFY(!F->pnlEspere->isVisible());
        QTRY_VERIFY(CargaAcabada());
        QCOMPARE(F->lvEuros->model()->rowCount(), 3);
        QCOMPARE(Fila(0), PrimeraFilaBasico);
        QCOMPARE(Resumen(), ResumenBasico);
        QVERIFY(FocoEnLista());
    }

    // Tras abrir un fichero, la primera flecha abajo lleva a la primera fila, aunque antes
    // se anduviera por otro: ningún movimiento se salta.
    void flechaTrasAbrir_data() {
        QTest::addColumn<bool>("otroAntes");
        QTest::newRow("primer fichero") << false;
        QTest::newRow("tras andar por otro") << true;
    }
    // Opens a file, with or without having moved through another one first, and checks that the
    // first Down key lands on row 0.
    void flechaTrasAbrir() {
        QFETCH(bool, otroAntes);
        if (otroAntes) {
            Abre(Fixture("basico.n43"));
            QTRY_VERIFY(CargaAcabada());
            QVERIFY(FocoEnLista());
            // With no current row, the three presses lead to rows 0, 1 and 2, which leaves the old
            // position at the end of the list before the second file is opened.
            for (int N = 0; N < 3; ++N)
                QTest::keyClick(F->lvEuros, Qt::Key_Down);
            QCOMPARE(F->lvEuros->currentIndex().row(), 2);
        }
        Abre(Fixture("basico.n43"));
        QTRY_VERIFY(CargaAcabada());
        QVERIFY(FocoEnLista());
        QTest::keyClick(F->lvEuros, Qt::Key_Down);
        QCOMPARE(F->lvEuros->currentIndex().row(), 0);
        // The selection has to follow the current row and leave nothing selected from the previous
        // file.
        QCOMPARE(F->lvEuros->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(F->lvEuros->selectionModel()->selectedRows().at(0).row(), 0);
    }

    // Opening a file again must replace its data: the second load ends with 3 rows, not 6, and
    // with the totals unchanged.
    void mismoFicheroDosVeces() {
        Abre(Fixture("basico.n43"));
        QTRY_VERIFY(CargaAcabada());
        QList<QStringList> Primera;
        for (int N = 0; N < 3; ++N)
            Primera << Fila(N);
        const QStringList PrimerResumen = Resumen();
        Abre(Fixture("basico.n43"));
        QTRY_VERIFY(CargaAcabada());
        QCOMPARE(F->lvEuros->model()->rowCount(), 3);
        for (int N = 0; N < 3; ++N)
            QCOMPARE(Fila(N), Primera[N]);
        QCOMPARE(Resumen(), PrimerResumen);
        QCOMPARE(Cabecera(), CabeceraBasico);
    }

    void cabeceraSinMovimientos() {
        Abre(Fixture("ventana_sin_movimientos.n43"));
        QCOMPARE(Cabecera(), CabeceraBasico);
        QTRY_VERIFY(CargaAcabada());
        QCOMPARE(F->lvEuros->model()->rowCount(), 0);
        // A complete statement without movements shows zeros, with the closing balance equal to
        // the opening one. Blank fields are kept for a load that did not finish, as in
        // cargaDetenida().
        QCOMPARE(Resumen(), (QStringList{"12.345,67", "12.345,67", "0", "0,00", "0", "0,00"}));
        QVERIFY(FocoEnLista());
    }

    void cancelaDialogo_data() {
        QTest::addColumn<bool>("conFichero");
        QTest::newRow("sin fichero abierto") << false;
        QTest::newRow("con un fichero ya cargado") << true;
    }
    // Cancelling has to leave data, rows and cursor as they were, whether or not a file was open.
    void cancelaDialogo() {
        QFETCH(bool, conFichero);
        if (conFichero) {
            Abre(Fixture("basico.n43"));
            QTRY_VERIFY(CargaAcabada());
        }
        const QStringList Antes = Cabecera() + Resumen();
        const int Filas = F->lvEuros->model()->rowCount();
        Abre(QString());
        // Holds in both rows: the welcome image goes away once the dialog has been shown, even if
        // no file is chosen.
        QVERIFY(!F->pnlimage->isVisible());
        QCOMPARE(F->Extracto() != nullptr, conFichero);
        QCOMPARE(Cabecera() + Resumen(), Antes);
        QCOMPARE(F->lvEuros->model()->rowCount(), Filas);
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // An empty file name stands for cancelling the dialog, so answering yes does not by itself
    // mean that a file ends up loaded.
    void preguntaFicheroAbierto_data() {
        QTest::addColumn<bool>("respondeSi");
        QTest::addColumn<QString>("eligeEnDialogo");
        QTest::addColumn<bool>("cargado");
        QTest::newRow("No") << false << QString() << false;
        QTest::newRow("Sí y elige un fichero") << true << Fixture("basico.n43") << true;
        QTest::newRow("Sí y cancela el diálogo") << true << QString() << false;
    }
    void preguntaFicheroAbierto() {
        QFETCH(bool, respondeSi);
        QFETCH(QString, eligeEnDialogo);
        QFETCH(bool, cargado);
        TMensajeVisto Pregunta;
        bool DialogoVisto = false;
        // Copies the box's properties before pressing a button, because the box belongs to the
        // window's code and may not outlive the answer.
        RespondeModal<QMessageBox>([&](QMessageBox* Caja) {
            Pregunta.Visto = true;
            Pregunta.Titulo = Caja->windowTitle();
            Pregunta.Texto = Caja->text();
            Pregunta.Icono = Caja->icon();
            Pregunta.Botones = Caja->standardButtons();
            if (respondeSi)
                RespondeModal<QFileDialog>([&](QFileDialog* Dialogo) {
                    DialogoVisto = true;
                    EligeEnDialogo(Dialogo, eligeEnDialogo);
                });
            // Pressed last: it closes the question and lets the window go on to the file dialog,
            // whose answer must already be registered by then.
            Caja->button(respondeSi ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        // Con el fichero elegido sigue la impresión: aquí se cancela.
        if (cargado)
            RespondeModal<QPrintDialog>([](QPrintDialog* Dialogo) { Dialogo->reject(); });
        // The whole chain of question, file dialog and print dialog happens inside this one click,
        // so its answers are prepared beforehand.
        QTest::mouseClick(F->btnImprimir, Qt::LeftButton);
        QVERIFY(Pregunta.Visto);
        QCOMPARE(Pregunta.Titulo, QStringLiteral("Atención"));
        QCOMPARE(Pregunta.Texto, QStringLiteral("Debe abrir un fichero antes de realizar esta "
                                                "operación. ¿Desea realizar la apertura de un "
                                                "fichero?"));
        QCOMPARE(Pregunta.Icono, QMessageBox::Question);
        QCOMPARE(Pregunta.Botones, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(DialogoVisto, respondeSi);
        QCOMPARE(F->Extracto() != nullptr, cargado);
        QTRY_VERIFY(CargaAcabada());
        QCOMPARE(F->lvEuros->model()->rowCount(), cargado ? 3 : 0);
    }

    void conFicheroNoPregunta() {
        Abre(Fixture("basico.n43"));
        QTRY_VERIFY(CargaAcabada());
        // Lo primero que aparece es el diálogo de imprimir, no la pregunta.
        QString Primero;
        // Asking for the base class QDialog catches whichever dialog comes first, a message box
        // included, and the class name then tells which one it was.
        RespondeModal<QDialog>([&Primero](QDialog* Dialogo) {
            Primero = QString::fromLatin1(Dialogo->metaObject()->className());
            Dialogo->reject();
        });
        QTest::mouseClick(F->btnImprimir, Qt::LeftButton);
        QCOMPARE(Primero, QStringLiteral("QPrintDialog"));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QTest::qWait(50); // ningún aviso pendiente tras volver del botón
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // The second column is a fragment of the warning that separates files that cannot be read from
    // those that can be read but are not statements.
    void ficheroNoValido_data() {
        QTest::addColumn<QString>("fichero");
        QTest::addColumn<QString>("motivo");
        const QString NoSeLee = QStringLiteral("No se puede leer");
        const QString NoEsExtracto = QStringLiteral("no es un extracto en norma AEB43");
        QTest::newRow("no existe") << Fixture("no_existe.n43") << NoSeLee;
        QTest::newRow("una carpeta") << QStringLiteral(FIXTURES_DIR) << NoSeLee;
        QTest::newRow("vacío") << Fixture("vacio.n43") << NoEsExtracto;
        QTest::newRow("sin registro 11") << Fixture("sin_cabecera.n43") << NoEsExtracto;
        QTest::newRow("texto cualquiera") << Fixture("ventana_texto.txt") << NoEsExtracto;
    }
    void ficheroNoValido() {
        QFETCH(QString, fichero);
        QFETCH(QString, motivo);
        TMensajeVisto Aviso;
        RespondeMensaje(Aviso, QMessageBox::Ok);
        // The list mimics the process arguments, so the program name comes first and the file
        // second.
        F->AbreLineaOrdenes({"lumbre43", fichero});
        QTRY_VERIFY(Aviso.Visto);
        QCOMPARE(Aviso.Titulo, QStringLiteral("Atención"));
        QVERIFY2(Aviso.Texto.contains(fichero), qPrintable(Aviso.Texto));
        QVERIFY2(Aviso.Texto.contains(motivo), qPrintable(Aviso.Texto));
        // The wait cursor has to be gone while the warning is on screen, not just after it is
        // answered.
        QVERIFY(Aviso.CursorNormal);
        QVERIFY(PantallaEnBlanco());
        QVERIFY(!F->Extracto());
        QCOMPARE(F->CargasSinTerminar(), 0);
        QVERIFY(!F->pnlEspere->isVisible());
    }

    // Un fichero que no es un extracto no borra el que estaba a la vista.
    void ficheroNoValidoConservaElExtracto() {
        Abre(Fixture("basico.n43"));
        QTRY_VERIFY(CargaAcabada());
        TMensajeVisto Aviso;
        RespondeMensaje(Aviso, QMessageBox::Ok);
        // The new file is rejected before the window drops the old statement, so the header,
        // totals and rows checked below are still those of basico.n43.
        F->AbreLineaOrdenes({"lumbre43", Fixture("imagen.n43")});
        QTRY_VERIFY(Aviso.Visto);
        QVERIFY2(Aviso.Texto.contains(QStringLiteral("no es un extracto")),
                 qPrintable(Aviso.Texto));
        QVERIFY(Aviso.CursorNormal);
        QCOMPARE(Cabecera(), CabeceraBasico);
        QCOMPARE(Resumen(), ResumenBasico);
        QCOMPARE(Fila(0), PrimeraFilaBasico);
        QCOMPARE(F->Extracto()->Nombre(), Fixture("basico.n43"));
    }

    // A file with a good header and a bad amount further on: the movements read before the error
    // stay in the list, and the warning says where it stopped and what is missing.
    void cargaDetenida() {
        TMensajeVisto Aviso;
        RespondeMensaje(Aviso, QMessageBox::Ok);
        Abre(Fixture("importe_letras.n43"));
        QCOMPARE(Cabecera(), CabeceraBasico);
        QTRY_VERIFY(Aviso.Visto);
        QCOMPARE(Aviso.Titulo, QStringLiteral("Atención"));
        QCOMPARE(Aviso.Icono, QMessageBox::Warning);
        QVERIFY(Aviso.CursorNormal);
        QVERIFY2(Aviso.Texto.contains(Fixture("importe_letras.n43")), qPrintable(Aviso.Texto));
        QVERIFY2(Aviso.Texto.contains(QStringLiteral("línea 4,")), qPrintable(Aviso.Texto));
        QVERIFY2(Aviso.Texto.contains(QStringLiteral("importe")), qPrintable(Aviso.Texto));
        QVERIFY2(Aviso.Texto.contains(QStringLiteral("movimientos anteriores")),
                 qPrintable(Aviso.Texto));
        QVERIFY2(Aviso.Texto.contains(QStringLiteral("faltan los saldos y los totales")),
                 qPrintable(Aviso.Texto));
        QCOMPARE(F->lvEuros->model()->rowCount(), 1);
        // Compares the columns before ColConcepto and leaves out the concept and the balance.
        QCOMPARE(Fila(0).mid(0, ColConcepto), PrimeraFilaBasico.mid(0, ColConcepto));
        // Six empty texts and not zeros: the load did not reach the end, so there are no totals to
        // show.
        QCOMPARE(Resumen(), QStringList(6, QString()));
        QVERIFY(FocoEnLista());
    }

    // Un nombre que no es UTF-8 llega con "�" en lugar de sus bytes: el aviso lo dice.
    void nombreNoUtf8() {
        TMensajeVisto Aviso;
        RespondeMensaje(Aviso, QMessageBox::Ok);
        // U+FFFD is what a decoder leaves in place of bytes that are not valid. No file with this
        // name is created, so opening it fails and the warning has to add the reason.
        F->AbreLineaOrdenes({QStringLiteral("lumbre43"),
                             FTemporal.filePath(QStringLiteral("extracto_\uFFFD.n43"))});
        QTRY_VERIFY(Aviso.Visto);
        QVERIFY2(Aviso.Texto.contains(QStringLiteral("su nombre no es UTF-8 válido")),
                 qPrintable(Aviso.Texto));
    }

    // Lo que trae el fichero sale tal cual en el aviso, sin pintarse como HTML.
    void avisoEnTextoLlano() {
        QFile Basico(Fixture("basico.n43"));
        QVERIFY(Basico.open(QIODevice::ReadOnly));
        QList<QByteArray> Lineas = Basico.readAll().split('\n');
        // Overwrites the amount of the fourth line. The new text is also 14 bytes long (4 + 4 + 5
        // + 1), so the fields after it keep their positions and the amount is the one that fails.
        Lineas[3].replace(28, 14, "<h1>HOLA</h1>0");
        const QString Fichero = FTemporal.filePath(QStringLiteral("html.n43"));
        QFile Html(Fichero);
        QVERIFY(Html.open(QIODevice::WriteOnly));
        Html.write(Lineas.join('\n'));
        // Closed before the window opens the file, so that the buffered data is already on disk.
        Html.close();
        TMensajeVisto Aviso;
        RespondeMensaje(Aviso, QMessageBox::Ok);
        Abre(Fichero);
        QTRY_VERIFY(Aviso.Visto);
        // The tags have to appear literally in the quoted value; the format check below makes sure
        // that the box does not interpret them either.
        QVERIFY2(Aviso.Texto.contains(QStringLiteral("'<h1>HOLA</h1>0'")), qPrintable(Aviso.Texto));
        QCOMPARE(Aviso.Formato, Qt::PlainText);
    }

    void segundoFicheroAbandonaElPrimero() {
        Abre(FGrande);
        // Waiting for a first row proves that the loader is really working when the second file is
        // opened.
        QTRY_VERIFY(F->Modelo()->NumFilas() > 0);
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        Abre(Fixture("basico.n43"));
        QCOMPARE(Cabecera(), CabeceraBasico);
        // Waits for the cursor alone, because the abandoned loader may still be finishing at this
        // point and the totals must already be right.
        QTRY_VERIFY(QApplication::overrideCursor() == nullptr);
        QCOMPARE(Resumen(), ResumenBasico);
        // Cuando también el primer cargador ha acabado, no ha dejado ni una fila.
        QTRY_COMPARE(F->CargasSinTerminar(), 0);
        // Checked again once both loaders have ended: a late batch from the first one would show
        // up here as more than 3 rows.
        QCOMPARE(F->Modelo()->NumFilas(), 3);
        QCOMPARE(Fila(0), PrimeraFilaBasico);
        QCOMPARE(Resumen(), ResumenBasico);
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // La espera acaba con la última carga, no con la abandonada, y con un solo nivel de cursor.
    void esperaHastaLaUltimaCarga() {
        Abre(FGrande);
        QTRY_VERIFY(F->Modelo()->NumFilas() > 0);
        Abre(FGrande);
        // A count of one means that the abandoned loader has ended and the second is still at
        // work, the moment at which a wrongly restored cursor would be noticed.
        QTRY_COMPARE(F->CargasSinTerminar(), 1);
        QVERIFY(F->Modelo()->NumFilas() < MovimientosGrande); // la segunda sigue en marcha
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // The default wait of the QTRY macros is five seconds, which may be too short for 300.000
        // movements.
        QTRY_VERIFY_WITH_TIMEOUT(CargaAcabada(), 120'000);
        QCOMPARE(F->Extracto()->NumMovimientos(), MovimientosGrande);
        // The list is compared with the first model of the statement and not with the total number
        // of movements.
        QCOMPARE(F->lvEuros->model()->rowCount(), F->Extracto()->Modelo(0)->NumFilas());
        QVERIFY(!F->statESaldoFin->text().isEmpty());
    }

    // With nothing loading, the button has to end the program with status 0 and no pending loads.
    void salir() {
        QTest::mouseClick(F->btnSalir, Qt::LeftButton);
        QCOMPARE(FSalida, std::optional<int>(0));
        QVERIFY(!FSalidaConCarga);
    }

    void cierraDuranteLaCarga() {
        Abre(FGrande);
        QTRY_VERIFY(F->Modelo()->NumFilas() > 0);
        // The replaced hook returns instead of ending the process, so the window is still there to
        // be examined after closing.
        F->close();
        QCOMPARE(FSalida, std::optional<int>(0));
        QVERIFY(FSalidaConCarga);
        // El cargador deja de leer en cuanto se cierra: no llega al final del fichero.
        QTRY_COMPARE(F->CargasSinTerminar(), 0);
        // Fewer rows than the file holds shows that the loader stopped early instead of running to
        // the end.
        QVERIFY(F->Modelo()->NumFilas() < MovimientosGrande);
    }

    // El programa de verdad: cerrar con la carga en marcha acaba el proceso con estado 0.
    void cierraDuranteLaCargaAcabaElProceso() {
        QProcess Hijo;
        // Starts this same executable with the switch that main() recognises, so the child keeps
        // the real exit function that initTestCase() replaces here.
        Hijo.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--cierra-en-carga"), FGrande});
        QVERIFY(Hijo.waitForFinished(60'000));
        const QByteArray Salida = Hijo.readAllStandardOutput();
        const QByteArray Errores = Hijo.readAllStandardError();
        // A crash would also end the child, so the way it ended is checked before its code.
        QCOMPARE(Hijo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(Hijo.exitCode(), 0);
        QVERIFY2(Salida.contains("cerrando con 1 carga en marcha"), Salida.constData());
        // These words would betray an abrupt end: std::terminate, or Qt's complaint about a thread
        // object destroyed while still running.
        QVERIFY2(!Errores.contains("terminate") && !Errores.contains("Destroyed"),
                 Errores.constData());
    }

    // A file is opened when exactly one is given. With two, neither is opened and the window stays
    // as at start-up.
    void lineaDeOrdenes_data() {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<bool>("abre");
        QTest::newRow("sin argumentos") << QStringList{"lumbre43"} << false;
        QTest::newRow("un extracto") << QStringList{"lumbre43", Fixture("basico.n43")} << true;
        QTest::newRow("ruta relativa")
            << QStringList{"lumbre43", QDir::current().relativeFilePath(Fixture("basico.n43"))}
            << true;
        QTest::newRow("dos argumentos")
            << QStringList{"lumbre43", Fixture("basico.n43"), Fixture("basico.n43")} << false;
    }
    void lineaDeOrdenes() {
        QFETCH(QStringList, argumentos);
        QFETCH(bool, abre);
        F->AbreLineaOrdenes(argumentos);
        QCOMPARE(F->Extracto() != nullptr, abre);
        QCOMPARE(F->pnlimage->isVisible(), !abre);
        QTRY_VERIFY(CargaAcabada());
        if (!abre) {
            QVERIFY(PantallaEnBlanco());
            return;
        }
        // Also covers the relative path: whatever form was given, the statement keeps the absolute
        // one.
        QCOMPARE(F->Extracto()->Nombre(), QFileInfo(Fixture("basico.n43")).absoluteFilePath());
        QCOMPARE(Cabecera(), CabeceraBasico);
        QCOMPARE(F->lvEuros->model()->rowCount(), 3);
        QCOMPARE(Resumen(), ResumenBasico);
        QVERIFY(FocoEnLista());
    }

    void acercaDeYAyuda() {
        bool Visto = false;
        RespondeModal<TAcercaF>([&](TAcercaF* Dialogo) {
            Visto = true;
            // Escape closes the box, which lets the blocked click return.
            QTest::keyClick(Dialogo, Qt::Key_Escape);
        });
        QTest::mouseClick(F->btnAcerca, Qt::LeftButton);
        QVERIFY(Visto);
        // The help has no variable here, so it is recognised as the visible top-level window that
        // is not the main one.
        QWidget* Ayuda = nullptr;
        for (QWidget* Ventana : QApplication::topLevelWidgets()) {
            if (Ventana->isVisible() && Ventana != F.get())
                Ayuda = Ventana;
        }
        QVERIFY(Ayuda);
        // cleanup() destroys just the main window, so the help has to be closed here or it would
        // stay open during later tests.
        HtmlHelpW(nullptr, QString(), HH_CLOSE_ALL, 0);
    }
};

// Hijo de cierraDuranteLaCargaAcabaElProceso: abre el extracto y cierra la ventana
// en cuanto llega la primera fila, con la salida de verdad.
static int CierraEnCarga(int argc, char** argv) {
    TAplicacion Aplicacion(argc, argv);
    Aplicacion.IniciaAplicacion();
    TfrmPrincipal Ventana;
    TdmDatos Datos;
    Ventana.show();
    // The path comes in the system's 8-bit encoding, and the fixed first element takes the place
    // of the program name.
    Ventana.AbreLineaOrdenes({QStringLiteral("lumbre43"), QString::fromLocal8Bit(argv[2])});
    QTimer Reloj;
    // Polls from the event loop because the rows arrive through it. Until the first one is there
    // the timer does nothing and tries again.
    QObject::connect(&Reloj, &QTimer::timeout, [&] {
        if (Ventana.Modelo()->NumFilas() == 0)
            return;
        // Printed before closing because the process is expected to end inside close(). Output to
        // a pipe is buffered, so the parent sees it only if the exit flushes it.
        std::printf("cerrando con %d carga en marcha\n", Ventana.CargasSinTerminar());
        Ventana.close();
    });
    Reloj.start(1);
    Aplicacion.exec();
    // A code other than 0 lets the parent tell a return to this point from the expected exit
    // during close().
    return 3; // no debería volver al bucle de mensajes
}

int main(int argc, char** argv) {
    // Handled before Qt Test sees the arguments, since it would reject a switch it does not know.
    if (argc == 3 && qstrcmp(argv[1], "--cierra-en-carga") == 0)
        return CierraEnCarga(argc, argv);
    TAplicacion Aplicacion(argc, argv);
    Aplicacion.IniciaAplicacion();
    // Created after the application because its tests build windows, and destroyed before it for
    // the same reason.
    TPruebaPrincipal Prueba;
    return QTest::qExec(&Prueba, argc, argv);
}

#include "tst_principal.moc"
