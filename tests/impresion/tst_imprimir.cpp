/*
 * Tests printing from the main window, from the click on the button to the recorded pages or a
 * real PDF. Imprime blocks while dialogs are open, so a test first loads a file, then arms timers
 * that will answer each dialog, and only then clicks. By default the window's canvas factory
 * returns a recording canvas that writes to G; the PDF tests put the real factory back and read
 * the result with the pdftotext, pdffonts and pdfinfo tools. init and cleanup renew the window,
 * the recording and the pending answers around every data row.
 */
#include "AbreGenerado.h"
#include "Aplicacion.h"
#include "Buscador.h"
#include "Datos.h"
#include "GeneradorExtractos.h"
#include "LienzoGrabado.h"
#include "Listado.h"
#include "Modales.h"
#include "ModeloMovimientos.h"
#include "Principal.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>

using TPaginas = QList<QStringList>;

namespace {

QString Fixture(const char* Nombre) {
    return QStringLiteral(FIXTURES_DIR "/") + Nombre;
}

// Written out in full and not taken from the program's own constants, so a change in the text or
// the column positions of the headers is noticed.
const QStringList Cabeceras{QStringLiteral("Ofic F.Operac F.Valor  Cpto Cpto       Importe Debe"
                                           "      Importe Haber  NºDocumen Referencia 1 "
                                           "Referencia 2"),
                            QStringLiteral("                       Comn Ppio")};

// El listado esperado de basico.n43, línea a línea, con su ruta en el título.
QStringList ListadoBasico(const QString& Ruta) {
    // If the file cannot be opened the list is empty, and the comparison in the calling test
    // fails. The last line break leaves an empty piece after split, which is removed so that it
    // does not count as a line.
    QFile Fichero(Fixture("basico.listado"));
    if (!Fichero.open(QIODevice::ReadOnly))
        return {};
    QString Texto = QString::fromUtf8(Fichero.readAll());
    Texto.replace(QStringLiteral("@FICHERO@"), Ruta);
    QStringList Lineas = Texto.split(QLatin1Char('\n'));
    if (Lineas.last().isEmpty())
        Lineas.removeLast();
    return Lineas;
}

// Como el usuario: "imprimir a fichero (PDF)" y el nombre del fichero.
void EligePdf(QPrintDialog* Dialogo, const QString& Pdf) {
    // The widgets are found by the object names they have inside Qt's own print dialog, so this
    // works with that dialog and not with a native one.
    auto* Impresoras = Dialogo->findChild<QComboBox*>(QStringLiteral("printers"));
    Impresoras->setCurrentIndex(Impresoras->findText(QStringLiteral("PDF"), Qt::MatchContains));
    Dialogo->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(Pdf);
    Dialogo->accept();
}

QString QuitaBlancosFinales(QString Linea) {
    while (Linea.endsWith(QLatin1Char(' ')))
        Linea.chop(1);
    return Linea;
}

// Las líneas con texto, sin los blancos del final.
QStringList LineasConTexto(const QStringList& Lineas) {
    // The blanks at the start of each line stay, since the margin is measured on them later.
    QStringList Con;
    for (const QString& Linea : Lineas) {
        if (!Linea.trimmed().isEmpty())
            Con << QuitaBlancosFinales(Linea);
    }
    return Con;
}

// Quita a cada línea el margen de la página: lo que lleva delante el título.
bool QuitaMargen(QStringList& Lineas) {
    // The column where the title starts is the margin for all lines; -1 stands both for an empty
    // list and for a first line without the title. With the title at column 6, six characters are
    // removed from each line.
    const qsizetype Margen = Lineas.isEmpty() ? -1 : Lineas[0].indexOf(QStringLiteral("::DIVISA"));
    if (Margen < 0)
        return false;
    for (QString& Linea : Lineas) {
        // What is cut must be blank. A line starting further left than the title would lose text
        // without anyone noticing, so it makes the function fail.
        if (!Linea.left(Margen).trimmed().isEmpty())
            return false;
        Linea.remove(0, Margen);
    }
    return true;
}

// Las páginas que saca pdftotext, con sus líneas con texto y sin el margen.
QList<QStringList> PaginasLeidas(const QString& Texto) {
    QList<QStringList> Paginas;
    // pdftotext ends each page with a form feed, so the last piece is empty and is skipped here,
    // which also means that every page kept has at least one line.
    for (const QString& Pagina : Texto.split(QLatin1Char('\f'))) {
        if (!Pagina.trimmed().isEmpty())
            Paginas << LineasConTexto(Pagina.split(QLatin1Char('\n')));
    }
    // Only the first page carries the title, so its margin is used for all of them. The following
    // pages open with the headers, whose own leading blanks must be kept.
    const qsizetype Margen =
        Paginas.isEmpty() ? -1 : Paginas[0][0].indexOf(QStringLiteral("::DIVISA"));
    for (QStringList& Pagina : Paginas) {
        for (QString& Linea : Pagina)
            Linea.remove(0, Margen);
    }
    return Paginas;
}

QString Ejecuta(const QString& Programa, const QStringList& Argumentos) {
    QProcess Proceso;
    Proceso.start(Programa, Argumentos);
    // A program that does not start, takes more than a minute or ends with an error gives an empty
    // text, and the calling tests then fail on their own checks.
    if (!Proceso.waitForFinished(60000) || Proceso.exitCode() != 0)
        return {};
    return QString::fromUtf8(Proceso.readAllStandardOutput());
}

} // namespace

// The window reaches the printer through the static TfrmPrincipal::CreaLienzo, which outlives each
// window. That is why the original is saved once, replaced in init and restored in cleanup.
class TPruebaImprimir : public QObject {
    Q_OBJECT

    QTemporaryDir FTemporal;
    std::unique_ptr<TdmDatos> FDatos;
    // Declared after FDatos, so the window is destroyed before the data module if any test leaves
    // it alive.
    std::unique_ptr<TfrmPrincipal> F;
    TfrmPrincipal::TCreaLienzo FLienzoReal;
    // The canvases hold a reference to this recording and are destroyed by the program, so the
    // results are read here once they are gone.
    TGrabacion G;
    // The factory reads it each time it creates a canvas. A test can therefore change the paper
    // length after init, even with the dialog open.
    int FUltimaLinea = 60;
    bool FDialogoVisto = false;
    // Dueño de las respuestas al diálogo de imprimir: las que sobran mueren con la prueba.
    std::unique_ptr<QObject> FRespuestas;

    void Carga(const QString& Fichero) {
        F->AbreLineaOrdenes({QStringLiteral("lumbre43"), Fichero});
        // Waits until the movements are all in, because the tests that use this print or sort
        // right away.
        QTRY_COMPARE(F->CargasSinTerminar(), 0);
    }
    // Actúa sobre el diálogo de imprimir en cuanto aparece.
    void RespondeImpresion(std::function<void(QPrintDialog*)> Accion) {
        // The click on the button does not return while the dialog is open, so the answer comes
        // from a timer that fires inside the dialog's own event loop. It has to be armed before
        // Imprime.
        auto* Reloj = new QTimer(FRespuestas.get());
        connect(Reloj, &QTimer::timeout, [this, Reloj, Accion] {
            auto* Dialogo = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!Dialogo || !Dialogo->isVisible())
                return;
            // Stopped before acting: the action may itself attend events, as sinFichero does while
            // it waits for the load, and the timer would then run it a second time.
            Reloj->stop();
            FDialogoVisto = true;
            Accion(Dialogo);
        });
        Reloj->start(10);
    }
    // Acepta el diálogo de imprimir, a un PDF.
    void AceptaImpresion(const QString& Pdf, std::function<void(QPrintDialog*)> Despues = {}) {
        RespondeImpresion([Pdf, Despues](QPrintDialog* Dialogo) {
            // EligePdf accepts the dialog, so Despues runs afterwards. What it changes in the
            // printer is no longer overwritten by the dialog's choices.
            EligePdf(Dialogo, Pdf);
            if (Despues)
                Despues(Dialogo);
        });
    }
    // The click is delivered directly, so this returns when the window has finished with its
    // dialogs and the printing. The tests look at the results on the next line.
    void Imprime() { QTest::mouseClick(F->btnImprimir, Qt::LeftButton); }
    // Un extracto de 20.000 movimientos, largo de imprimir; falso si no se pudo escribir.
    bool CargaGrande() {
        const QString Fichero = FTemporal.filePath(QStringLiteral("grande_pdf.n43"));
        TOpcionesGenerador Opciones;
        Opciones.Movimientos = 20'000;
        // The file is written by the first test that needs it and reused by the others, since the
        // folder lasts for the whole run.
        if (!QFile::exists(Fichero) && !EscribeExtracto(Fichero, Opciones))
            return false;
        Carga(Fichero);
        return true;
    }

    QString Pdf(const char* Nombre) const {
        return FTemporal.filePath(QString::fromLatin1(Nombre));
    }
    // Looks at both things: that no canvas was started and that no page was left in the recording.
    bool NadaImpreso() const { return !G.Empezado && G.Paginas.isEmpty(); }

private slots:
    void initTestCase() {
        QVERIFY(FTemporal.isValid());
        FDatos = std::make_unique<TdmDatos>();
        TfrmPrincipal::TerminaProceso = [](int) {};
        // Saved before the first init puts the recording canvas in its place.
        FLienzoReal = TfrmPrincipal::CreaLienzo;
    }

    void init() {
        // init runs before every data row, so pages, failures and flags from the previous one must
        // not remain.
        G = TGrabacion();
        FUltimaLinea = 60;
        FDialogoVisto = false;
        FRespuestas = std::make_unique<QObject>();
        // The printer is ignored. The canvas keeps the length it receives here, so a later change
        // of FUltimaLinea affects the next canvas and not this one.
        TfrmPrincipal::CreaLienzo = [this](QPrinter*) {
            return std::make_unique<TLienzoGrabado>(G, FUltimaLinea);
        };
        F = std::make_unique<TfrmPrincipal>();
        F->show();
        QVERIFY(QTest::qWaitForWindowActive(F.get()));
    }

    void cleanup() {
        // The timers go first: their functions use this object and its window, and one left
        // pending could answer a dialog of the next test.
        FRespuestas.reset();
        F.reset();
        // Some tests install another canvas, so the factory is put back here whatever the test did
        // or however it ended.
        TfrmPrincipal::CreaLienzo = FLienzoReal;
    }

    // Cortes: la línea del listado con la que empieza cada página tras la primera.
    void listado_data() {
        QTest::addColumn<int>("ultima");
        QTest::addColumn<QList<int>>("cortes");
        // The listing has 15 lines: ten of heading, three movements at 10 to 12, a blank one at 13
        // and the totals at 14.
        QTest::newRow("una página") << 60 << QList<int>{};
        QTest::newRow("dos páginas") << 11 << QList<int>{12};
        QTest::newRow("el cierre abre página") << 13 << QList<int>{14};
        QTest::newRow("el cierre en la última línea") << 14 << QList<int>{};
    }
    void listado() {
        QFETCH(int, ultima);
        QFETCH(QList<int>, cortes);
        const QString Fichero = Fixture("basico.n43");
        Carga(Fichero);
        FUltimaLinea = ultima;
        AceptaImpresion(Pdf("listado.pdf"));
        Imprime();
        const QStringList Lineas = ListadoBasico(Fichero);
        TPaginas Esperado;
        int Desde = 0;
        for (int Corte : cortes) {
            Esperado << (Esperado.isEmpty() ? QStringList() : Cabeceras) +
                            Lineas.mid(Desde, Corte - Desde);
            Desde = Corte;
        }
        Esperado << (Esperado.isEmpty() ? QStringList() : Cabeceras) + Lineas.mid(Desde);
        QCOMPARE(G.Fallos, QStringList());
        QCOMPARE(G.Paginas, Esperado);
        QVERIFY(G.Terminado);
        // The canvas notes the cursor with each line it writes, so this is its state at the last
        // one: still busy then, and back to normal once the printing ends.
        QVERIFY(G.CursorOcupado);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // Las filas salen como las ordenó el usuario con un clic en el título de una columna.
    void ordenActual_data() {
        QTest::addColumn<int>("columna");
        QTest::addColumn<QList<int>>("orden");
        // The numbers are lines of the basico.n43 listing. The three movements are 10, 11 and 12
        // in file order, and the click must rearrange them as given.
        QTest::newRow("fecha valor") << int(ColFechaValor) << QList<int>{10, 12, 11};
        QTest::newRow("importe debe") << int(ColImporteDebe) << QList<int>{11, 10, 12};
    }
    void ordenActual() {
        QFETCH(int, columna);
        QFETCH(QList<int>, orden);
        const QString Fichero = Fixture("basico.n43");
        Carga(Fichero);
        QHeaderView* Titulos = F->lvEuros->horizontalHeader();
        // The click goes to the viewport, where the section positions are measured, and a few
        // pixels inside the title to avoid its left edge.
        QTest::mouseClick(Titulos->viewport(), Qt::LeftButton, {},
                          QPoint(Titulos->sectionViewportPosition(columna) + 5, 5));
        AceptaImpresion(Pdf("orden.pdf"));
        Imprime();
        const QStringList Lineas = ListadoBasico(Fichero);
        QStringList Esperadas;
        for (int N : orden)
            Esperadas << Lineas[N];
        QCOMPARE(G.Paginas.size(), 1);
        QCOMPARE(G.Paginas[0].mid(10, 3), Esperadas);
    }

    // Con una búsqueda que esconde movimientos, imprimir pregunta si van solo los que se ven;
    // si es que sí, salen esos, en el orden de la lista, y el listado lo dice y los suma.
    void soloLoQueSeVe_data() {
        QTest::addColumn<int>("respuesta");
        QTest::addColumn<int>("clicsFechaValor");    // dos: de la más reciente a la más antigua
        QTest::addColumn<QList<int>>("movimientos"); // líneas del listado de basico.n43
        QTest::newRow("sí") << int(QMessageBox::Yes) << 0 << QList<int>{10, 12};
        // Two clicks on the same title reverse the order, so the same two movements come out the
        // other way round.
        QTest::newRow("sí, en el orden de la lista")
            << int(QMessageBox::Yes) << 2 << QList<int>{12, 10};
        QTest::newRow("no: todos") << int(QMessageBox::No) << 0 << QList<int>{10, 11, 12};
        QTest::newRow("cancelar") << int(QMessageBox::Cancel) << 0 << QList<int>{};
    }
    void soloLoQueSeVe() {
        QFETCH(int, respuesta);
        QFETCH(int, clicsFechaValor);
        QFETCH(QList<int>, movimientos);
        const QString Fichero = Fixture("basico.n43");
        Carga(Fichero);
        QHeaderView* Titulos = F->lvEuros->horizontalHeader();
        for (int Clic = 0; Clic < clicsFechaValor; ++Clic)
            QTest::mouseClick(Titulos->viewport(), Qt::LeftButton, {},
                              QPoint(Titulos->sectionViewportPosition(ColFechaValor) + 5, 5));
        QTest::keyClicks(F->edtBuscar, QStringLiteral("REF"));
        // The filter need not be applied as soon as the keys are typed. Printing before it is
        // active would not ask the question.
        QTRY_VERIFY(F->Buscador()->Activo());
        TMensajeVisto Pregunta;
        RespondeMensaje(Pregunta, QMessageBox::StandardButton(respuesta));
        if (respuesta != QMessageBox::Cancel)
            AceptaImpresion(Pdf("busqueda.pdf"));
        Imprime();
        QVERIFY(Pregunta.Visto);
        QCOMPARE(Pregunta.Titulo, QStringLiteral("Atención"));
        QCOMPARE(Pregunta.Icono, QMessageBox::Question);
        QCOMPARE(Pregunta.Texto,
                 QStringLiteral("La búsqueda muestra 2 de 3 movimientos.\n\n¿Desea imprimir solo "
                                "los movimientos que se ven? Con «No» se imprimen todos."));
        QCOMPARE(Pregunta.Botones, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (respuesta == QMessageBox::Cancel) {
            QVERIFY(!FDialogoVisto);
            QVERIFY(NadaImpreso());
            return;
        }
        const QStringList Lineas = ListadoBasico(Fichero);
        QStringList Esperadas = Lineas.mid(0, 10);
        for (int N : movimientos)
            Esperadas << Lineas[N];
        Esperadas << Lineas.mid(13);
        // Only with Yes is the listing partial: it gets the two lines in front that say so and its
        // own sum at the end. With No it must be identical to the ordinary listing.
        if (respuesta == QMessageBox::Yes)
            Esperadas =
                QStringList{QStringLiteral("Solo los movimientos que contienen «REF» (2 de 3)"),
                            QString()} +
                Esperadas +
                QStringList{
                    QStringLiteral("Movimientos impresos: 2 Suma Debe: 251,00 Suma Haber: 0,00")};
        QCOMPARE(G.Paginas, TPaginas{Esperadas});
        // La búsqueda sigue como estaba.
        QCOMPARE(F->lvEuros->model()->rowCount(), 2);
    }

    // Lo que se imprime es lo que muestra la ventana, aunque el fichero cambie después.
    void noReleeElFichero() {
        const QString Fichero = FTemporal.filePath(QStringLiteral("cambia.n43"));
        QFile::remove(Fichero);
        // QFile::copy does not overwrite, so the old file has to be removed before each copy.
        QVERIFY(QFile::copy(Fixture("basico.n43"), Fichero));
        Carga(Fichero);
        QFile::remove(Fichero);
        QVERIFY(QFile::copy(Fixture("saldos_negativos.n43"), Fichero));
        AceptaImpresion(Pdf("cambia.pdf"));
        Imprime();
        // The file now holds other movements and balances, so finding the listing of basico.n43
        // under this path proves that the data come from the window.
        QCOMPARE(G.Paginas, TPaginas{ListadoBasico(Fichero)});
    }

    // Un fichero que no es un extracto no queda abierto: imprimir pregunta por uno.
    void sinCabecera() {
        const QString Fichero = Fixture("sin_cabecera.n43");
        TMensajeVisto Aviso;
        RespondeMensaje(Aviso, QMessageBox::Ok);
        Carga(Fichero);
        // The notice about the file must be answered before arming the next one, or the same
        // message box could be taken by the wrong answer.
        QTRY_VERIFY(Aviso.Visto);
        TMensajeVisto Pregunta;
        RespondeMensaje(Pregunta, QMessageBox::No);
        Imprime();
        QTRY_VERIFY(Pregunta.Visto);
        QVERIFY(!FDialogoVisto);
        QVERIFY(NadaImpreso());
    }

    // Sin fichero elegido, la pregunta; solo se imprime si al final se elige uno.
    void sinFichero_data() {
        QTest::addColumn<int>("respuesta");
        QTest::addColumn<QString>("fichero");
        QTest::newRow("no") << int(QMessageBox::No) << QString();
        QTest::newRow("sí y cancela el fichero") << int(QMessageBox::Yes) << QString();
        QTest::newRow("sí y elige") << int(QMessageBox::Yes) << Fixture("basico.n43");
    }
    void sinFichero() {
        QFETCH(int, respuesta);
        QFETCH(QString, fichero);
        TMensajeVisto Pregunta;
        RespondeMensaje(Pregunta, QMessageBox::StandardButton(respuesta));
        // An empty name stands for leaving the file dialog without choosing. With No that dialog
        // is not expected, so nothing is armed for it.
        if (respuesta == QMessageBox::Yes)
            RespondeAbrir(fichero);
        // Se imprimen las filas que hay al cerrar el diálogo: se espera a la carga.
        RespondeImpresion([this](QPrintDialog* Dialogo) {
            // The dialog stays open while events are attended here, so the load goes on behind it
            // and all the rows are there when it is accepted.
            if (!QTest::qWaitFor([this] { return F->CargasSinTerminar() == 0; }))
                qWarning("la carga no acabó antes de imprimir");
            EligePdf(Dialogo, Pdf("sin_fichero.pdf"));
        });
        Imprime();
        QVERIFY(Pregunta.Visto);
        QCOMPARE(Pregunta.Titulo, QStringLiteral("Atención"));
        QCOMPARE(Pregunta.Icono, QMessageBox::Question);
        QCOMPARE(Pregunta.Botones, QMessageBox::Yes | QMessageBox::No);
        // Answering No and giving up in the file dialog must end the same way: without a print
        // dialog and without starting a canvas.
        if (fichero.isEmpty()) {
            QVERIFY(!FDialogoVisto);
            QVERIFY(NadaImpreso());
        } else {
            QCOMPARE(G.Paginas, TPaginas{ListadoBasico(fichero)});
        }
    }

    void cancelaImpresion() {
        Carga(Fixture("basico.n43"));
        RespondeImpresion([](QPrintDialog* Dialogo) { Dialogo->reject(); });
        Imprime();
        QVERIFY(NadaImpreso());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // Imprimir durante la carga espera, a la vista, a que acabe, y sale entero.
    void esperaALaCarga() {
        // Long enough for the 60.012 lines to fit on one page, so they can be counted without
        // subtracting repeated headers.
        FUltimaLinea = 100'000;
        QVERIFY(AbreGenerado(*F, FTemporal.filePath(QStringLiteral("durante.n43")), 60'000));
        // If the load were already over there would be nothing to wait for and the test would
        // prove nothing.
        QVERIFY(F->CargasSinTerminar() > 0);
        bool EsperaVista = false;
        QTimer Mira;
        connect(&Mira, &QTimer::timeout, [&EsperaVista] {
            auto* Espera = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            // The dialog is gone when Imprime returns, so the sighting is kept: once true it stays
            // true, whatever later ticks see.
            EsperaVista = EsperaVista ||
                          (Espera && Espera->objectName() == "dlgEsperaCarga" &&
                           Espera->labelText().contains(QStringLiteral("para imprimirlo entero")));
        });
        Mira.start(5);
        RespondeImpresion([this](QPrintDialog* Dialogo) {
            QCOMPARE(F->CargasSinTerminar(), 0); // el diálogo sale tras la carga
            EligePdf(Dialogo, Pdf("durante.pdf"));
        });
        Imprime();
        QVERIFY(EsperaVista);
        QCOMPARE(G.Paginas.size(), 1);
        const QStringList& Lineas = G.Paginas[0];
        // Ten lines of heading, one for each movement, and the blank line and totals at the end.
        QCOMPARE(Lineas.size(), 10 + 60'000 + 2);
        QVERIFY(Lineas.last().startsWith(QStringLiteral("Saldo Final: ")));
        // An amount that is missing leaves two blanks after its label. Their absence shows that
        // the totals had been read before printing.
        QVERIFY(!Lineas.last().contains(QStringLiteral("Total Debe:  ")));
    }

    // Cancelar la espera no imprime nada.
    void cancelaLaEspera() {
        const QString Fichero = FTemporal.filePath(QStringLiteral("cancela.n43"));
        TOpcionesGenerador Opciones;
        Opciones.Movimientos = 90'000;
        QVERIFY(EscribeExtracto(Fichero, Opciones));
        // Opened without Carga, which would wait for the end and leave nothing to cancel.
        F->AbreLineaOrdenes({QStringLiteral("lumbre43"), Fichero});
        RespondeModal<QProgressDialog>([](QProgressDialog* Espera) { Espera->cancel(); });
        Imprime();
        QVERIFY(!FDialogoVisto);
        QVERIFY(NadaImpreso());
        // What was cancelled is the printing. The load is given up to ten minutes to finish, so
        // that cleanup does not destroy the window in the middle of it.
        QTRY_COMPARE_WITH_TIMEOUT(F->CargasSinTerminar(), 0, 600000);
    }

    // Una carga detenida lo dice en las primeras líneas del listado.
    void listadoIncompleto() {
        TMensajeVisto Aviso;
        RespondeMensaje(Aviso, QMessageBox::Ok);
        Carga(Fixture("importe_letras.n43"));
        QTRY_VERIFY(Aviso.Visto);
        AceptaImpresion(Pdf("incompleto.pdf"));
        Imprime();
        QCOMPARE(G.Paginas.size(), 1);
        // Only the start is compared; the reason that follows the line number is left free. After
        // it come a blank line and the usual title.
        QVERIFY2(G.Paginas[0][0].startsWith(
                     QStringLiteral("LISTADO INCOMPLETO: la lectura se detuvo en la línea 4, ")),
                 qPrintable(G.Paginas[0][0]));
        QCOMPARE(G.Paginas[0][1], QString());
        QVERIFY(G.Paginas[0][2].startsWith(QStringLiteral("::DIVISA EN EUROS::")));
    }

    // El diálogo sabe cuántas páginas hay, y se imprime solo el rango elegido.
    void rangoDePaginas() {
        const QString Fichero = Fixture("basico.n43");
        Carga(Fichero);
        FUltimaLinea = 11; // dos páginas
        int Maxima = 0;
        // The maximum is read while the dialog is open, since it no longer exists when Imprime
        // returns.
        RespondeImpresion([&Maxima, this](QPrintDialog* Dialogo) {
            Maxima = Dialogo->maxPage();
            // The range button has to be marked as well: the two numbers count only when printing
            // a range is chosen.
            Dialogo->findChild<QRadioButton*>(QStringLiteral("printRange"))->setChecked(true);
            Dialogo->findChild<QSpinBox*>(QStringLiteral("from"))->setValue(2);
            Dialogo->findChild<QSpinBox*>(QStringLiteral("to"))->setValue(2);
            EligePdf(Dialogo, Pdf("rango.pdf"));
        });
        Imprime();
        QCOMPARE(Maxima, 2);
        QCOMPARE(G.Paginas, TPaginas{Cabeceras + ListadoBasico(Fichero).mid(12)});
    }

    // Con el papel elegido en el diálogo caben más líneas: si el rango empieza tras la
    // última página, se dice y no se imprime nada; si solo acaba tras ella, llega hasta ella.
    void rangoTrasLaUltima_data() {
        QTest::addColumn<int>("ultimaAntes"); // la del papel con que cuenta el diálogo
        QTest::addColumn<int>("ultimaDespues");
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("hasta");
        QTest::addColumn<QString>("aviso");
        // The dialog counts two pages of twelve lines. With the new paper the 15 lines fit on one,
        // so page 2 no longer exists.
        QTest::newRow("una página") << 11 << 60 << 2 << 2
                                    << "El listado tiene 1 página: no hay ninguna desde la "
                                       "página 2.";
        QTest::newRow("dos páginas") << 5 << 8 << 3 << 4
                                     << "El listado tiene 2 páginas: no hay ninguna desde la "
                                        "página 3.";
        QTest::newRow("empieza en la última") << 5 << 8 << 2 << 4 << QString();
    }
    void rangoTrasLaUltima() {
        QFETCH(int, ultimaAntes);
        QFETCH(int, ultimaDespues);
        QFETCH(int, desde);
        QFETCH(int, hasta);
        QFETCH(QString, aviso);
        const QString Fichero = Fixture("basico.n43");
        Carga(Fichero);
        FUltimaLinea = ultimaAntes;
        RespondeImpresion([=, this](QPrintDialog* Dialogo) {
            Dialogo->findChild<QRadioButton*>(QStringLiteral("printRange"))->setChecked(true);
            Dialogo->findChild<QSpinBox*>(QStringLiteral("from"))->setValue(desde);
            Dialogo->findChild<QSpinBox*>(QStringLiteral("to"))->setValue(hasta);
            // Changed with the dialog open and before accepting it, as when the user picks another
            // paper: the pages were counted with the old length and are printed with the new one.
            FUltimaLinea = ultimaDespues;
            EligePdf(Dialogo, Pdf("tras_la_ultima.pdf"));
        });
        TMensajeVisto Aviso;
        // No answer is armed when no notice is expected; the last row has to print without one.
        if (!aviso.isEmpty())
            RespondeMensaje(Aviso, QMessageBox::Ok);
        Imprime();
        QVERIFY(FDialogoVisto);
        if (aviso.isEmpty()) {
            QCOMPARE(G.Paginas, TPaginas{Cabeceras + ListadoBasico(Fichero).mid(9)});
            return;
        }
        QVERIFY(Aviso.Visto);
        QCOMPARE(Aviso.Titulo, QStringLiteral("Atención"));
        QCOMPARE(Aviso.Texto, aviso);
        QCOMPARE(Aviso.Icono, QMessageBox::Warning);
        QVERIFY(Aviso.CursorNormal);
        QVERIFY(NadaImpreso());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // Un listado largo dice por qué página va, y Cancelar lo detiene. Si la impresora no
    // deja retirar lo ya preparado, se dice.
    void progresoYCancelar_data() {
        QTest::addColumn<bool>("retirable");
        QTest::newRow("se retira") << true;
        QTest::newRow("la impresora no lo retira") << false;
    }
    void progresoYCancelar() {
        QFETCH(bool, retirable);
        // This is what the canvas will answer from Cancela. It is set after init, which renews the
        // whole recording.
        G.Retirable = retirable;
        const QString Fichero = FTemporal.filePath(QStringLiteral("paginas.n43"));
        TOpcionesGenerador Opciones;
        Opciones.Movimientos = 3'000;
        QVERIFY(EscribeExtracto(Fichero, Opciones));
        Carga(Fichero);
        FUltimaLinea = 11; // cientos de páginas
        // Each page change takes 5 ms, at least a second and a half over the whole listing, so
        // there is time for the progress dialog to appear and be cancelled.
        TfrmPrincipal::CreaLienzo = [this](QPrinter*) {
            return std::make_unique<TLienzoLento>(G, FUltimaLinea);
        };
        QString Texto;
        RespondeModal<QProgressDialog>([&Texto](QProgressDialog* Progreso) {
            // The text is read before cancelling, while the dialog still shows the page it was on.
            Texto = Progreso->labelText();
            Progreso->cancel();
        });
        AceptaImpresion(Pdf("paginas.pdf"));
        TMensajeVisto Aviso;
        if (!retirable)
            RespondeMensaje(Aviso, QMessageBox::Ok);
        Imprime();
        QVERIFY2(Texto.startsWith(QStringLiteral("Imprimiendo página ")), qPrintable(Texto));
        // The first page takes two movements after its ten heading lines. The other 2.998 and the
        // two closing lines make 3.000, at ten a page under the headers: 300 pages more, 301 in
        // all.
        QVERIFY2(Texto.endsWith(QStringLiteral(" de 301")), qPrintable(Texto));
        QVERIFY(G.Cancelado);
        QVERIFY(G.Paginas.size() < 301);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // The notice appears only if the printer would not withdraw the work. If it did,
        // cancelling needs no further explanation.
        QCOMPARE(Aviso.Visto, !retirable);
        if (!retirable) {
            QCOMPARE(Aviso.Texto, QStringLiteral("Impresión cancelada, pero la impresora no "
                                                 "permite retirarla: las páginas ya preparadas "
                                                 "pueden imprimirse igualmente. Si no las "
                                                 "quiere, quítelas de la cola de impresión."));
            QCOMPARE(Aviso.Icono, QMessageBox::Information);
            QVERIFY(Aviso.CursorNormal);
        }
    }

    // Un extracto soltado sobre la ventana mientras se imprime no se abre: la impresión
    // acaba entera con el que estaba a la vista.
    void soltarMientrasSeImprime() {
        // A long listing, so that events are attended while it is still being printed.
        QVERIFY(CargaGrande());
        QMimeData Datos;
        Datos.setUrls({QUrl::fromLocalFile(QStringLiteral(FIXTURES_DIR "/basico.n43"))});
        // El fichero llega en cuanto se atienden eventos, ya con la impresión en marcha.
        AceptaImpresion(Pdf("soltado.pdf"), [this, &Datos](QPrintDialog*) {
            // It cannot run until the event loop is reached again, and it is tied to the window,
            // so it is dropped if the window disappears first.
            QTimer::singleShot(0, F.get(), [this, &Datos] {
                // A drop is preceded by the entry of the drag, as with a real mouse. Both events
                // are sent directly, so the window has dealt with them when the function ends.
                QDragEnterEvent Entra(QPoint(10, 10), Qt::CopyAction, &Datos, Qt::LeftButton,
                                      Qt::NoModifier);
                QApplication::sendEvent(F.get(), &Entra);
                QDropEvent Suelta(QPointF(10, 10), Qt::CopyAction, &Datos, Qt::LeftButton,
                                  Qt::NoModifier);
                QApplication::sendEvent(F.get(), &Suelta);
            });
        });
        Imprime();
        QVERIFY(G.Terminado);
        QCOMPARE(G.Fallos, QStringList());
        QTest::qWait(50); // lo que quedara por abrir
        QVERIFY2(F->windowTitle().startsWith(QStringLiteral("grande_pdf.n43")),
                 qPrintable(F->windowTitle()));
        // basico.n43 has three movements, so 20.000 rows show that the dropped file did not
        // replace the one on view, not even after the printing.
        QCOMPARE(F->lvEuros->model()->rowCount(), 20'000);
    }

    // A un PDF, Cancelar no deja uno a medias (bien formado, sin el cierre ni nada que lo
    // diga), y el que ya había con ese nombre sigue como estaba. Imprimirlo después entero
    // lo sustituye, sin dejar ficheros de paso.
    void cancelaAPdf_data() {
        QTest::addColumn<QByteArray>("anterior"); // vacío: no había
        QTest::newRow("sin fichero anterior") << QByteArray();
        QTest::newRow("con uno anterior") << QByteArrayLiteral("%PDF-1.4 el listado de ayer\n");
    }
    void cancelaAPdf() {
        QFETCH(QByteArray, anterior);
        TfrmPrincipal::CreaLienzo = FLienzoReal;
        QVERIFY(CargaGrande());
        // A folder for each data row, named after it, so that the list of files contains nothing
        // from the other row or from other tests.
        const QString Carpeta = FTemporal.filePath(QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(Carpeta));
        const QString Salida = Carpeta + QStringLiteral("/listado.pdf");
        const auto Ficheros = [&Carpeta] {
            // Hidden files are included, because a temporary file left behind could have a name
            // starting with a dot.
            return QDir(Carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System);
        };
        if (!anterior.isEmpty()) {
            QFile Ayer(Salida);
            QVERIFY(Ayer.open(QIODevice::WriteOnly));
            QCOMPARE(Ayer.write(anterior), anterior.size());
        }
        bool Cancelado = false;
        RespondeModal<QProgressDialog>([&Cancelado](QProgressDialog* Progreso) {
            // Without this mark a printing too quick to show its progress dialog would finish
            // normally, and the cause of the later failures would not be clear.
            Cancelado = true;
            Progreso->cancel();
        });
        AceptaImpresion(Salida);
        Imprime();
        QVERIFY(Cancelado);
        if (anterior.isEmpty()) {
            QCOMPARE(Ficheros(), QStringList());
        } else {
            QCOMPARE(Ficheros(), QStringList{QStringLiteral("listado.pdf")});
            QFile Ayer(Salida);
            QVERIFY(Ayer.open(QIODevice::ReadOnly));
            QCOMPARE(Ayer.readAll(), anterior);
        }
        // The same name is used again: the cancelled printing must not leave anything that
        // prevents the complete one from replacing the file.
        AceptaImpresion(Salida);
        Imprime();
        QCOMPARE(Ficheros(), QStringList{QStringLiteral("listado.pdf")});
        // The -fixed option lays out the text as characters of one width, given in points, so the
        // columns keep their place. The final dash sends the text to standard output, where
        // Ejecuta reads it.
        const QString Texto =
            Ejecuta(QStringLiteral("pdftotext"), {"-fixed", "4.8", "-enc", "UTF-8", Salida, "-"});
        const QList<QStringList> Paginas = PaginasLeidas(Texto);
        QVERIFY2(!Paginas.isEmpty(), qPrintable(Salida));
        // The totals are the last thing printed, so finding them at the end of the last page shows
        // that the PDF reached the closing.
        QVERIFY(Paginas.last().last().startsWith(QStringLiteral("Saldo Final: ")));
    }

    // Un destino que no se puede escribir: el aviso, con el cursor normal, y nada más.
    void falloAlEmpezar() {
        TfrmPrincipal::CreaLienzo = FLienzoReal;
        Carga(Fixture("basico.n43"));
        const QString Imposible = FTemporal.filePath(QStringLiteral("no_existe/listado.pdf"));
        AceptaImpresion(Pdf("valido.pdf"), [Imposible](QPrintDialog* Dialogo) {
            // The dialog is accepted with a path that can be written, and the impossible one is
            // set in the printer afterwards. The failure thus comes when the printing starts and
            // not inside the dialog.
            Dialogo->printer()->setOutputFileName(Imposible);
        });
        TMensajeVisto Aviso;
        RespondeMensaje(Aviso, QMessageBox::Ok);
        Imprime();
        QVERIFY(FDialogoVisto);
        QVERIFY(Aviso.Visto);
        QCOMPARE(Aviso.Titulo, QStringLiteral("Atención"));
        QCOMPARE(Aviso.Texto, QStringLiteral("Imposible inicializar la impresora"));
        QCOMPARE(Aviso.Icono, QMessageBox::Critical);
        QVERIFY(Aviso.CursorNormal);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(!QFile::exists(Imposible));
        // The path first chosen in the dialog must not be used either.
        QVERIFY(!QFile::exists(Pdf("valido.pdf")));
    }

    // El PDF de verdad, leído con pdftotext: cada línea, columna a columna, como el listado.
    void pdf() {
        TfrmPrincipal::CreaLienzo = FLienzoReal;
        const QString Fichero = Fixture("basico.n43");
        Carga(Fichero);
        const QString Salida = Pdf("basico.pdf");
        AceptaImpresion(Salida);
        Imprime();
        QVERIFY(QFile::exists(Salida));
        const QString Fuentes = Ejecuta(QStringLiteral("pdffonts"), {Salida});
        // The columns line up only with a font of fixed width, so the test checks which one ended
        // up in the PDF.
        QVERIFY2(Fuentes.contains(QStringLiteral("LiberationMono")), qPrintable(Fuentes));
        const QString Texto =
            Ejecuta(QStringLiteral("pdftotext"), {"-fixed", "4.8", "-enc", "UTF-8", Salida, "-"});
        // Blank lines and trailing blanks are dropped on both sides, because the text taken from a
        // PDF does not keep them reliably. Everything else is compared character by character.
        QStringList Leidas = LineasConTexto(Texto.split(QLatin1Char('\n')));
        QVERIFY2(QuitaMargen(Leidas), qPrintable(Texto));
        QCOMPARE(Leidas, LineasConTexto(ListadoBasico(Fichero)));
    }

    void pdfVariasPaginas_data() {
        QTest::addColumn<QPageLayout::Orientation>("orientacion");
        QTest::newRow("vertical") << QPageLayout::Portrait;
        QTest::newRow("apaisado") << QPageLayout::Landscape;
    }

    // En papel de verdad, en el sentido elegido: cada página siguiente abre con las
    // cabeceras y cabe lo mismo que en la primera; ninguna fila se pierde al pie ni se
    // repite.
    void pdfVariasPaginas() {
        QFETCH(QPageLayout::Orientation, orientacion);
        TfrmPrincipal::CreaLienzo = FLienzoReal;
        const QString Fichero = FTemporal.filePath(QStringLiteral("largo.n43"));
        TOpcionesGenerador Opciones;
        Opciones.Movimientos = 250;
        QVERIFY(EscribeExtracto(Fichero, Opciones));
        Carga(Fichero);
        const QString Salida = Pdf("largo.pdf");
        AceptaImpresion(Salida, [orientacion](QPrintDialog* Dialogo) {
            // Done once the dialog is accepted, so that its own page settings do not undo the
            // orientation.
            Dialogo->printer()->setPageOrientation(orientacion);
        });
        Imprime();
        // The printer belongs to FDatos, which is shared by all the tests; a landscape left here
        // would change the pages of those that follow.
        FDatos->Impresora()->setPageOrientation(QPageLayout::Portrait);
        // After the label come the width, an "x", the height and the unit, so for "595 x 842 pts"
        // the pieces 0 and 2 are the two measures.
        const QStringList Medidas = Ejecuta(QStringLiteral("pdfinfo"), {Salida})
                                        .section(QStringLiteral("Page size:"), 1)
                                        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QVERIFY2(Medidas.size() > 3, qPrintable(Medidas.join(' ')));
        QCOMPARE(Medidas[0].toDouble() > Medidas[2].toDouble(),
                 orientacion == QPageLayout::Landscape);
        const QString Texto =
            Ejecuta(QStringLiteral("pdftotext"), {"-fixed", "4.8", "-enc", "UTF-8", Salida, "-"});
        QList<QStringList> Paginas = PaginasLeidas(Texto);
        // At least three pages are needed so that the second one is full and can be compared with
        // the first.
        QVERIFY2(Paginas.size() >= 3, qPrintable(Texto));
        QCOMPARE(Paginas.first().first(),
                 QStringLiteral("::DIVISA EN EUROS:: Fichero original: ") + Fichero);
        QVERIFY(Paginas.last().last().startsWith(QStringLiteral("Saldo Final: ")));
        // The totals are taken out once checked, so that everything left after the headers is a
        // movement.
        Paginas.last().removeLast();
        QStringList Filas;
        QList<int> FilasPorPagina;
        for (int N = 0; N < Paginas.size(); ++N) {
            const int Cabecera2 = int(Paginas[N].indexOf(Cabeceras[1]));
            // Only lines with text count here, which is why the second header is at index 5 of the
            // first page although the heading has ten lines. On the other pages it comes right
            // after the first header.
            QCOMPARE(Cabecera2, N == 0 ? 5 : 1);
            QCOMPARE(Paginas[N][Cabecera2 - 1], Cabeceras[0]);
            Filas << Paginas[N].mid(Cabecera2 + 1);
            FilasPorPagina << int(Paginas[N].size()) - Cabecera2 - 1;
        }
        QStringList Esperadas;
        for (int Fila = 0; Fila < F->Modelo()->NumFilas(); ++Fila)
            Esperadas << QuitaBlancosFinales(Listado::LineaMovimiento(*F->Modelo(), Fila));
        // All pages are joined before comparing: a row lost at the foot of one or repeated at the
        // top of the next would break the match.
        QCOMPARE(Filas, Esperadas);
        // The first page spends ten lines on its heading and the others two, so a full page has
        // room for eight movements more.
        QCOMPARE(FilasPorPagina[1], FilasPorPagina[0] + 8);
    }

    // Con el disco lleno a medio PDF, el aviso lo dice y el fichero que había con ese
    // nombre sigue como estaba: nada de un PDF cortado que parezca entero. Con sitio de
    // nuevo, la impresión siguiente lo escribe entero.
    void discoLlenoAPdf() {
        TfrmPrincipal::CreaLienzo = FLienzoReal;
        QVERIFY(CargaGrande());
        const QString Carpeta = FTemporal.filePath(QStringLiteral("disco_lleno"));
        QVERIFY(QDir().mkpath(Carpeta));
        const QString Salida = Carpeta + QStringLiteral("/listado.pdf");
        const QByteArray Anterior = QByteArrayLiteral("%PDF-1.4 el listado de ayer\n");
        QFile Ayer(Salida);
        QVERIFY(Ayer.open(QIODevice::WriteOnly) && Ayer.write(Anterior) == Anterior.size());
        // Closed so that the bytes reach the disk before the limit is set; the same object is
        // opened again later to read the file.
        Ayer.close();
        TMensajeVisto Aviso;
        RespondeMensaje(Aviso, QMessageBox::Ok);
        AceptaImpresion(Salida);
        // Ningún fichero de este proceso pasa de 64 KB mientras se imprime.
        rlimit Antes{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &Antes), 0);
        // Only the soft limit is lowered. The hard one stays as it was, which allows the process
        // to raise the soft limit again without privileges.
        const rlimit Lleno{64 * 1024, Antes.rlim_max};
        // By default this signal kills the process that goes over the limit. Ignored, the write
        // simply fails with an error, as on a full disk.
        const auto Senal = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &Lleno), 0);
        Imprime();
        // Limit and signal are put back before any check: a failed check leaves the function at
        // once, and the tests that follow would inherit the limit.
        setrlimit(RLIMIT_FSIZE, &Antes);
        std::signal(SIGXFSZ, Senal);
        QVERIFY(Aviso.Visto);
        QCOMPARE(Aviso.Icono, QMessageBox::Critical);
        QVERIFY2(Aviso.Texto.startsWith(QStringLiteral("No se ha podido escribir entero")),
                 qPrintable(Aviso.Texto));
        // Just the old file, with no temporary one beside it, hidden or not.
        QCOMPARE(QDir(Carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("listado.pdf")});
        QVERIFY(Ayer.open(QIODevice::ReadOnly));
        QCOMPARE(Ayer.readAll(), Anterior);
        Ayer.close();

        // Un aviso aquí sería un fallo: se anota y se cierra; sin aviso, nada queda esperando.
        QString AvisoTrasFallo;
        QTimer Vigia;
        // RespondeMensaje is for a notice that is expected. Here none should come, but one left
        // open would block Imprime, so this timer closes it and keeps its text for the failure
        // message.
        connect(&Vigia, &QTimer::timeout, [&AvisoTrasFallo] {
            if (auto* Caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                AvisoTrasFallo = Caja->text();
                Caja->button(QMessageBox::Ok)->click();
            }
        });
        Vigia.start(10);
        AceptaImpresion(Salida);
        Imprime();
        Vigia.stop();
        QVERIFY2(AvisoTrasFallo.isEmpty(), qPrintable(AvisoTrasFallo));
        QVERIFY(Ayer.open(QIODevice::ReadOnly));
        const QByteArray Hoy = Ayer.readAll();
        QVERIFY(Hoy.startsWith("%PDF-"));
        // A complete PDF ends with this mark, so its presence rules out a file cut short. The line
        // break that may follow it is trimmed first.
        QVERIFY(Hoy.trimmed().endsWith("%%EOF"));
    }
};

// The window needs the program's own application object, started before any test. Being declared
// first, it is also the last to be destroyed.
int main(int argc, char** argv) {
    TAplicacion Aplicacion(argc, argv);
    Aplicacion.IniciaAplicacion();
    TPruebaImprimir Prueba;
    return QTest::qExec(&Prueba, argc, argv);
}

#include "tst_imprimir.moc"
