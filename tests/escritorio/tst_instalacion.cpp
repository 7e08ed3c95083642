// Instalación en un prefijo temporal: el programa con su ayuda al lado, las páginas de
// manual, la licencia, la entrada del menú, el icono, el tipo de fichero de los extractos y
// la ficha AppStream.

#include "EjecutaOrden.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The desktop entry, the mimeinfo.cache index, globs2 and QMimeDatabase must all agree on this
// spelling; the tests add the separators of each format around it, such as ';' or ':*.'.
const QString TipoExtracto = QStringLiteral("application/x-aeb43");

// A file that cannot be opened gives the same empty array as an empty file, so a missing file
// shows up as a failed check on its content.
QByteArray LeeFichero(const QString& Nombre) {
    QFile Fichero(Nombre);
    return Fichero.open(QIODevice::ReadOnly) ? Fichero.readAll() : QByteArray();
}

bool EscribeFichero(const QString& Nombre, const QByteArray& Contenido) {
    QFile Fichero(Nombre);
    // WriteOnly discards earlier content, and the local QFile closes on return, so the bytes are
    // on disk before the MIME lookup reads them.
    return Fichero.open(QIODevice::WriteOnly) && Fichero.write(Contenido) == Contenido.size();
}

// Claves de la entrada de escritorio, sin traducciones.
QHash<QString, QString> LeeEntrada(const QString& Nombre) {
    QHash<QString, QString> Campos;
    for (const QByteArray& Linea : LeeFichero(Nombre).split('\n')) {
        const qsizetype Igual = Linea.indexOf('=');
        // Skips lines without '=' (-1), such as group headers, and lines that start with it. Only
        // the first '=' splits, so values may contain more. A translated "Name[es]=X" is stored
        // under "Name[es]" and leaves "Name" alone; a key repeated in another group keeps its last
        // value.
        if (Igual > 0)
            Campos.insert(QString::fromUtf8(Linea.left(Igual)),
                          QString::fromUtf8(Linea.mid(Igual + 1)));
    }
    return Campos;
}

} // namespace

// Runs the real install step once, in initTestCase, and then inspects the resulting tree with Qt
// classes and the desktop's own tools. The later tests share that prefix, and those on MIME types
// also need the database compiled there and the environment set before it is first read. If
// initTestCase fails, Qt Test skips the rest. Each test with a _data slot runs once per row.
class TPruebaInstalacion : public QObject {
    Q_OBJECT

    QTemporaryDir FPrefijo;
    // Kept apart from the prefix, so the sample files never mix with the installed tree.
    QTemporaryDir FEjemplos;

    QString Instalado(const QString& Relativa) const { return FPrefijo.filePath(Relativa); }

private slots:
    // El entorno del escritorio solo mira el prefijo temporal y el sistema; se fija antes
    // de que nadie use QMimeDatabase.
    void initTestCase() {
        QVERIFY(FPrefijo.isValid());
        QVERIFY(FEjemplos.isValid());
        // Points the user's data folder at a path that nothing here creates, so types or
        // associations from the account running the tests cannot change the result.
        qputenv("XDG_DATA_HOME", FEjemplos.filePath(QStringLiteral("casa")).toLocal8Bit());
        // The installed share goes first and so takes precedence; /usr/share stays in the list to
        // supply the system's own types, such as text/plain.
        qputenv("XDG_DATA_DIRS",
                (Instalado(QStringLiteral("share")) + ":/usr/share").toLocal8Bit());
        // The --install mode copies what is already built and does not compile, so the build
        // folder must be up to date. The --prefix option replaces the configured destination.
        const TResultadoOrden Instala =
            EjecutaOrden(QStringLiteral(ORDEN_CMAKE),
                         {QStringLiteral("--install"), QStringLiteral(CARPETA_CONSTRUCCION),
                          QStringLiteral("--prefix"), FPrefijo.path()});
        QVERIFY2(Instala.Estado == 0, qPrintable(Instala.Texto));
        // Looks for the tools up front, so a missing one stops the run under its own name instead
        // of appearing later as a failed validation.
        for (const char* Herramienta : {"desktop-file-validate", "update-desktop-database",
                                        "update-mime-database", "appstreamcli"})
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(Herramienta)).isEmpty(),
                     Herramienta);
        // Compiles the XML under share/mime/packages into the lookup files beside it, globs2 among
        // them. Without this step the type would be installed but unknown to QMimeDatabase.
        const TResultadoOrden Tipos = EjecutaOrden(QStringLiteral("update-mime-database"),
                                                   {Instalado(QStringLiteral("share/mime"))});
        QVERIFY2(Tipos.Estado == 0, qPrintable(Tipos.Texto));
    }

    void ficheros_data() {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<bool>("ejecutable");
        QTest::newRow("programa") << "lib/lumbre43/lumbre43" << true;
        QTest::newRow("ayuda") << "lib/lumbre43/LUM43.chm" << false;
        QTest::newRow("listado") << "bin/lumbre43-listado" << true;
        QTest::newRow("menú") << "share/applications/lumbre43.desktop" << false;
        QTest::newRow("tipo de fichero") << "share/mime/packages/lumbre43.xml" << false;
        QTest::newRow("ficha") << "share/metainfo/lumbre43.metainfo.xml" << false;
        QTest::newRow("icono svg") << "share/icons/hicolor/scalable/apps/lumbre43.svg" << false;
        QTest::newRow("manual del visor") << "share/man/man1/lumbre43.1.gz" << false;
        QTest::newRow("manual del listado") << "share/man/man1/lumbre43-listado.1.gz" << false;
        QTest::newRow("licencia") << "share/doc/lumbre43/copyright" << false;
        QTest::newRow("registro de cambios") << "share/doc/lumbre43/changelog.gz" << false;
    }
    void ficheros() {
        QFETCH(QString, ruta);
        QFETCH(bool, ejecutable);
        const QFileInfo Info(Instalado(ruta));
        QVERIFY2(Info.isFile(), qPrintable(ruta));
        QVERIFY(Info.size() > 0);
        // Compared in both directions: a program without its execute bit fails, and so does a data
        // file that has one.
        QCOMPARE(Info.isExecutable(), ejecutable);
    }

    // El programa busca la ayuda en su propia carpeta, la real: la del fichero al que
    // lleva el enlace de bin/.
    void enlace_lleva_a_la_ayuda() {
        const QFileInfo Enlace(Instalado(QStringLiteral("bin/lumbre43")));
        QVERIFY(Enlace.isSymLink());
        // symLinkTarget returns an absolute path even when the link is stored as a relative one,
        // so it can be compared with the canonical path of the program.
        QCOMPARE(Enlace.symLinkTarget(),
                 QFileInfo(Instalado(QStringLiteral("lib/lumbre43/lumbre43"))).canonicalFilePath());
        // Resolves the link before taking the folder: bin/lumbre43 leads to lib/lumbre43, whereas
        // the link's own folder would be bin, where the help is not installed.
        const QDir Carpeta = QFileInfo(Enlace.canonicalFilePath()).dir();
        // "ITSF" is the signature that opens a CHM file, so an empty or wrong file under that name
        // fails too.
        QVERIFY(LeeFichero(Carpeta.filePath(QStringLiteral("LUM43.chm"))).startsWith("ITSF"));
        // The logo is optional: it must be installed exactly when the source tree has it, and the
        // test passes when both lack it.
        QCOMPARE(QFileInfo::exists(Carpeta.filePath(QStringLiteral("logo.png"))),
                 QFileInfo::exists(QStringLiteral(FIXTURES_DIR "/../../resources/logo.png")));
    }

    void iconos_png_data() {
        QTest::addColumn<int>("lado");
        for (int Lado : {16, 22, 24, 32, 48, 64, 128, 256})
            QTest::addRow("%d", Lado) << Lado;
    }
    void iconos_png() {
        QFETCH(int, lado);
        const QImage Icono(
            Instalado(QStringLiteral("share/icons/hicolor/%1x%1/apps/lumbre43.png").arg(lado)));
        // An image that could not be loaded measures 0x0, so this also catches a missing or
        // damaged PNG. Both %1 marks take the same number: 48 reads the folder 48x48.
        QCOMPARE(Icono.size(), QSize(lado, lado));
        QVERIFY(Icono.hasAlphaChannel());
    }

    void entrada_del_menu() {
        const QString Entrada = Instalado(QStringLiteral("share/applications/lumbre43.desktop"));
        const TResultadoOrden Valida =
            EjecutaOrden(QStringLiteral("desktop-file-validate"), {Entrada});
        // The validator can print warnings and still exit with 0, so its output must be empty as
        // well.
        QVERIFY2(Valida.Estado == 0 && Valida.Texto.trimmed().isEmpty(), qPrintable(Valida.Texto));
        const QHash<QString, QString> Campos = LeeEntrada(Entrada);
        QCOMPARE(Campos.value("Exec"), QStringLiteral("lumbre43 %f"));
        QCOMPARE(Campos.value("Icon"), QStringLiteral("lumbre43"));
        QCOMPARE(Campos.value("MimeType"), TipoExtracto + ';');
        QCOMPARE(Campos.value("Name"), QStringLiteral("Lumbre 43"));
        QVERIFY(Campos.value("Comment").contains(QStringLiteral("extractos")));
        // Exec busca en PATH: el enlace de bin/ es el que se encuentra.
        QVERIFY(QFileInfo(Instalado(QStringLiteral("bin/lumbre43"))).isExecutable());
    }

    // El índice que hace el escritorio a partir de las entradas lleva el tipo al programa.
    void tipo_abre_con_el_programa() {
        const QString Carpeta = Instalado(QStringLiteral("share/applications"));
        const TResultadoOrden Indice =
            EjecutaOrden(QStringLiteral("update-desktop-database"), {Carpeta});
        QVERIFY2(Indice.Estado == 0, qPrintable(Indice.Texto));
        const QString Cache = QString::fromUtf8(LeeFichero(Carpeta + "/mimeinfo.cache"));
        // The index has one line per type, with the entries that open it, each ended by ';'.
        QVERIFY2(Cache.contains(TipoExtracto + "=lumbre43.desktop;"), qPrintable(Cache));
    }

    // With --no-net the result does not depend on remote addresses being reachable.
    void ficha_appstream() {
        // Sin dominio propio, el identificador no puede ser un DNS inverso.
        const TResultadoOrden Valida =
            EjecutaOrden(QStringLiteral("appstreamcli"),
                         {QStringLiteral("validate"), QStringLiteral("--no-net"),
                          QStringLiteral("--override=cid-desktopapp-is-not-rdns=info"),
                          Instalado(QStringLiteral("share/metainfo/lumbre43.metainfo.xml"))});
        QVERIFY2(Valida.Estado == 0, qPrintable(Valida.Texto));
    }

    void globos_del_tipo() {
        const QString Globos =
            QString::fromUtf8(LeeFichero(Instalado(QStringLiteral("share/mime/globs2"))));
        // A globs2 line reads weight:type:pattern, as in "50:application/x-aeb43:*.n43"; searching
        // from the type onwards leaves the weight free.
        for (const char* Terminacion : {"n43", "aeb43", "c43", "q43"})
            QVERIFY2(Globos.contains(TipoExtracto + ":*." + Terminacion), Terminacion);
    }

    void tipo_registrado() {
        const QMimeType Tipo = QMimeDatabase().mimeTypeForName(TipoExtracto);
        QVERIFY(Tipo.isValid());
        QVERIFY(Tipo.inherits(QStringLiteral("text/plain")));
        QCOMPARE(Tipo.comment(), QStringLiteral("Extracto bancario (norma AEB43)"));
    }

    // Por el nombre o, sin terminación conocida, por el primer registro; el texto que solo
    // se le parece sigue siendo texto.
    void tipo_de_un_fichero_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QString>("tipo");
        const QByteArray Basico = LeeFichero(QStringLiteral(FIXTURES_DIR "/basico.n43"));
        // A missing fixture would read as empty; checking here stops before any row is built on
        // it.
        QVERIFY(Basico.startsWith("11"));
        const QByteArray Texto("Lista de la compra\n");
        const QString Plano = QStringLiteral("text/plain");
        QTest::newRow("n43") << "banco.n43" << Basico << TipoExtracto;
        // The content is plain text in this row and the next two, so only the name can give the
        // type; the third also needs the match to ignore case.
        QTest::newRow("aeb43 con texto") << "banco.aeb43" << Texto << TipoExtracto;
        QTest::newRow("c43 con texto") << "banco.c43" << Texto << TipoExtracto;
        QTest::newRow("Q43 en mayúsculas") << "BANCO.Q43" << Texto << TipoExtracto;
        QTest::newRow("sin terminación, registro 11") << "movimientos" << Basico << TipoExtracto;
        // The 00 record goes in front of the basic extract, so the type has to be recognised
        // without 11 as the first two characters.
        QTest::newRow("sin terminación, registro 00")
            << "movimientos00"
            << QByteArray("0021002401310000000000000000000000000000000000000000000000000000000000"
                          "0000000000\r\n")
                   .append(Basico)
            << TipoExtracto;
        // The known .txt ending wins even though the content is a real extract.
        QTest::newRow("txt con un extracto") << "banco.txt" << Basico << Plano;
        // This text and the next begin with 11 but do not go on with digits, so a rule looking at
        // those two characters alone would wrongly claim them.
        QTest::newRow("texto que empieza por 11")
            << "notas" << QByteArray("11 de marzo: banco\n") << Plano;
        QTest::newRow("cifras sin clave")
            << "cifras" << QByteArray("11AB00418012345678924010124013120\n") << Plano;
    }
    void tipo_de_un_fichero() {
        QFETCH(QString, nombre);
        QFETCH(QByteArray, contenido);
        QFETCH(QString, tipo);
        const QString Ruta = FEjemplos.filePath(nombre);
        QVERIFY(EscribeFichero(Ruta, contenido));
        // The default lookup tries the name first and opens the file when the name does not settle
        // the type, which is why each sample is really written.
        QCOMPARE(QMimeDatabase().mimeTypeForFile(Ruta).name(), tipo);
    }
};

QTEST_GUILESS_MAIN(TPruebaInstalacion)
#include "tst_instalacion.moc"
