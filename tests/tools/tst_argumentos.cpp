// Las dos órdenes ante un nombre de fichero que no es UTF-8 válido: lo dicen y acaban con
// el estado de uso incorrecto, sin leer ni escribir otro fichero en su lugar.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TPruebaArgumentos : public QObject {
    Q_OBJECT

private slots:
    void nombreNoUtf8_data() {
        QTest::addColumn<QString>("programa");
        QTest::addColumn<QString>("argumentos"); // para sh, con $R el nombre en Latin-1
        QTest::newRow("listado, el extracto") << LISTADO << "\"$R\"";
        QTest::newRow("exporta, el extracto") << EXPORTA << "\"$R\" salida.csv";
        QTest::newRow("exporta, el destino")
            << EXPORTA << QStringLiteral(FIXTURES_DIR "/basico.n43 \"$R\".csv");
    }
    void nombreNoUtf8() {
        QFETCH(QString, programa);
        QFETCH(QString, argumentos);
        QTemporaryDir Carpeta;
        QVERIFY(QFile::copy(QStringLiteral(FIXTURES_DIR "/basico.n43"),
                            Carpeta.filePath(QStringLiteral("a.n43"))));
        QProcess Proceso;
        Proceso.setWorkingDirectory(Carpeta.path());
        // El nombre con una «ñ» en Latin-1, un byte que no es UTF-8; el fichero existe.
        Proceso.start(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("R=$(printf 'extracto_\\361.n43'); cp a.n43 \"$R\"; "
                                      "exec \"$0\" %1")
                           .arg(argumentos),
                       programa});
        QVERIFY(Proceso.waitForFinished(60000));
        const QString Errores = QString::fromUtf8(Proceso.readAllStandardError());
        QCOMPARE(Proceso.exitCode(), 1);
        QVERIFY2(Errores.contains(QStringLiteral("no es UTF-8 válido")), qPrintable(Errores));
        QVERIFY(Proceso.readAllStandardOutput().isEmpty());
        const QStringList Ficheros = QDir(Carpeta.path()).entryList(QDir::Files);
        QVERIFY2(Ficheros.filter(QStringLiteral(".csv")).isEmpty(), qPrintable(Ficheros.join(' ')));
    }
};

QTEST_GUILESS_MAIN(TPruebaArgumentos)
#include "tst_argumentos.moc"
