#include "Cabecera.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TPruebaCabecera : public QObject {
    Q_OBJECT

private slots:
    void LeeCabecera_data() {
        QTest::addColumn<QString>("fichero");
        QTest::addColumn<bool>("encontrada");
        QTest::addColumn<QStringList>("campos"); // fecha inicial, final, CCC, nombre
        const QStringList Basico{"01/01/24", "31/01/24", "2100.0418.0123456789",
                                 QString::fromUtf8("COMERCIAL MUÑOZ SL        ")};
        QTest::newRow("básico") << "basico.n43" << true << Basico;
        QTest::newRow("solo LF") << "basico_lf.n43" << true << Basico;
        QTest::newRow("UTF-8") << "basico_utf8.n43" << true << Basico;
        QTest::newRow("UTF-8 con marca") << "basico_utf8_bom.n43" << true << Basico;
        QTest::newRow("dos cuentas: la primera") << "dos_cuentas.n43" << true << Basico;
        QTest::newRow("cabecera tras un 22")
            << "cabecera_tardia.n43" << true
            << QStringList{"01/01/24", "31/01/24", "2100.0418.5555555555",
                           "TARDIA SL                 "};
        QTest::newRow("sin registro 11") << "sin_cabecera.n43" << false << QStringList();
        QTest::newRow("vacío") << "vacio.n43" << false << QStringList();
    }
    void LeeCabecera() {
        QFETCH(QString, fichero);
        QFETCH(bool, encontrada);
        QFETCH(QStringList, campos);
        TCabecera Cabecera;
        TFalloCabecera Fallo = TFalloCabecera::NoSePuedeLeer;
        QCOMPARE(::LeeCabecera(QString(FIXTURES_DIR "/") + fichero, Cabecera, &Fallo), encontrada);
        QCOMPARE(Fallo, encontrada ? TFalloCabecera::Ninguno : TFalloCabecera::NoEsExtracto);
        if (encontrada)
            QCOMPARE(
                (QStringList{Cabecera.FechaIni, Cabecera.FechaFin, Cabecera.CCC, Cabecera.Nombre}),
                campos);
    }

    void CabeceraCorta_data() {
        QTest::addColumn<QByteArray>("registro");
        QTest::addColumn<QString>("fechaIni");
        QTest::addColumn<QString>("nombre");
        const QByteArray Completo = "1121000418012345678924010124013120000000123456797"
                                    "83COMERCIAL MU\xD1OZ SL           ";
        QTest::newRow("nombre a medias") << Completo.left(60) << "01/01/24"
                                         << "COMERCIAL";
        QTest::newRow("sin fechas") << Completo.left(20) << "//"
                                    << "";
    }
    void CabeceraCorta() {
        QFETCH(QByteArray, registro);
        QFETCH(QString, fechaIni);
        QFETCH(QString, nombre);
        QTemporaryDir Carpeta;
        QFile Fichero(Carpeta.filePath("corta.n43"));
        QVERIFY(Fichero.open(QIODevice::WriteOnly));
        Fichero.write(registro + "\r\n");
        Fichero.close();
        TCabecera Cabecera;
        QVERIFY(::LeeCabecera(Fichero.fileName(), Cabecera));
        QCOMPARE(Cabecera.FechaIni, fechaIni);
        QCOMPARE(Cabecera.Nombre, nombre);
    }

    void FicheroIlegible() {
        TCabecera Cabecera;
        TFalloCabecera Fallo = TFalloCabecera::Ninguno;
        QVERIFY(!::LeeCabecera(FIXTURES_DIR "/no-existe.n43", Cabecera, &Fallo));
        QCOMPARE(Fallo, TFalloCabecera::NoSePuedeLeer);
        QVERIFY(!::LeeCabecera(FIXTURES_DIR, Cabecera, &Fallo));
        QCOMPARE(Fallo, TFalloCabecera::NoSePuedeLeer);
        QVERIFY(DescribeFalloCabecera(Fallo, "x.n43").contains("x.n43"));
    }
};

QTEST_GUILESS_MAIN(TPruebaCabecera)
#include "tst_cabecera.moc"
