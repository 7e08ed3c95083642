// lumbre43-exporta ante lo que puede salir mal: destinos que no se pueden escribir (nunca
// queda un fichero a medias y el anterior sigue igual), la orden mal dada, ficheros que no
// son extractos, totales que no cuadran y la salida estándar.

#include "Ejecuciones.h"
#include "GeneradorExtractos.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Fixture(const QString& Nombre) {
    return QString(FIXTURES_DIR "/") + Nombre;
}

// En el proceso hijo: ningún fichero puede pasar de 64 KB, como un disco que se llena.
void LimitaFicheros() {
    const rlimit Limite{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &Limite);
    std::signal(SIGXFSZ, SIG_IGN);
}

QByteArray Contenido(const QString& Fichero) {
    QFile F(Fichero);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// Escribe los datos en el fichero y devuelve su nombre.
QString Guarda(const QByteArray& Datos, const QString& Fichero) {
    QFile F(Fichero);
    if (!F.open(QIODevice::WriteOnly) || F.write(Datos) != Datos.size())
        qFatal("No se pudo escribir %s", qPrintable(Fichero));
    return Fichero;
}

} // namespace

class TPruebaExportacionDestino : public QObject {
    Q_OBJECT

    QTemporaryDir FCarpeta;
    QString FGrande; // un extracto que da más de 64 KB en cualquier formato

private slots:
    void initTestCase() {
        FGrande = FCarpeta.filePath("grande.n43");
        QVERIFY(EscribeExtracto(FGrande, {3000, 1000, 43, true}));
    }

    void DiscoLleno_data() {
        QTest::addColumn<QString>("formato");
        for (const char* Formato : {"csv", "json", "ofx", "ofx1", "xlsx"})
            QTest::newRow(Formato) << Formato;
    }
    // La escritura falla a medias: estado 5, un aviso claro, el fichero que había sigue
    // igual y no queda ningún otro en la carpeta.
    void DiscoLleno() {
        QFETCH(QString, formato);
        QTemporaryDir Carpeta;
        const QString Destino = Carpeta.filePath("extracto." + formato);
        QFile Anterior(Destino);
        QVERIFY(Anterior.open(QIODevice::WriteOnly));
        Anterior.write("el de antes");
        Anterior.close();
        const TEjecucion R =
            Exporta({"--formato", formato, FGrande, Destino}, "es_ES.UTF-8", LimitaFicheros);
        QCOMPARE(R.Estado, 5);
        QVERIFY2(R.Errores.contains("No se ha podido escribir"), qPrintable(R.Errores));
        QCOMPARE(Contenido(Destino), QByteArray("el de antes"));
        QCOMPARE(QDir(Carpeta.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"extracto." + formato}));
    }

    // El disco se llena justo en lo último que se escribe, que aún estaba en la memoria
    // intermedia: tampoco queda nada a medias ni se da por bueno.
    void DiscoLlenoAlFinal_data() { DiscoLleno_data(); }
    void DiscoLlenoAlFinal() {
        QFETCH(QString, formato);
        QTemporaryDir Carpeta;
        const QString Entero = Carpeta.filePath("entero." + formato);
        QCOMPARE(Exporta({"--formato", formato, Fixture("basico.n43"), Entero}).Estado, 0);
        const qint64 Tamano = QFileInfo(Entero).size();
        QVERIFY(Tamano > 100);
        QVERIFY(QFile::remove(Entero));
        const QString Destino = Guarda("el de antes", Carpeta.filePath("extracto." + formato));
        const TEjecucion R = Exporta(
            {"--formato", formato, Fixture("basico.n43"), Destino}, "es_ES.UTF-8", [Tamano] {
                const rlimit Limite{rlim_t(Tamano - 10), rlim_t(Tamano - 10)};
                setrlimit(RLIMIT_FSIZE, &Limite);
                std::signal(SIGXFSZ, SIG_IGN);
            });
        QCOMPARE(R.Estado, 5);
        QVERIFY2(R.Errores.contains("No se ha podido escribir"), qPrintable(R.Errores));
        QCOMPARE(Contenido(Destino), QByteArray("el de antes"));
        QCOMPARE(QDir(Carpeta.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"extracto." + formato}));
    }

    void FalloEnDestinoDirecto_data() {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<bool>("grande");
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QString>("mensaje");
        for (const char* Formato : {"csv", "json", "ofx1"}) {
            for (bool Grande : {false, true}) {
                const char* Tamano = Grande ? "grande" : "pequeño";
                QTest::addRow("%s, %s, dispositivo lleno", Formato, Tamano)
                    << Formato << Grande << "/dev/full"
                    << "No se ha podido escribir entero \"/dev/full\"";
                QTest::addRow("%s, %s, salida estándar llena", Formato, Tamano)
                    << Formato << Grande << "-"
                    << "No se ha podido escribir entera la salida estándar";
            }
        }
        QTest::newRow("xlsx, grande, dispositivo lleno")
            << "xlsx" << true << "/dev/full"
            << "No se ha podido escribir entero \"/dev/full\"";
    }
    // En un dispositivo o en la salida estándar lo que llegó no se puede retirar: estado 5 y
    // un mensaje que lo dice, sin prometer que no queda nada a medias.
    void FalloEnDestinoDirecto() {
        QFETCH(QString, formato);
        QFETCH(bool, grande);
        QFETCH(QString, destino);
        QFETCH(QString, mensaje);
        const TEjecucion R =
            Exporta({"--formato", formato, grande ? FGrande : Fixture("basico.n43"), destino},
                    "es_ES.UTF-8", [] {
                        const int Lleno = ::open("/dev/full", O_WRONLY);
                        ::dup2(Lleno, STDOUT_FILENO);
                    });
        QCOMPARE(R.Estado, 5);
        QVERIFY2(R.Errores.contains(mensaje), qPrintable(R.Errores));
        QVERIFY2(R.Errores.contains("incompleto"), qPrintable(R.Errores));
        QVERIFY2(!R.Errores.contains("a medias"), qPrintable(R.Errores));
    }

    void DestinoNoValido_data() {
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("una carpeta") << "@CARPETA@"
                                     << "es una carpeta";
        QTest::newRow("carpeta que no existe") << "@CARPETA@/no-existe/x.csv"
                                               << "no existe";
        QTest::newRow("el propio extracto") << "@EXTRACTO@"
                                            << "es el propio extracto";
    }
    // Estado 5 con el motivo, y el extracto intacto.
    void DestinoNoValido() {
        QFETCH(QString, destino);
        QFETCH(QString, motivo);
        const QString Extracto = FCarpeta.filePath("copia.csv");
        QFile::remove(Extracto);
        QVERIFY(QFile::copy(Fixture("basico.n43"), Extracto));
        destino.replace("@CARPETA@", FCarpeta.path()).replace("@EXTRACTO@", Extracto);
        const TEjecucion R = Exporta({"--formato", "csv", Extracto, destino});
        QCOMPARE(R.Estado, 5);
        QVERIFY2(R.Errores.contains(motivo), qPrintable(R.Errores));
        QCOMPARE(Contenido(Extracto), Contenido(Fixture("basico.n43")));
    }

    void UsoIncorrecto_data() {
        QTest::addColumn<QStringList>("argumentos");
        QTest::newRow("sin argumentos") << QStringList();
        QTest::newRow("sin destino") << QStringList({Fixture("basico.n43")});
        QTest::newRow("formato desconocido")
            << QStringList({"--formato", "pdf", Fixture("basico.n43"), "x.pdf"});
        QTest::newRow("terminación desconocida")
            << QStringList({Fixture("basico.n43"), "extracto.txt"});
        QTest::newRow("xlsx a la salida estándar")
            << QStringList({"--formato", "xlsx", Fixture("basico.n43"), "-"});
        QTest::newRow("codificación desconocida")
            << QStringList({"--codificacion", "ebcdic", Fixture("basico.n43"), "x.csv"});
    }
    void UsoIncorrecto() {
        QFETCH(QStringList, argumentos);
        const TEjecucion R = Exporta(argumentos);
        QCOMPARE(R.Estado, 1);
        QVERIFY(!R.Errores.isEmpty());
        QCOMPARE(R.Salida, QByteArray());
    }

    void NoEsExtracto_data() {
        QTest::addColumn<QString>("fichero");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("sin registro 11") << Fixture("sin_cabecera.n43") << "no es un extracto";
        QTest::newRow("no existe") << Fixture("no-existe.n43") << "No se puede leer";
        QTest::newRow("imagen") << Fixture("imagen.n43") << "no es un extracto";
    }
    // Estado 2 y ningún fichero creado.
    void NoEsExtracto() {
        QFETCH(QString, fichero);
        QFETCH(QString, motivo);
        const QString Destino = FCarpeta.filePath("nada.json");
        const TEjecucion R = Exporta({fichero, Destino});
        QCOMPARE(R.Estado, 2);
        QVERIFY2(R.Errores.contains(motivo), qPrintable(R.Errores));
        QVERIFY(!QFile::exists(Destino));
    }

    // Exportado entero, estado 4 y cada diferencia en la salida de errores.
    void TotalesDescuadrados() {
        const QString Destino = FCarpeta.filePath("sin_totales.csv");
        const TEjecucion R = Exporta({Fixture("sin_totales.n43"), Destino});
        QCOMPARE(R.Estado, 4);
        QVERIFY2(R.Errores.contains("Los totales no cuadran: Falta el registro de totales"),
                 qPrintable(R.Errores));
        QCOMPARE(Contenido(Destino).count("\r\n"), 3); // títulos y dos movimientos
    }

    void DestinoEspecial_data() {
        QTest::addColumn<QString>("formato");
        for (const char* Formato : {"csv", "json", "ofx", "xlsx"})
            QTest::newRow(Formato) << Formato;
    }
    // Una tubería (como /dev/null, un dispositivo) se escribe tal cual: sigue siendo una
    // tubería y quien lee de ella recibe la exportación entera.
    void DestinoEspecial() {
        QFETCH(QString, formato);
        QTemporaryDir Carpeta;
        const QString Tuberia = Carpeta.filePath("tuberia");
        QCOMPARE(mkfifo(QFile::encodeName(Tuberia).constData(), 0600), 0);
        QProcess Lector;
        Lector.start("cat", {Tuberia});
        QVERIFY(Lector.waitForStarted());
        const TEjecucion R = Exporta({"--formato", formato, Fixture("basico.n43"), Tuberia});
        if (!Lector.waitForFinished(20000))
            Lector.kill(); // nadie escribió en la tubería
        QCOMPARE(R.Estado, 0);
        struct stat Info {};
        QVERIFY(stat(QFile::encodeName(Tuberia).constData(), &Info) == 0 && S_ISFIFO(Info.st_mode));
        const QString Normal = Carpeta.filePath("normal." + formato);
        QCOMPARE(Exporta({"--formato", formato, Fixture("basico.n43"), Normal}).Estado, 0);
        const QByteArray Leido = Lector.readAllStandardOutput();
        QCOMPARE(QDir(Carpeta.path())
                     .entryList(QDir::Hidden | QDir::Files | QDir::System | QDir::NoDotAndDotDot)
                     .size(),
                 2);
        if (formato == "csv" || formato == "json")
            QCOMPARE(Leido, Contenido(Normal));
        else if (formato == "ofx") // lleva la hora en que se escribió, de ancho fijo
            QCOMPARE(Leido.size(), Contenido(Normal).size());
        else { // el libro también, y comprimido: se compara lo que lee openpyxl de los dos
            const QJsonDocument Esperado = LeeAjeno({"xlsx", Normal});
            QVERIFY(!Esperado.isNull());
            QCOMPARE(LeeAjeno({"xlsx", Guarda(Leido, Carpeta.filePath("leido.xlsx"))}), Esperado);
        }
    }

    void OfxDetenidaEnTuberia_data() {
        QTest::addColumn<QString>("formato");
        QTest::newRow("ofx") << "ofx";
        QTest::newRow("ofx1") << "ofx1";
    }
    // Lo que entra en una tubería no se puede retirar: de una lectura detenida, quien lee
    // no recibe nada (ni un OFX bien cerrado con la cuenta a medias).
    void OfxDetenidaEnTuberia() {
        QFETCH(QString, formato);
        QTemporaryDir Carpeta;
        const QString Tuberia = Carpeta.filePath("tuberia");
        QCOMPARE(mkfifo(QFile::encodeName(Tuberia).constData(), 0600), 0);
        // Abierta para leer sin esperar a quien escriba: la exportación puede abrirla o no.
        const int Lectura = ::open(QFile::encodeName(Tuberia).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(Lectura >= 0);
        const TEjecucion R =
            Exporta({"--formato", formato, Fixture("exporta_detenida.n43"), Tuberia});
        char Leido[4096];
        const ssize_t Bytes = ::read(Lectura, Leido, sizeof Leido);
        ::close(Lectura);
        QCOMPARE(R.Estado, 3);
        QVERIFY2(R.Errores.contains("No se ha escrito"), qPrintable(R.Errores));
        QCOMPARE(Bytes, ssize_t(0));
    }

    // Una exportación de muchos trozos, que escribe un hilo aparte mientras se compone el
    // siguiente: salen todos los movimientos, en el orden del fichero, y la salida estándar
    // recibe lo mismo que el fichero.
    void GrandeEntera() {
        const QString Destino = FCarpeta.filePath("grande.json");
        QCOMPARE(Exporta({FGrande, Destino}).Estado, 0);
        const QByteArray Escrito = Contenido(Destino);
        QVERIFY(Escrito.size() > 1024 * 1024);
        const QJsonArray Cuentas = QJsonDocument::fromJson(Escrito)["cuentas"].toArray();
        QCOMPARE(Cuentas.size(), 3);
        qint64 Anterior = 0;
        for (const QJsonValue& Cuenta : Cuentas) {
            const QJsonArray Movimientos = Cuenta["movimientos"].toArray();
            QCOMPARE(Movimientos.size(), 1000);
            for (const QJsonValue& M : Movimientos) {
                QVERIFY(M["posicion"].toInteger() > Anterior);
                Anterior = M["posicion"].toInteger();
            }
        }
        QCOMPARE(Exporta({"--formato", "json", FGrande, "-"}).Salida, Escrito);
    }

    // "-" escribe en la salida estándar, con la misma exportación que un fichero.
    void SalidaEstandar() {
        const QString Destino = FCarpeta.filePath("basico.json");
        QCOMPARE(Exporta({Fixture("basico.n43"), Destino}).Estado, 0);
        const TEjecucion R = Exporta({"--formato", "json", Fixture("basico.n43"), "-"});
        QCOMPARE(R.Estado, 0);
        QCOMPARE(R.Salida, Contenido(Destino));
    }
};

QTEST_GUILESS_MAIN(TPruebaExportacionDestino)
#include "tst_exportacion_destino.moc"
