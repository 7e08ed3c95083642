// Ficheros hostiles abiertos en la ventana: nada se cuelga ni se cae, el cursor vuelve a
// la normalidad y el usuario sabe siempre si el fichero no se leyó entero.

#include "Aplicacion.h"
#include "Datos.h"
#include "Extracto.h"
#include "GeneradorExtractos.h"
#include "Modales.h"
#include "ModeloMovimientos.h"
#include "Principal.h"

#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/stat.h>

namespace {

QString Fixture(const QString& Nombre) {
    return QStringLiteral(FIXTURES_DIR "/") + Nombre;
}

QByteArray LeeFixture(const QString& Nombre) {
    QFile Fichero(Fixture(Nombre));
    return Fichero.open(QIODevice::ReadOnly) ? Fichero.readAll() : QByteArray();
}

const QString NoSeLee = QStringLiteral("No se puede leer");
const QString NoEsExtracto = QStringLiteral("no es un extracto en norma AEB43");
const QString Detenida = QStringLiteral("faltan los saldos y los totales");

} // namespace

// One window is built for each data row and destroyed after it, while the folder, its files and
// FDatos last for the whole run. Each test arms the answer to the notice it expects and then opens
// the file as if from the command line.
class TPruebaHostilesVentana : public QObject {
    Q_OBJECT

    QTemporaryDir FCarpeta;
    std::unique_ptr<TdmDatos> FDatos;
    // Declared after FDatos, so at destruction the window goes first and the data module after it.
    std::unique_ptr<TfrmPrincipal> F;

    // The QFile closes on leaving the function, so the bytes are on disk by the time a caller uses
    // the returned path. Failing to write ends the program, since the rows would otherwise test a
    // file that is not there.
    QString Escribe(const QString& Nombre, const QByteArray& Bytes) {
        QFile Fichero(FCarpeta.filePath(Nombre));
        if (!Fichero.open(QIODevice::WriteOnly))
            qFatal("no se puede escribir %s", qPrintable(Nombre));
        Fichero.write(Bytes);
        return Fichero.fileName();
    }
    // A load is over when no wait cursor is left and no load is pending; either one alone could
    // hold while the other does not.
    bool CargaAcabada() const {
        return QApplication::overrideCursor() == nullptr && F->CargasSinTerminar() == 0;
    }

private slots:
    void initTestCase() {
        QVERIFY(FCarpeta.isValid());
        // Opening a FIFO for reading blocks until somebody opens it for writing, and here nobody
        // does.
        QCOMPARE(::mkfifo(QFile::encodeName(FCarpeta.filePath("fifo.n43")).constData(), 0600), 0);
        const QByteArray Basico = LeeFixture("basico.n43");
        Escribe("vacias_y_basico.n43",
                QByteArray(100'000 * 2, '\0').replace('\0', "\r\n") + Basico);
        // The 2 skips the line break that was found, so the cut falls right before the "22": the
        // left part ends in a full line and the long line goes between two records.
        const qsizetype Corte = Basico.indexOf("\r\n22") + 2;
        Escribe("linea_enorme.n43",
                Basico.left(Corte) + QByteArray(10 << 20, 'x') + "\r\n" + Basico.mid(Corte));
        Escribe("sin_salto.n43", QByteArray(10 << 20, 'A'));
        FDatos = std::make_unique<TdmDatos>();
        // The window's hook becomes an empty function for the whole run, so a call through it
        // leaves the test process alive.
        TfrmPrincipal::TerminaProceso = [](int) {};
    }

    void init() {
        F = std::make_unique<TfrmPrincipal>();
        F->show();
        QVERIFY(QTest::qWaitForWindowActive(F.get()));
    }

    void cleanup() { F.reset(); }

    // Ficheros que no se muestran: el aviso dice cuál y por qué, sin colgarse nunca.
    void NoSeMuestran_data() {
        QTest::addColumn<QString>("fichero");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("FIFO sin escritor") << FCarpeta.filePath("fifo.n43") << NoSeLee;
        QTest::newRow("/dev/zero") << "/dev/zero" << NoSeLee;
        QTest::newRow("carpeta") << FCarpeta.path() << NoSeLee;
        QTest::newRow("imagen PNG") << Fixture("imagen.n43") << NoEsExtracto;
        QTest::newRow("bytes NUL") << Fixture("nulos.n43") << NoEsExtracto;
        QTest::newRow("solo registros 88") << Fixture("solo_88.n43") << NoEsExtracto;
        QTest::newRow("10 MB sin salto de línea")
            << FCarpeta.filePath("sin_salto.n43") << NoEsExtracto;
    }
    void NoSeMuestran() {
        QFETCH(QString, fichero);
        QFETCH(QString, motivo);
        TMensajeVisto Aviso;
        // Armed before opening, because the notice may come up at any moment from then on and
        // needs somebody to close it.
        RespondeMensaje(Aviso, QMessageBox::Ok);
        F->AbreLineaOrdenes({"lumbre43", fichero});
        // Polls while attending events, with Qt's limit of five seconds: a read that stays blocked
        // ends as a failure.
        QTRY_VERIFY(Aviso.Visto);
        QVERIFY2(Aviso.Texto.contains(motivo), qPrintable(Aviso.Texto));
        QVERIFY(Aviso.CursorNormal);
        QCOMPARE(F->lvEuros->model()->rowCount(), 0);
        QVERIFY(CargaAcabada());
    }

    // Ficheros dañados o raros que sí son extractos: se ve lo leído y, si la lectura se
    // detuvo, el aviso lo dice.
    void SeMuestran_data() {
        QTest::addColumn<QString>("fichero");
        QTest::addColumn<int>("filas");
        QTest::addColumn<bool>("avisa");
        QTest::newRow("NUL en un importe") << Fixture("nul_en_importe.n43") << 1 << true;
        QTest::newRow("cortado dentro de un registro") << Fixture("truncado.n43") << 2 << true;
        QTest::newRow("NUL en una referencia") << Fixture("nul_en_referencia.n43") << 3 << false;
        QTest::newRow("100.000 líneas vacías delante")
            << FCarpeta.filePath("vacias_y_basico.n43") << 3 << false;
        QTest::newRow("línea de 10 MB entre registros")
            << FCarpeta.filePath("linea_enorme.n43") << 3 << false;
    }
    void SeMuestran() {
        QFETCH(QString, fichero);
        QFETCH(int, filas);
        QFETCH(bool, avisa);
        TMensajeVisto Aviso;
        if (avisa)
            RespondeMensaje(Aviso, QMessageBox::Ok);
        F->AbreLineaOrdenes({"lumbre43", fichero});
        // Compared without waiting: the account in the header has to be on view as soon as the
        // open returns, even if the movements are still loading.
        QCOMPARE(F->statCCC->text(), QStringLiteral("2100.0418.0123456789"));
        QTRY_VERIFY(CargaAcabada());
        QCOMPARE(F->lvEuros->model()->rowCount(), filas);
        if (avisa) {
            QTRY_VERIFY(Aviso.Visto);
            QVERIFY2(Aviso.Texto.contains(Detenida), qPrintable(Aviso.Texto));
            // The final balance comes after the movements, so a reading that stopped earlier must
            // leave it blank and not show a partial figure.
            QVERIFY(F->statESaldoFin->text().isEmpty());
        } else {
            QCOMPARE(F->statESaldoFin->text(), QStringLiteral("13.094,67"));
        }
    }

    // Borrado mientras se carga: el fichero abierto se lee entero igualmente.
    void BorradoDuranteLaCarga() {
        const QString Nombre = FCarpeta.filePath("borrado.n43");
        QVERIFY(EscribeExtracto(Nombre, {200'000, 99'999, 5}));
        F->AbreLineaOrdenes({"lumbre43", Nombre});
        // Rows in the model prove that the file is already open. On Unix, removing it then takes
        // away the name, and the open descriptor still reads all the data.
        QTRY_VERIFY(F->Modelo()->NumFilas() > 0); // el cargador ya lo tiene abierto
        QVERIFY(QFile::remove(Nombre));
        // Ten minutes at most, because 200'000 movements may need more than the usual five
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(CargaAcabada(), 600000);
        QCOMPARE(F->Extracto()->NumMovimientos(), 200'000);
        QVERIFY(!F->statESaldoFin->text().isEmpty());
    }
};

// The program's own application class is used, so QTEST_MAIN does not fit. It is created before
// the test object and therefore outlives the window and its widgets.
int main(int argc, char** argv) {
    TAplicacion Aplicacion(argc, argv);
    Aplicacion.IniciaAplicacion();
    TPruebaHostilesVentana Prueba;
    return QTest::qExec(&Prueba, argc, argv);
}

#include "tst_hostiles_ventana.moc"
