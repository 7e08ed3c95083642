// El gráfico del saldo: solo y en la ventana, manejado como lo haría el usuario.

#include "Aplicacion.h"
#include "Buscador.h"
#include "Conversiones.h"
#include "Datos.h"
#include "Extracto.h"
#include "ExtractoLeido.h"
#include "GeneradorExtractos.h"
#include "GraficoSaldo.h"
#include "Modales.h"
#include "ModeloMovimientos.h"
#include "Principal.h"
#include "SeguidorSaldo.h"
#include "SerieSaldo.h"
#include "Tipos.h"

#include <QAbstractAxis>
#include <QAccessible>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <csignal>
#include <sys/resource.h>

// Drives the balance chart in two settings: first as a lone widget fed an extract or a growing
// model, then inside the main window through its button, shortcuts, search box and list. QTest
// runs the private slots in declaration order, initTestCase first, and repeats a test once per row
// of the slot that shares its name plus _data. Expected values are either literal texts or the
// result of a separate TSeguidorSaldo that reads the same rows in one go. The tests share one
// temporary folder and the global regional settings, so each writes under file names of its own.
class TPruebaGraficoSaldo : public QObject {
    Q_OBJECT
private slots:
    // Resets the global regional settings after main has started the application, because later
    // tests compare amounts and dates such as "13.220,17" and "10/01/24" letter by letter.
    void initTestCase();
    void PulsarUnPuntoLoElige();
    void ResumenSeleccionableYConNombre();
    void GuardaPngYPdf();
    void GuardarMalNoPierdeNada_data();
    void GuardarMalNoPierdeNada();
    void PreguntaAntesDeReemplazar_data();
    void PreguntaAntesDeReemplazar();
    void OtraDivisaEnElEje();
    void SinNingunaFechaNoLaInventa();
    void SigueLasFilasQueLlegan();
    void OcultoEsperaAMostrarse();
    void PulsarUnPuntoVuelveALaLista();
    void PulsarUnPuntoConBusqueda_data();
    void PulsarUnPuntoConBusqueda();
    void LaListaVuelveComoEstaba();
    void ExactoAlAcabarLaCarga();
    void SueltaLaSerieDelExtractoCerrado();

private:
    // Created with the test object and deleted with it, contents included. It outlives the
    // individual tests, so a file left by one is still there for the next.
    QTemporaryDir FCarpeta;
};

void TPruebaGraficoSaldo::initTestCase() {
    ConfiguracionRegional = TConfiguracionRegional();
    QVERIFY(FCarpeta.isValid());
}

void TPruebaGraficoSaldo::PulsarUnPuntoLoElige() {
    auto Extracto = LeeExtractoEntero(QFINDTESTDATA("../fixtures/basico.n43"));
    QVERIFY(Extracto);
    TGraficoSaldo Grafico;
    Grafico.resize(900, 600);
    Grafico.show();
    Grafico.Muestra(Extracto.get(), 0);
    // The click below needs real coordinates, and these are only settled once the window has been
    // exposed and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&Grafico));
    // The opening balance comes first and counts as a point, so four points mean three movements.
    QCOMPARE(Grafico.PuntosDibujados().size(), size_t(4));
    QSignalSpy Elegidos(&Grafico, &TGraficoSaldo::PuntoElegido);
    const TPuntoSaldo Tercero = Grafico.PuntosDibujados()[2];
    // The click goes to the viewport, not to the view, since that is the widget that receives
    // mouse events in a scroll area. LugarDePunto has to answer in the same coordinates.
    QTest::mouseClick(Grafico.vwSaldo->viewport(), Qt::LeftButton, {},
                      Grafico.LugarDePunto(Tercero));
    QCOMPARE(Elegidos.size(), 1);
    // Index 2 among the drawn points is the second movement, because index 0 is the opening
    // balance. The signal carries that same 2.
    QCOMPARE(Elegidos.front().front().toInt(), 2);
    QCOMPARE(Grafico.DescribePunto(Tercero),
             QStringLiteral("10/01/24\nSaldo: 13.220,17\nEMPRESA SÁNCHEZ"));
    // Con el ratón encima, el globo lo dice.
    QTest::mouseMove(Grafico.vwSaldo->viewport(), Grafico.LugarDePunto(Tercero));
    // The tooltip appears through the event loop some time after the move, so the text is polled
    // instead of compared once.
    QTRY_COMPARE(QToolTip::text(), Grafico.DescribePunto(Tercero));
    // El saldo inicial no es un movimiento: no se elige nada.
    QTest::mouseClick(Grafico.vwSaldo->viewport(), Qt::LeftButton, {},
                      Grafico.LugarDePunto(Grafico.PuntosDibujados().front()));
    // The count is still the 1 of the earlier click, which shows that this second click emitted
    // nothing.
    QCOMPARE(Elegidos.size(), 1);
}

// The undated movements still count towards the balance: the final figure includes them, and the
// summary says how many there are instead of dropping them silently.
void TPruebaGraficoSaldo::ResumenSeleccionableYConNombre() {
    auto Extracto = LeeExtractoEntero(QFINDTESTDATA("../fixtures/orden_fechas_no_validas.n43"));
    QVERIFY(Extracto);
    TGraficoSaldo Grafico;
    Grafico.show();
    Grafico.Muestra(Extracto.get(), 0);
    QCOMPARE(Grafico.lblResumen->text(),
             QStringLiteral("Saldo mínimo: 11.718,17 el 01/01/23 · máximo: 12.345,67 el 01/01/24 · "
                            "final: 11.718,17 (3 movimientos sin fecha válida)"));
    QVERIFY(Grafico.lblResumen->textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY(Grafico.lblResumen->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    // The interface can be null when the widget offers no accessibility, so it is checked before
    // use. A screen reader gets the fixed name from it and, as description, the same text that is
    // on screen.
    QAccessibleInterface* Accesible = QAccessible::queryAccessibleInterface(Grafico.lblResumen);
    QVERIFY(Accesible);
    QCOMPARE(Accesible->text(QAccessible::Name), QStringLiteral("Resumen del saldo"));
    QCOMPARE(Accesible->text(QAccessible::Description), Grafico.lblResumen->text());
}

void TPruebaGraficoSaldo::GuardaPngYPdf() {
    auto Extracto = LeeExtractoEntero(QStringLiteral(SAMPLES_DIR "/ejemplo.n43"));
    QVERIFY(Extracto);
    TGraficoSaldo Grafico;
    Grafico.resize(800, 600);
    Grafico.show();
    Grafico.Muestra(Extracto.get(), 0);
    const QString Png = FCarpeta.filePath(QStringLiteral("saldo.png"));
    // Guarda gets nothing but the path, so the extension alone decides between an image and a PDF.
    QVERIFY(Grafico.Guarda(Png));
    QImage Imagen(Png);
    QVERIFY(!Imagen.isNull());
    QCOMPARE(Imagen.width(), Grafico.vwSaldo->width());
    const QString Pdf = FCarpeta.filePath(QStringLiteral("saldo.pdf"));
    QVERIFY(Grafico.Guarda(Pdf));
    QFile Fichero(Pdf);
    QVERIFY(Fichero.open(QIODevice::ReadOnly));
    // Every PDF starts with these five bytes, so a PNG saved under a .pdf name would fail here.
    QVERIFY(Fichero.read(5) == "%PDF-");
    // The folder "no" does not exist. Guarda must report that with false and not create it.
    QVERIFY(!Grafico.Guarda(FCarpeta.filePath(QStringLiteral("no/existe.png"))));
}

namespace {

// Guarda sin que ningún fichero de este proceso pueda pasar de 1 KB: el disco se llena a
// medio escribir.
bool GuardaConDiscoLleno(TGraficoSaldo& Grafico, const QString& Fichero) {
    rlimit Antes{};
    // Returning true here makes the caller's check for a failed save fail. If the limit cannot be
    // read, the test does not pass without having tried anything.
    if (getrlimit(RLIMIT_FSIZE, &Antes) != 0)
        return true;
    // Only the soft limit drops to 1024 bytes. The hard one is kept, because an unprivileged
    // process could not raise it again afterwards.
    const rlimit Lleno{1024, Antes.rlim_max};
    // Going over the limit raises SIGXFSZ, which by default kills the process. Ignored, it lets
    // the write fail with an error that Guarda can notice. It must be in place before the limit is
    // lowered.
    const auto Senal = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &Lleno);
    const bool Guardado = Grafico.Guarda(Fichero);
    // The limit applies to the whole process, so it is lifted right after the save and before the
    // signal handler is restored. In the opposite order there would be a moment when a long write
    // could end the program.
    setrlimit(RLIMIT_FSIZE, &Antes);
    std::signal(SIGXFSZ, Senal);
    return Guardado;
}

} // namespace

// Si no se puede escribir entero, Guarda lo dice y no queda nada a medias: el fichero que
// había sigue como estaba. En un enlace a /dev/full se escribe en el dispositivo, que
// sigue siéndolo.
void TPruebaGraficoSaldo::GuardarMalNoPierdeNada_data() {
    // Two formats by two kinds of failure give four rows. The row name also becomes a folder name
    // in the test, so it must be unique and contain no slash.
    QTest::addColumn<QString>("Nombre");
    QTest::addColumn<bool>("DiscoLleno");
    for (const char* Tipo : {"png", "pdf"}) {
        QTest::addRow("%s, dispositivo lleno", Tipo)
            << QStringLiteral("lleno.%1").arg(Tipo) << false;
        QTest::addRow("%s, disco lleno", Tipo) << QStringLiteral("ayer.%1").arg(Tipo) << true;
    }
}

void TPruebaGraficoSaldo::GuardarMalNoPierdeNada() {
    QFETCH(QString, Nombre);
    QFETCH(bool, DiscoLleno);
    auto Extracto = LeeExtractoEntero(QStringLiteral(SAMPLES_DIR "/ejemplo.n43"));
    QVERIFY(Extracto);
    TGraficoSaldo Grafico;
    Grafico.resize(800, 600);
    Grafico.show();
    Grafico.Muestra(Extracto.get(), 0);
    // A folder per row lets the listing below show exactly what this save left behind, without
    // files from other rows.
    const QString Carpeta = FCarpeta.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(Carpeta));
    const QString Fichero = Carpeta + u'/' + Nombre;
    const QByteArray Anterior = QByteArrayLiteral("el gráfico de ayer\n");
    // Both branches prepare the target before any limit is set. The local QFile closes at the end
    // of its block, so yesterday's content is on disk when Guarda starts.
    if (DiscoLleno) {
        QFile Ayer(Fichero);
        QVERIFY(Ayer.open(QIODevice::WriteOnly) && Ayer.write(Anterior) == Anterior.size());
    } else {
        // Writing to /dev/full always fails for lack of space, however little is written, so no
        // limit is needed in this case.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), Fichero));
    }
    const bool Guardado =
        DiscoLleno ? GuardaConDiscoLleno(Grafico, Fichero) : Grafico.Guarda(Fichero);
    QVERIFY(!Guardado);
    // Hidden entries are listed as well, so a forgotten temporary file whose name starts with a
    // dot would be caught. The only name allowed is the target itself.
    QCOMPARE(QDir(Carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                     QDir::NoDotAndDotDot),
             QStringList{Nombre});
    if (DiscoLleno) {
        QFile Ayer(Fichero);
        QVERIFY(Ayer.open(QIODevice::ReadOnly));
        QCOMPARE(Ayer.readAll(), Anterior);
    } else {
        // Saving to a temporary file and renaming it over the target would replace the link with
        // an ordinary file, so the link must still point to the device.
        QCOMPARE(QFileInfo(Fichero).symLinkTarget(), QStringLiteral("/dev/full"));
        // With enough rights, a rename onto the resolved path would turn the device itself into a
        // regular file, which would affect the whole system.
        QVERIFY(!QFileInfo(QStringLiteral("/dev/full")).isFile());
    }
}

// El nombre escrito sin terminación: si con ella ya existe, se pregunta antes de
// reemplazarlo, y con un no queda como estaba.
void TPruebaGraficoSaldo::PreguntaAntesDeReemplazar_data() {
    QTest::addColumn<int>("respuesta");
    QTest::newRow("no") << int(QMessageBox::No);
    QTest::newRow("sí") << int(QMessageBox::Yes);
}

void TPruebaGraficoSaldo::PreguntaAntesDeReemplazar() {
    QFETCH(int, respuesta);
    auto Extracto = LeeExtractoEntero(QStringLiteral(SAMPLES_DIR "/ejemplo.n43"));
    QVERIFY(Extracto);
    TGraficoSaldo Grafico;
    Grafico.show();
    Grafico.Muestra(Extracto.get(), 0);
    // The answer's number goes into the name so that the two rows do not share a file: No gives
    // existente65536.png and Yes gives existente16384.png.
    const QString Nombre = FCarpeta.filePath(QStringLiteral("existente%1").arg(respuesta));
    QFile Existente(Nombre + ".png");
    QVERIFY(Existente.open(QIODevice::WriteOnly) && Existente.write("DATOS VALIOSOS") > 0);
    // Closing flushes the text to disk before the save dialog opens and the chart may replace the
    // file.
    Existente.close();
    // Both answers are prepared before the click, because the dialogs open and close inside
    // click() and the test gets no turn until it returns.
    RespondeModal<QFileDialog>([&Nombre](QFileDialog* Dialogo) {
        Dialogo->selectNameFilter(QStringLiteral("Imagen PNG (*.png)"));
        // "fileNameEdit" is the object name of the name box in Qt's own file dialog. A native
        // dialog would have no such child. The name is typed without .png, so the extension has to
        // come from the chosen filter.
        Dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(Nombre);
        // QFileDialog declares accept as protected, while in QDialog it is public. The call is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog*>(Dialogo)->accept();
    });
    TMensajeVisto Pregunta; // tras el diálogo de guardar
    RespondeMensaje(Pregunta, QMessageBox::StandardButton(respuesta));
    Grafico.btnGuardarGrafico->click();
    QVERIFY(Pregunta.Visto);
    // The question must name the file with its extension added. Asking about the name as typed
    // would refer to a file that does not exist.
    QVERIFY2(Pregunta.Texto.contains(QStringLiteral("existente%1.png» ya existe").arg(respuesta)),
             qPrintable(Pregunta.Texto));
    QFile Leido(Nombre + ".png");
    QVERIFY(Leido.open(QIODevice::ReadOnly));
    // The old content is plain text and does not load as an image, so a valid QImage proves that
    // the file was really replaced.
    if (respuesta == QMessageBox::Yes)
        QVERIFY(!QImage(Nombre + ".png").isNull());
    else
        QCOMPARE(Leido.readAll(), QByteArray("DATOS VALIOSOS"));
}

void TPruebaGraficoSaldo::OtraDivisaEnElEje() {
    auto Extracto = LeeExtractoEntero(QStringLiteral(SAMPLES_DIR "/dolares_cp850.n43"));
    QVERIFY(Extracto);
    TGraficoSaldo Grafico;
    Grafico.show();
    Grafico.Muestra(Extracto.get(), 0);
    const QList<QAbstractAxis*> Ejes = Grafico.vwSaldo->chart()->axes(Qt::Vertical);
    // There must be exactly one vertical axis, also so that front() below has something to return.
    QCOMPARE(Ejes.size(), 1);
    QVERIFY2(Ejes.front()->titleText().contains(QStringLiteral("Dólares")),
             qPrintable(Ejes.front()->titleText()));
}

// Sin ninguna fecha válida, ni en la cabecera ni en los movimientos, el gráfico no se
// inventa una: el globo dice "Sin fecha" y el eje no rotula ninguna.
void TPruebaGraficoSaldo::SinNingunaFechaNoLaInventa() {
    // One movement has zeros as its operation date and the other has blanks, so both forms of a
    // missing date are covered. The header dates are zeros too.
    const QString Fichero = FCarpeta.filePath(QStringLiteral("sin_fechas.n43"));
    QFile Extracto43(Fichero);
    QVERIFY(Extracto43.open(QIODevice::WriteOnly));
    Extracto43.write(
        "112100041801234567890000000000002000000012345679783SIN FECHAS                   \r\n"
        "22    0418000000000000021231000000000012550000001234REF         P               \r\n"
        "22    0418      000000021232000000000100000000001235REF         Q               \r\n"
        "3321000418012345678900001000000000012550000100000000010000200000001243312978    \r\n"
        "88999999999999999999000005                                                      \r\n");
    // The write is buffered. Without closing, the reader could find an incomplete file.
    Extracto43.close();
    auto Extracto = LeeExtractoEntero(Fichero);
    QVERIFY(Extracto);
    TGraficoSaldo Grafico;
    Grafico.resize(800, 600);
    Grafico.show();
    Grafico.Muestra(Extracto.get(), 0);
    // Movements without a date still make points: the opening balance plus two. The balance goes
    // 12.345,67 − 12,55 + 100,00 = 12.433,12, the figure expected for the last point.
    QCOMPARE(Grafico.Serie()->Puntos().size(), size_t(3));
    QCOMPARE(Grafico.DescribePunto(Grafico.PuntosDibujados().back()),
             QStringLiteral("Sin fecha\nSaldo: 12.433,12\nQ"));
    QCOMPARE(Grafico.DescribePunto(Grafico.PuntosDibujados().front()),
             QStringLiteral("Sin fecha\nSaldo: 12.345,67\nSaldo inicial"));
    const QList<QAbstractAxis*> Ejes = Grafico.vwSaldo->chart()->axes(Qt::Horizontal);
    QCOMPARE(Ejes.size(), 1);
    QVERIFY(!Ejes.front()->labelsVisible());
    QCOMPARE(Ejes.front()->titleText(), QStringLiteral("Fecha de operación: ninguna válida"));
}

// Las filas añadidas al modelo se dibujan en cuanto se anuncian, sin que nadie lo pida.
void TPruebaGraficoSaldo::SigueLasFilasQueLlegan() {
    auto Extracto = LeeExtractoEntero(QStringLiteral(SAMPLES_DIR "/ejemplo.n43"));
    QVERIFY(Extracto);
    TModeloMovimientos Modelo;
    // Declared after the model, the chart is destroyed before it, so it never outlives the rows it
    // follows.
    TGraficoSaldo Grafico;
    Grafico.show();
    Grafico.MuestraModelo(Extracto->Cabecera(0), &Modelo);
    // With an empty model there is already one point, the opening balance taken from the header.
    QCOMPARE(Grafico.Serie()->Puntos().size(), size_t(1));
    for (int Fila = 0; Fila < 20; ++Fila)
        Modelo.AnadeFila(Extracto->Modelo(0)->Movimiento(Fila));
    Modelo.AnunciaFilas();
    // Twenty rows plus the opening balance make 21. It is polled because the chart takes in
    // announced rows after a delay, not inside AnunciaFilas.
    QTRY_COMPARE(Grafico.Serie()->Puntos().size(), size_t(21));
    for (int Fila = 20; Fila < Extracto->Modelo(0)->NumFilas(); ++Fila)
        Modelo.AnadeFila(Extracto->Modelo(0)->Movimiento(Fila));
    Modelo.AnunciaFilas();
    // The reference reads the complete model in one pass. The chart, fed in two batches, must end
    // with identical points, so no row is lost or counted twice where the batches meet.
    TSeguidorSaldo Completo(Extracto->Cabecera(0), Extracto->Modelo(0));
    Completo.LeeFilasNuevas();
    QTRY_COMPARE(Grafico.lblResumen->text(), Completo.Serie().Resumen());
    QCOMPARE(Grafico.Serie()->Puntos(), Completo.Serie().Puntos());
}

// Oculto no lee ni dibuja las filas que llegan; al volver a mostrarse, el de todas.
void TPruebaGraficoSaldo::OcultoEsperaAMostrarse() {
    auto Extracto = LeeExtractoEntero(QStringLiteral(SAMPLES_DIR "/ejemplo.n43"));
    QVERIFY(Extracto);
    TModeloMovimientos Modelo;
    TGraficoSaldo Grafico;
    Grafico.show();
    Grafico.MuestraModelo(Extracto->Cabecera(0), &Modelo);
    // A copy, not a reference: with a reference, the later comparison would check the vector
    // against itself.
    const std::vector<TPuntoSaldo> Antes = Grafico.PuntosDibujados();
    Grafico.hide();
    for (int Fila = 0; Fila < Extracto->Modelo(0)->NumFilas(); ++Fila)
        Modelo.AnadeFila(Extracto->Modelo(0)->Movimiento(Fila));
    Modelo.AnunciaFilas();
    QTest::qWait(3 * TGraficoSaldo::MilisegundosEntreDibujos); // lo que tardaría en redibujar
    // Even an explicit request must be put off while hidden. The series stays at its single
    // opening point and the drawing does not change.
    Grafico.Actualiza(); // como al llegar el resumen del extracto
    QCOMPARE(Grafico.Serie()->Puntos().size(), size_t(1));
    QCOMPARE(Grafico.PuntosDibujados(), Antes);
    Grafico.show();
    TSeguidorSaldo Completo(Extracto->Cabecera(0), Extracto->Modelo(0));
    Completo.LeeFilasNuevas();
    // Compared at once, without polling: show() itself has to bring the chart up to date before
    // returning.
    QCOMPARE(Grafico.Serie()->Puntos(), Completo.Serie().Puntos());
    // The series keeps every point, but what is drawn is its reduction for
    // TGraficoSaldo::Columnas, so the two are compared separately.
    QCOMPARE(Grafico.PuntosDibujados(), Completo.Serie().Reducida(TGraficoSaldo::Columnas));
    QCOMPARE(Grafico.lblResumen->text(), Completo.Serie().Resumen());
}

namespace {

// La ventana con un extracto abierto y leído entero.
std::unique_ptr<TfrmPrincipal> VentanaCon(const QString& Fichero) {
    auto Ventana = std::make_unique<TfrmPrincipal>();
    Ventana->show();
    // Shortcuts such as Alt+G only work in the active window, so being visible is not enough.
    if (!QTest::qWaitForWindowActive(Ventana.get()))
        return nullptr;
    Ventana->AbreLineaOrdenes({QStringLiteral("lumbre43"), Fichero});
    if (!QTest::qWaitFor([&] { return Ventana->CargasSinTerminar() == 0; }, 20000))
        return nullptr;
    return Ventana;
}

// Gives −1 both with nothing selected and with several rows selected. The row is the one in the
// view; while a search filters the list it must go through FilaOrigen before it is used on the
// model.
int FilaElegida(const TfrmPrincipal& Ventana) {
    const QModelIndexList Filas = Ventana.lvEuros->selectionModel()->selectedRows();
    return Filas.size() == 1 ? Filas.front().row() : -1;
}

} // namespace

// Alt+G muestra el gráfico; pulsar un punto vuelve a la lista con su movimiento elegido y
// arriba del todo.
void TPruebaGraficoSaldo::PulsarUnPuntoVuelveALaLista() {
    auto Ventana = VentanaCon(QStringLiteral(SAMPLES_DIR "/ejemplo.n43"));
    QVERIFY(Ventana);
    // La tecla pulsa el botón con un momento de animación.
    QTest::keyClick(Ventana->windowHandle(), Qt::Key_G, Qt::AltModifier);
    QTRY_VERIFY(Ventana->grfSaldo->isVisible());
    QVERIFY(!Ventana->lvEuros->isVisible());
    // The button's text changes with the view, and its shortcut with it: Alt+G leads to the chart
    // and Alt+L back to the list.
    QCOMPARE(Ventana->btnGrafico->text(), QStringLiteral("&Lista"));
    QCOMPARE(Ventana->grfSaldo->lblResumen->text(),
             QStringLiteral("Saldo mínimo: -112.347,44 el 29/06/24 · máximo: 15.234,67 el "
                            "01/06/24 · final: -112.347,44"));
    // Copied before the click, because it is still needed for comparison after the chart has been
    // hidden.
    const TPuntoSaldo Punto = Ventana->grfSaldo->PuntosDibujados()[12];
    QTest::mouseClick(Ventana->grfSaldo->vwSaldo->viewport(), Qt::LeftButton, {},
                      Ventana->grfSaldo->LugarDePunto(Punto));
    QVERIFY(Ventana->lvEuros->isVisible());
    QVERIFY(!Ventana->grfSaldo->isVisible());
    QCOMPARE(Ventana->btnGrafico->text(), QStringLiteral("&Gráfico"));
    const int Fila = FilaElegida(*Ventana);
    QVERIFY(Fila >= 0);
    // Compared by position and not by row number, since sorting changes the row of a movement but
    // not its position.
    QCOMPARE(Ventana->Modelo()->Posicion(Fila), Punto.Posicion);
    // rowAt(0) is the row at the top edge of the viewport, so this checks the scrolling as well as
    // the selection.
    QCOMPARE(Ventana->lvEuros->rowAt(0), Fila);
}

// Con la búsqueda activa, el punto pulsado se elige en la lista filtrada si se ve en ella;
// si la búsqueda lo esconde, se vacía y se elige en la lista entera. Nunca otra fila.
void TPruebaGraficoSaldo::PulsarUnPuntoConBusqueda_data() {
    QTest::addColumn<QString>("busqueda");
    QTest::addColumn<int>("posicion"); // del movimiento del punto que se pulsa
    QTest::addColumn<bool>("seVe");
    QTest::newRow("se ve en la lista filtrada") << "agua" << 11 << true; // RECIBO AGUA
    QTest::newRow("la búsqueda lo esconde") << "agua" << 12 << false;    // TALÓN
}

void TPruebaGraficoSaldo::PulsarUnPuntoConBusqueda() {
    QFETCH(QString, busqueda);
    QFETCH(int, posicion);
    QFETCH(bool, seVe);
    auto Ventana = VentanaCon(QStringLiteral(SAMPLES_DIR "/ejemplo.n43"));
    QVERIFY(Ventana);
    // Una lista corta, para que subir la fila arriba se note también con la búsqueda.
    Ventana->showNormal();
    Ventana->resize(1000, 450);
    // The window system may apply the new size later, and the scrolling check depends on the list
    // really being short.
    QTRY_COMPARE(Ventana->size(), QSize(1000, 450));
    QTest::keyClicks(Ventana->edtBuscar, busqueda);
    // The search does not have to start with the last key, so the test waits for it before
    // counting rows.
    QTRY_VERIFY(Ventana->Buscador()->Activo());
    const int Filtradas = Ventana->lvEuros->model()->rowCount();
    QVERIFY(Filtradas < Ventana->Modelo()->NumFilas());
    // Selects a different row beforehand, so that a click that left the selection alone would be
    // noticed.
    Ventana->lvEuros->selectRow(Filtradas - 1); // otra fila elegida antes
    QTest::mouseClick(Ventana->btnGrafico, Qt::LeftButton);
    QVERIFY(Ventana->grfSaldo->isVisible());
    const std::vector<TPuntoSaldo>& Puntos = Ventana->grfSaldo->PuntosDibujados();
    const auto Punto = std::find_if(Puntos.begin(), Puntos.end(), [posicion](const TPuntoSaldo& P) {
        return P.Posicion == posicion;
    });
    QVERIFY(Punto != Puntos.end());
    // Checks the premise of the row before clicking: FilaVista is negative when the search hides
    // the movement. If the sample changed, the test would fail here and not further on for a
    // confusing reason.
    QCOMPARE(Ventana->Buscador()->FilaVista(Ventana->Modelo()->BuscaPosicion(posicion)) >= 0, seVe);
    QTest::mouseClick(Ventana->grfSaldo->vwSaldo->viewport(), Qt::LeftButton, {},
                      Ventana->grfSaldo->LugarDePunto(*Punto));
    QVERIFY(Ventana->lvEuros->isVisible());
    // Either everything about the search survives (state, text, filter label and row count) or
    // everything is cleared together. A half-cleared search would show in one of these checks.
    QCOMPARE(Ventana->Buscador()->Activo(), seVe);
    QCOMPARE(Ventana->edtBuscar->text(), seVe ? busqueda : QString());
    QCOMPARE(Ventana->lblFiltro->isVisible(), seVe);
    QCOMPARE(Ventana->lvEuros->model()->rowCount(),
             seVe ? Filtradas : Ventana->Modelo()->NumFilas());
    const int Fila = FilaElegida(*Ventana);
    // Strictly above zero: row 0 is at the top without any scrolling, so the last check would
    // prove nothing with it.
    QVERIFY(Fila > 0);
    // The view's row is translated to the model's before asking for the position. This also holds
    // once the search has been cleared.
    QCOMPARE(Ventana->Modelo()->Posicion(Ventana->Buscador()->FilaOrigen(Fila)), posicion);
    QCOMPARE(Ventana->lvEuros->rowAt(0), Fila);
}

// Ida y vuelta por el gráfico: la lista sigue ordenada igual y con la misma fila elegida.
void TPruebaGraficoSaldo::LaListaVuelveComoEstaba() {
    auto Ventana = VentanaCon(QStringLiteral(SAMPLES_DIR "/ejemplo.n43"));
    QVERIFY(Ventana);
    QHeaderView* Titulos = Ventana->lvEuros->horizontalHeader();
    // Clicking five pixels inside the title sorts by that column. It is done before selecting, so
    // row 7 is the seventh after the first in the sorted list.
    QTest::mouseClick(Titulos->viewport(), Qt::LeftButton, {},
                      QPoint(Titulos->sectionViewportPosition(ColImporteDebe) + 5, 5));
    Ventana->lvEuros->selectRow(7);
    // Sorting reorders the model itself, so reading the positions row by row captures the order
    // shown.
    QList<int> Orden;
    for (int Fila = 0; Fila < Ventana->Modelo()->NumFilas(); ++Fila)
        Orden << Ventana->Modelo()->Posicion(Fila);
    QTest::mouseClick(Ventana->btnGrafico, Qt::LeftButton);
    QVERIFY(Ventana->grfSaldo->isVisible());
    QTest::keyClick(Ventana->windowHandle(), Qt::Key_L, Qt::AltModifier);
    QTRY_VERIFY(Ventana->lvEuros->isVisible());
    QVERIFY(!Ventana->grfSaldo->isVisible());
    QList<int> Despues;
    for (int Fila = 0; Fila < Ventana->Modelo()->NumFilas(); ++Fila)
        Despues << Ventana->Modelo()->Posicion(Fila);
    QCOMPARE(Despues, Orden);
    QCOMPARE(FilaElegida(*Ventana), 7);
    // The arrow in the header must match the order too, or the next click on the title would start
    // from the wrong state.
    QCOMPARE(Titulos->sortIndicatorSection(), int(ColImporteDebe));
}

// Mostrado en plena carga de un extracto grande, al acabar es el de todas las filas.
void TPruebaGraficoSaldo::ExactoAlAcabarLaCarga() {
    const QString Fichero = FCarpeta.filePath(QStringLiteral("grande.n43"));
    TOpcionesGenerador Opciones;
    // Enough movements for the chart to be opened while rows are still arriving, which is why this
    // test does not use VentanaCon, as that waits for the load to end.
    Opciones.Movimientos = 60'000;
    QVERIFY(EscribeExtracto(Fichero, Opciones));
    TfrmPrincipal Ventana;
    Ventana.show();
    QVERIFY(QTest::qWaitForWindowActive(&Ventana));
    Ventana.AbreLineaOrdenes({QStringLiteral("lumbre43"), Fichero});
    // Clicked straight after asking for the file, with no wait in between, so that the chart
    // starts out on a partial model.
    QTest::mouseClick(Ventana.btnGrafico, Qt::LeftButton);
    QVERIFY(Ventana.grfSaldo->isVisible());
    // Up to ten minutes, for slow machines; normally the wait ends as soon as no load is pending.
    QTRY_COMPARE_WITH_TIMEOUT(Ventana.CargasSinTerminar(), 0, 600000);
    QCOMPARE(Ventana.Modelo()->NumFilas(), 60'000);
    TSeguidorSaldo Completo(Ventana.Extracto()->Cabecera(0), Ventana.Modelo());
    Completo.LeeFilasNuevas();
    // 60,000 movements plus the opening balance. There is no polling here: once no loads are
    // pending, the chart must already be complete, with no redraw still to come.
    QCOMPARE(Ventana.grfSaldo->Serie()->Puntos().size(), size_t(60'001));
    QCOMPARE(Ventana.grfSaldo->lblResumen->text(), Completo.Serie().Resumen());
    QCOMPARE(Ventana.grfSaldo->PuntosDibujados(),
             Completo.Serie().Reducida(TGraficoSaldo::Columnas));
}

// Abrir otro extracto con el gráfico oculto suelta la serie del cerrado; al volver a
// mostrarlo es la del abierto.
void TPruebaGraficoSaldo::SueltaLaSerieDelExtractoCerrado() {
    auto Ventana = VentanaCon(QStringLiteral(SAMPLES_DIR "/ejemplo.n43"));
    QVERIFY(Ventana);
    QTest::mouseClick(Ventana->btnGrafico, Qt::LeftButton);
    QVERIFY(Ventana->grfSaldo->Serie());
    // The same button returns to the list. The chart must be hidden before the next file is
    // opened, as that is the case under test.
    QTest::mouseClick(Ventana->btnGrafico, Qt::LeftButton);
    QVERIFY(!Ventana->grfSaldo->isVisible());
    Ventana->AbreLineaOrdenes(
        {QStringLiteral("lumbre43"), QFINDTESTDATA("../fixtures/basico.n43")});
    QTRY_COMPARE(Ventana->CargasSinTerminar(), 0);
    // Null rather than an empty series: nothing of the closed extract is kept, and a new series is
    // only built when the chart is shown again.
    QCOMPARE(Ventana->grfSaldo->Serie(), nullptr);
    QVERIFY(Ventana->grfSaldo->PuntosDibujados().empty());
    QTest::mouseClick(Ventana->btnGrafico, Qt::LeftButton);
    QVERIFY(Ventana->grfSaldo->isVisible());
    // Four points are those of basico.n43, as in the first test, so the series belongs to the
    // newly opened extract.
    QCOMPARE(Ventana->grfSaldo->Serie()->Puntos().size(), size_t(4));
}

// Written by hand instead of using QTEST_MAIN because the tests need the program's own application
// class, its start-up and a live TdmDatos. Being locals, they are destroyed in reverse order: the
// tests first, then the data, and the application last. The exit code is the one from qExec, zero
// only if nothing failed.
int main(int argc, char** argv) {
    TAplicacion Aplicacion(argc, argv);
    Aplicacion.IniciaAplicacion();
    TdmDatos Datos;
    TPruebaGraficoSaldo Prueba;
    return QTest::qExec(&Prueba, argc, argv);
}

#include "tst_grafico_saldo.moc"
