// Ficheros hostiles: lumbre43-listado y el cargador nunca se cuelgan ni fallan, no
// pierden filas y dicen si no leyeron el fichero entero.

#include "Conversiones.h"
#include "EjecutaListado.h"
#include "Extracto.h"
#include "GeneradorExtractos.h"
#include "ModeloMovimientos.h"

#include <QTemporaryDir>
#include <QTest>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// 10 × 1024 × 1024 = 10,485,760 bytes, the length of filler that each oversized case below is
// built with.
constexpr qsizetype DiezMegas = 10 * 1024 * 1024;

QString Fixture(const QString& Nombre) {
    return QString(FIXTURES_DIR "/") + Nombre;
}

// An unreadable fixture gives an empty array, the same result as an empty file.
QByteArray LeeFixture(const QString& Nombre) {
    QFile Fichero(Fixture(Nombre));
    return Fichero.open(QIODevice::ReadOnly) ? Fichero.readAll() : QByteArray();
}

// Las líneas de basico.n43 con su CRLF.
QList<QByteArray> LineasBasico() {
    // Splitting on the line feed leaves the CR at the end of each piece. The line feed that closes
    // the file also yields one last empty piece, which is dropped next, so the fixture has to end
    // in a line break or its last record would be lost.
    QList<QByteArray> Lineas = LeeFixture("basico.n43").split('\n');
    Lineas.removeLast();
    for (QByteArray& Linea : Lineas)
        Linea += '\n';
    return Lineas;
}

} // namespace

// The inputs are made once in initTestCase, inside a temporary folder that is removed with the
// object. The _data methods name them again by file name, so a name changed in one place must be
// changed in the other.
class TPruebaHostiles : public QObject {
    Q_OBJECT

    QTemporaryDir FCarpeta;
    // Stays open while the tests run; -1 means that there is nothing to close.
    int FSocket = -1;

    // Stops the whole program if the file cannot be opened or takes fewer bytes than given,
    // because a case run on a half-written input would prove nothing. QVERIFY does not fit here:
    // on failure it returns without a value, and this method returns the path.
    QString Escribe(const QString& Nombre, const QByteArray& Bytes) {
        QFile Fichero(FCarpeta.filePath(Nombre));
        if (!Fichero.open(QIODevice::WriteOnly) || Fichero.write(Bytes) != Bytes.size())
            qFatal("no se puede escribir %s", qPrintable(Nombre));
        return Fichero.fileName();
    }

private slots:
    void initTestCase() {
        QVERIFY(FCarpeta.isValid());
        const QByteArray Fifo = QFile::encodeName(FCarpeta.filePath("fifo.n43"));
        // Nobody opens this FIFO for writing, so a plain blocking open for reading would wait
        // forever.
        QCOMPARE(::mkfifo(Fifo.constData(), 0600), 0);
        QCOMPARE(::symlink(Fifo.constData(),
                           QFile::encodeName(FCarpeta.filePath("enlace_fifo.n43")).constData()),
                 0);
        FSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(FSocket >= 0);
        sockaddr_un Direccion{};
        Direccion.sun_family = AF_UNIX;
        const QByteArray Ruta = QFile::encodeName(FCarpeta.filePath("socket.n43"));
        // sun_path is an array of fixed size. The strict comparison keeps one byte for the closing
        // NUL that qstrcpy writes, so a temporary folder with too long a path fails here instead
        // of overrunning the array.
        QVERIFY(Ruta.size() < qsizetype(sizeof(Direccion.sun_path)));
        qstrcpy(Direccion.sun_path, Ruta.constData());
        // bind is what creates the socket's entry in the folder.
        QCOMPARE(::bind(FSocket, reinterpret_cast<sockaddr*>(&Direccion), sizeof(Direccion)), 0);
        QCOMPARE(::listen(FSocket, 1), 0);

        const QList<QByteArray> Basico = LineasBasico();
        const QByteArray Vacias = QByteArray("\r\n").repeated(100'000);
        Escribe("vacias.n43", Vacias);
        Escribe("vacias_y_basico.n43", Vacias + Basico.join());
        Escribe("vacias_e_importe_letras.n43", Vacias + LeeFixture("importe_letras.n43"));
        Escribe("sin_salto.n43", QByteArray(DiezMegas, 'x'));
        Escribe("enorme_de_ceros.n43", QByteArray(DiezMegas, '\0'));
        QList<QByteArray> Lineas = Basico;
        // Index 2 puts the line right after the 11 and the first 22. The added line is itself a 23
        // record, which is why the count in the 88 has to change too.
        Lineas.insert(2, "23" + QByteArray(DiezMegas, 'x') + "\r\n");
        // Six characters replace six, so the fields that follow keep their positions.
        Lineas.last().replace(20, 6, "000007"); // el 88 cuenta el registro de más
        Escribe("linea_enorme.n43", Lineas.join());
        Lineas = Basico;
        // Inserting at index 80 leaves the first 80 characters of the record where they were and
        // pushes the line ending behind the filler.
        Lineas[0].insert(80, QByteArray(DiezMegas, '9'));
        Lineas[1].insert(80, QByteArray(DiezMegas, 'R'));
        Escribe("registros_enormes.n43", Lineas.join());
        Lineas = Basico;
        // Takes away the CR and the line feed of the last record only.
        Lineas.last().chop(2);
        Escribe("sin_salto_final.n43", Lineas.join());
        QVERIFY(QFile::link(Fixture("basico.n43"), FCarpeta.filePath("enlace.n43")));
    }

    void cleanupTestCase() {
        if (FSocket >= 0)
            ::close(FSocket);
    }

    // Ni carpetas, ni FIFO, ni sockets, ni dispositivos: "no se puede leer", sin esperar.
    void SoloFicherosRegulares_data() {
        QTest::addColumn<QString>("fichero");
        QTest::newRow("carpeta") << FCarpeta.path();
        QTest::newRow("FIFO sin escritor") << FCarpeta.filePath("fifo.n43");
        QTest::newRow("enlace a una FIFO") << FCarpeta.filePath("enlace_fifo.n43");
        QTest::newRow("socket") << FCarpeta.filePath("socket.n43");
        // The devices zero and urandom never reach an end and null has no content, so reading
        // until the end is no way to reject all three.
        QTest::newRow("/dev/zero") << "/dev/zero";
        QTest::newRow("/dev/null") << "/dev/null";
        QTest::newRow("/dev/urandom") << "/dev/urandom";
    }
    void SoloFicherosRegulares() {
        QFETCH(QString, fichero);
        // A listing still running after 20 seconds is killed and comes back with Estado -1, so a
        // hang shows up as a failed comparison with 2.
        const TSalidaListado R = EjecutaListado(fichero, 20);
        QCOMPARE(R.Estado, 2);
        QCOMPARE(R.Salida, QString());
        QVERIFY2(R.Errores.contains("No se puede leer"), qPrintable(R.Errores));
    }

    void NoSonExtractos_data() {
        QTest::addColumn<QString>("fichero");
        QTest::newRow("imagen PNG") << Fixture("imagen.n43");
        QTest::newRow("bytes NUL") << Fixture("nulos.n43");
        QTest::newRow("solo registros 88") << Fixture("solo_88.n43");
        QTest::newRow("100.000 líneas vacías") << FCarpeta.filePath("vacias.n43");
        QTest::newRow("10 MB sin salto de línea") << FCarpeta.filePath("sin_salto.n43");
        QTest::newRow("10 MB de NUL") << FCarpeta.filePath("enorme_de_ceros.n43");
    }
    // The exit status is the same 2 as for a file that cannot be read; only the error text tells
    // the two cases apart.
    void NoSonExtractos() {
        QFETCH(QString, fichero);
        const TSalidaListado R = EjecutaListado(fichero);
        QCOMPARE(R.Estado, 2);
        QCOMPARE(R.Salida, QString());
        QVERIFY2(R.Errores.contains("no es un extracto"), qPrintable(R.Errores));
    }

    // Lo que sobra (líneas vacías, caracteres tras la posición 80, el salto final) no
    // cambia nada: sale el listado del extracto básico.
    void MismoListadoQueElBasico_data() {
        QTest::addColumn<QString>("fichero");
        QTest::newRow("100.000 líneas vacías delante") << FCarpeta.filePath("vacias_y_basico.n43");
        QTest::newRow("línea de 10 MB entre registros") << FCarpeta.filePath("linea_enorme.n43");
        QTest::newRow("registros 11 y 22 de 10 MB") << FCarpeta.filePath("registros_enormes.n43");
        QTest::newRow("sin salto de línea final") << FCarpeta.filePath("sin_salto_final.n43");
        QTest::newRow("enlace a un extracto") << FCarpeta.filePath("enlace.n43");
    }
    void MismoListadoQueElBasico() {
        QFETCH(QString, fichero);
        const TSalidaListado R = EjecutaListado(fichero);
        QCOMPARE(R.Estado, 0);
        // The expected listing carries the path as it was passed, so for the link it is the link's
        // own path that must appear, not its target's.
        QCOMPARE(R.Lineas, ListadoBasico(fichero));
        QCOMPARE(R.Errores, QString());
    }

    // Extractos dañados: las filas leídas hasta el daño, y el aviso si la lectura se detuvo.
    void Danados_data() {
        QTest::addColumn<QString>("fichero");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QStringList>("filas");
        QTest::addColumn<QString>("final");
        QTest::addColumn<QStringList>("errores"); // textos que debe contener; vacía: sin errores

        // The path can be empty because only the three movement rows and the last line are taken
        // from this listing.
        const QStringList Basico = ListadoBasico(QString());
        const QStringList Filas = Basico.mid(10, 3);
        const QString Final = Basico.last();
        // The last line when reading stopped early: the labels remain but carry no amounts.
        const QString SinResumen = "Saldo Final:  Total Debe:  Total Haber: ";
        QStringList ConNul = Filas;
        // En el listado de la consola, el NUL sale como un blanco, como cualquier control.
        ConNul[0].replace("REF000000001", "REF 00000001");
        QTest::newRow("NUL en una referencia")
            << Fixture("nul_en_referencia.n43") << 0 << ConNul << Final << QStringList();
        QTest::newRow("NUL en un importe")
            << Fixture("nul_en_importe.n43") << 3 << Filas.mid(0, 1) << SinResumen
            << QStringList{"línea 4", "importe del movimiento"};
        // Cortado en el importe del último movimiento: no se muestra otra cantidad, la
        // lectura se detiene en esa línea y lo dice.
        QTest::newRow("cortado dentro de un registro")
            << Fixture("truncado.n43") << 3 << Filas.mid(0, 2) << SinResumen
            << QStringList{"línea 5", "importe del movimiento"};
        QTest::newRow("importe con letras tras 100.000 líneas vacías")
            << FCarpeta.filePath("vacias_e_importe_letras.n43") << 3 << Filas.mid(0, 1)
            << SinResumen << QStringList{"línea 100004", "importe del movimiento"};
    }
    void Danados() {
        QFETCH(QString, fichero);
        QFETCH(int, estado);
        QFETCH(QStringList, filas);
        QFETCH(QString, final);
        QFETCH(QStringList, errores);
        const TSalidaListado R = EjecutaListado(fichero);
        QCOMPARE(R.Estado, estado);
        QCOMPARE(R.Filas(), filas);
        QCOMPARE(R.LineaFinal(), final);
        // An empty list is a strict check, not a skipped one: the error output must then be empty.
        if (errores.isEmpty())
            QCOMPARE(R.Errores, QString());
        for (const QString& Texto : errores)
            QVERIFY2(R.Errores.contains(Texto), qPrintable(R.Errores));
    }

    // Borrado mientras se carga: el descriptor sigue valiendo y se lee entero.
    void FicheroBorradoDuranteLaCarga() {
        // The loader runs inside this process here, so the separators are set by hand instead of
        // through the LC_ALL that EjecutaListado gives its child.
        ConfiguracionRegional.SeparadorDecimal = ',';
        ConfiguracionRegional.SeparadorMiles = '.';
        constexpr int Movimientos = 100'000;
        const QString Nombre = FCarpeta.filePath("borrado.n43");
        QVERIFY(EscribeExtracto(Nombre, {Movimientos, 30'000, 5}));
        TExtracto Extracto(Nombre);
        QVERIFY(Extracto.LeeCabecera());
        bool Terminado = false;
        TErrorCarga Error;
        TListaEur* Cargador = Extracto.Carga();
        // Assigned before Start, so that even a very quick load cannot end without being noticed.
        Cargador->OnTerminate = [&](TThread* Hilo) {
            Error = static_cast<TListaEur*>(Hilo)->Error();
            Terminado = true;
        };
        Cargador->Start();
        // La primera fila llega cuando el fichero ya está abierto.
        QTRY_VERIFY_WITH_TIMEOUT(Extracto.NumMovimientos() > 0, 30000);
        QVERIFY(QFile::remove(Nombre));
        // Read after the removal: a count below 100,000 shows that rows were still to arrive when
        // the name disappeared. Otherwise the test would pass without having tried anything.
        const qint64 FilasAlBorrar = Extracto.NumMovimientos();
        QTRY_VERIFY_WITH_TIMEOUT(Terminado, 600000);
        QVERIFY2(FilasAlBorrar < Movimientos, "la carga acabó antes de borrar el fichero");
        QVERIFY2(!Error.Hay, qPrintable(Error.Texto()));
        QCOMPARE(Extracto.NumMovimientos(), Movimientos);
        // Not reset between accounts: positions start at 1 and run on through the whole file, so
        // if one account ends at 500 the next must begin at 501. A lost, repeated or swapped row
        // breaks the sequence.
        int Posicion = 0;
        for (int C = 0; C < Extracto.NumCuentas(); ++C) {
            for (int F = 0; F < Extracto.Modelo(C)->NumFilas(); ++F)
                QCOMPARE(Extracto.Modelo(C)->Posicion(F), ++Posicion);
            QVERIFY(Extracto.CuentaLeida(C)->Totales.has_value());
        }
    }
};

QTEST_GUILESS_MAIN(TPruebaHostiles)
#include "tst_hostiles.moc"
