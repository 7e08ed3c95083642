// El paquete de Debian: se hace con cpack y se mira con dpkg-deb, como lo vería apt, y con
// lintian, como lo vería Debian.

#include "EjecutaOrden.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Builds the .deb once with cpack, in initTestCase, and keeps three views of it for the other
// tests: the control information, the list of contents and an extracted copy. The tests only read
// those views, so they do not depend on each other, but none makes sense if initTestCase fails.
// Field checks search the control text, ownership and paths come from the listing, and the manual
// pages and changelog are read from the extracted tree.
class TPruebaPaquete : public QObject {
    Q_OBJECT

    QTemporaryDir FSalida;
    QTemporaryDir FExtraido;
    // This and the two fields below are filled in initTestCase and not changed afterwards.
    QString FPaquete;
    QString FInfo;
    QStringList FContenido;

    // Failure becomes an empty string, which callers must check. The extraction in initTestCase
    // calls EjecutaOrden directly, because it prints nothing on success and the two outcomes would
    // look alike.
    static QString DpkgDeb(const QStringList& Argumentos) {
        const TResultadoOrden Orden = EjecutaOrden(QStringLiteral("dpkg-deb"), Argumentos);
        return Orden.Estado == 0 ? Orden.Texto : QString();
    }

private slots:
    void initTestCase() {
        QVERIFY(FSalida.isValid());
        QVERIFY(FExtraido.isValid());
        // cpack relies on this tool to work out dependencies from the linked libraries;
        // dependencias() checks the result.
        QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("dpkg-shlibdeps")).isEmpty());
        const TResultadoOrden Cpack =
            EjecutaOrden(QStringLiteral(ORDEN_CPACK),
                         {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                          QStringLiteral(CARPETA_CONSTRUCCION "/CPackConfig.cmake"),
                          QStringLiteral("-B"), FSalida.path()});
        QVERIFY2(Cpack.Estado == 0, qPrintable(Cpack.Texto));
        const QStringList Paquetes = QDir(FSalida.path()).entryList({QStringLiteral("*.deb")});
        // Exactly one package: none would leave first() without an element, and with several it
        // would be unclear which one is tested.
        QCOMPARE(Paquetes.size(), 1);
        FPaquete = FSalida.filePath(Paquetes.first());
        // dpkg-deb prints the control fields indented by one space, hence the blank after '^' in
        // the patterns below. The same text also lists the control files, which
        // sin_guiones_de_instalacion() searches.
        FInfo = DpkgDeb({QStringLiteral("--info"), FPaquete});
        QVERIFY(!FInfo.isEmpty());
        FContenido = DpkgDeb({QStringLiteral("--contents"), FPaquete}).split('\n');
        // Splitting an empty string still yields one element, so isEmpty() would not notice a
        // failed listing; asking for more than ten lines does.
        QVERIFY(FContenido.size() > 10);
        const TResultadoOrden Extrae = EjecutaOrden(
            QStringLiteral("dpkg-deb"), {QStringLiteral("--extract"), FPaquete, FExtraido.path()});
        QVERIFY2(Extrae.Estado == 0, qPrintable(Extrae.Texto));
    }

    // Ni errores ni avisos de lintian: cada uno sale en el mensaje del fallo.
    void lintian() {
        QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty());
        const TResultadoOrden Lintian =
            EjecutaOrden(QStringLiteral("lintian"),
                         {QStringLiteral("--fail-on"), QStringLiteral("error,warning"), FPaquete});
        QStringList Quejas;
        for (const QString& Linea : Lintian.Texto.split(QLatin1Char('\n'))) {
            // Keeps only errors and warnings; lower-severity tags are left out of the message.
            if (Linea.startsWith(QStringLiteral("E: ")) || Linea.startsWith(QStringLiteral("W: ")))
                Quejas << Linea;
        }
        QVERIFY2(Quejas.isEmpty(), qPrintable(Quejas.join(QLatin1Char('\n'))));
        // Checked after the complaints, so those are shown first; this catches lintian stopping
        // for another reason without printing such lines.
        QVERIFY2(Lintian.Estado == 0, qPrintable(Lintian.Texto));
    }

    // El registro de cambios empieza por la versión del paquete: no se olvida al cambiarla.
    void registro_de_cambios_de_esta_version() {
        const TResultadoOrden Registro = EjecutaOrden(
            QStringLiteral("gzip"),
            {QStringLiteral("-dc"),
             FExtraido.filePath(QStringLiteral("usr/share/doc/lumbre43/changelog.gz"))});
        QCOMPARE(Registro.Estado, 0);
        // MultilineOption lets '^' and '$' match at each line of the text: " Version: 3.0.1" gives
        // "3.0.1". Without a match the capture is empty, which the next check rejects.
        const QString Version = QRegularExpression(QStringLiteral("^ Version: (.*)$"),
                                                   QRegularExpression::MultilineOption)
                                    .match(FInfo)
                                    .captured(1)
                                    .trimmed();
        QVERIFY(!Version.isEmpty());
        // The closing bracket and the space are part of the prefix, so 3.0.1 does not accept an
        // entry for 3.0.10. A failure shows just the first line of the changelog.
        QVERIFY2(Registro.Texto.startsWith(QStringLiteral("lumbre43 (%1) ").arg(Version)),
                 qPrintable(Registro.Texto.section(QLatin1Char('\n'), 0, 0)));
    }

    // Una página de manual por cada orden de /usr/bin, y ninguna de más.
    void paginas_de_manual() {
        // QDir::System also lists links whose target is missing, so a broken command still counts
        // as needing its page.
        QStringList Ordenes = QDir(FExtraido.filePath(QStringLiteral("usr/bin")))
                                  .entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
        QStringList Paginas =
            QDir(FExtraido.filePath(QStringLiteral("usr/share/man/man1"))).entryList(QDir::Files);
        // Without this, a package lacking both folders would compare two empty lists and pass.
        QVERIFY(Ordenes.contains(QStringLiteral("lumbre43")));
        for (QString& Orden : Ordenes)
            Orden += QStringLiteral(".1.gz");
        // Sorted after adding the suffix, because it changes the order: "lumbre43" precedes
        // "lumbre43-listado", but "lumbre43-listado.1.gz" precedes "lumbre43.1.gz", as '-' sorts
        // before '.'.
        Ordenes.sort();
        Paginas.sort();
        QCOMPARE(Paginas, Ordenes);
    }

    void nombre_del_fichero() {
        // The version is written out here and in campos_de_control_data(), so both change with
        // each release. The final underscore rules out 3.0.10 and leaves the architecture free.
        QVERIFY2(QFileInfo(FPaquete).fileName().startsWith(QStringLiteral("lumbre43_3.0.1_")),
                 qPrintable(FPaquete));
    }

    void campos_de_control_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::newRow("paquete") << "Package"
                                 << "lumbre43";
        QTest::newRow("versión") << "Version"
                                 << "3.0.1";
        QTest::newRow("responsable") << "Maintainer" << QStringLiteral(RESPONSABLE);
        QTest::newRow("sección") << "Section"
                                 << "misc";
        QTest::newRow("descripción") << "Description"
                                     << "Visor de extractos bancarios en norma AEB43";
    }
    void campos_de_control() {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        const QRegularExpression Linea(QStringLiteral("^ %1: (.*)$").arg(campo),
                                       QRegularExpression::MultilineOption);
        // The dot does not cross line ends, so for Description only the summary line is compared.
        // A missing field gives an empty text and fails.
        QCOMPARE(Linea.match(FInfo).captured(1).trimmed(), valor);
    }

    // Las dependencias salen de las bibliotecas que enlaza el programa.
    void dependencias_data() {
        QTest::addColumn<QString>("paquete");
        // Extra dependencies do not fail the test; these are the ones that must appear.
        for (const char* Paquete :
             {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6printsupport6", "libchm1",
              "libc6", "libstdc++6", "qt6-qpa-plugins"})
            QTest::newRow(Paquete) << QString::fromLatin1(Paquete);
    }
    void dependencias() {
        QFETCH(QString, paquete);
        const QRegularExpression Linea(QStringLiteral("^ Depends: (.*)$"),
                                       QRegularExpression::MultilineOption);
        const QString Depende = Linea.match(FInfo).captured(1);
        // Matches whole package names: "libc6 (>= 2.34)" counts for libc6, but "libc6-dev" does
        // not. The escape is needed for the plus signs in libstdc++6.
        QVERIFY2(QRegularExpression(
                     QStringLiteral("(^|, )%1( |,|$)").arg(QRegularExpression::escape(paquete)))
                     .match(Depende)
                     .hasMatch(),
                 qPrintable(Depende));
    }

    // Los índices del escritorio los rehacen los disparadores de dpkg.
    void sin_guiones_de_instalacion() {
        for (const char* Guion : {"preinst", "postinst", "prerm", "postrm"})
            QVERIFY2(!FInfo.contains(QString::fromLatin1(Guion)), Guion);
    }

    void contenido_data() {
        QTest::addColumn<QString>("ruta");
        QTest::newRow("programa") << "./usr/lib/lumbre43/lumbre43";
        QTest::newRow("ayuda junto al programa") << "./usr/lib/lumbre43/LUM43.chm";
        // The listing prints links as "path -> target", so this row also fixes the relative
        // target, which still works when the package is extracted under another folder.
        QTest::newRow("enlace") << "./usr/bin/lumbre43 -> ../lib/lumbre43/lumbre43";
        QTest::newRow("listado") << "./usr/bin/lumbre43-listado";
        QTest::newRow("menú") << "./usr/share/applications/lumbre43.desktop";
        QTest::newRow("tipo de fichero") << "./usr/share/mime/packages/lumbre43.xml";
        QTest::newRow("ficha") << "./usr/share/metainfo/lumbre43.metainfo.xml";
        QTest::newRow("icono svg") << "./usr/share/icons/hicolor/scalable/apps/lumbre43.svg";
        QTest::newRow("icono 48") << "./usr/share/icons/hicolor/48x48/apps/lumbre43.png";
        QTest::newRow("licencia") << "./usr/share/doc/lumbre43/copyright";
        QTest::newRow("registro de cambios") << "./usr/share/doc/lumbre43/changelog.gz";
        QTest::newRow("manual del visor") << "./usr/share/man/man1/lumbre43.1.gz";
        QTest::newRow("manual del listado") << "./usr/share/man/man1/lumbre43-listado.1.gz";
    }
    void contenido() {
        QFETCH(QString, ruta);
        bool Esta = false;
        for (const QString& Linea : FContenido) {
            // The leading space makes the whole path match, not just its tail.
            if (Linea.endsWith(QLatin1Char(' ') + ruta)) {
                Esta = true;
                // Files must belong to root inside the package, not to the user who built it.
                QVERIFY2(Linea.contains(QStringLiteral(" root/root ")), qPrintable(Linea));
            }
        }
        QVERIFY2(Esta, qPrintable(ruta));
    }
};

QTEST_GUILESS_MAIN(TPruebaPaquete)
#include "tst_paquete.moc"
