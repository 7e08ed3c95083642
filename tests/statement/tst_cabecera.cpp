/*
 * Checks that the first account header of a statement is found and turned into the texts a window
 * shows, and that a failure is told apart by its cause. Test slots pass a path to a free helper,
 * which opens the statement, asks for the header and returns a plain result to compare. Most
 * inputs are fixture files; truncated headers are written to a temporary folder first.
 */
#include "Conversiones.h"
#include "Extracto.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// La cabecera de la primera cuenta como la muestra la ventana: fechas, CCC y nombre.
struct TLeida {
    bool Hay = false;
    TFalloCabecera Fallo = TFalloCabecera::Ninguno;
    QStringList Campos;
};

// The texts are gathered into a separate struct because Extracto is destroyed on return. The
// failure is asked for after the read, which is what sets it, and the header only when the read
// succeeded.
TLeida LeeCabecera(const QString& Fichero) {
    TExtracto Extracto(Fichero);
    TLeida Leida;
    Leida.Hay = Extracto.LeeCabecera();
    Leida.Fallo = Extracto.Fallo();
    if (Leida.Hay) {
        const TCabeceraCuenta& C = Extracto.Cabecera(0);
        Leida.Campos = {PasaFecha6a8(C.FechaInicial.Original), PasaFecha6a8(C.FechaFinal.Original),
                        C.CodigoCuenta(), C.Nombre};
    }
    return Leida;
}

} // namespace

class TPruebaCabecera : public QObject {
    Q_OBJECT

private slots:
    void LeeCabecera_data() {
        QTest::addColumn<QString>("fichero");
        QTest::addColumn<bool>("encontrada");
        QTest::addColumn<QStringList>("campos"); // fecha inicial, final, CCC, nombre
        // The name keeps its padding: 18 characters and 8 blanks fill the 26 of the field. Line
        // ending and encoding must not alter any of these texts.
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
        // The leading :: is needed because this slot has the same name as the free function and
        // would hide it.
        const TLeida Leida = ::LeeCabecera(QString(FIXTURES_DIR "/") + fichero);
        QCOMPARE(Leida.Hay, encontrada);
        QCOMPARE(Leida.Fallo, encontrada ? TFalloCabecera::Ninguno : TFalloCabecera::NoEsExtracto);
        QCOMPARE(Leida.Campos, campos);
    }

    void CabeceraCorta_data() {
        QTest::addColumn<QByteArray>("registro");
        QTest::addColumn<QString>("fechaIni");
        QTest::addColumn<QString>("nombre");
        const QByteArray Completo = "1121000418012345678924010124013120000000123456797"
                                    "83COMERCIAL MU\xD1OZ SL           ";
        // The name starts at character 52, so the first 60 characters leave nine of it,
        // "COMERCIAL". Cutting at 20 ends the record right after the account number, which leaves
        // the dates as bare slashes.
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
        // Closing flushes the record to disk before the helper opens the same path.
        Fichero.close();
        const TLeida Leida = ::LeeCabecera(Fichero.fileName());
        QVERIFY(Leida.Hay);
        QCOMPARE(Leida.Campos[0], fechaIni);
        QCOMPARE(Leida.Campos[3], nombre);
    }

    void FicheroIlegible() {
        // A missing file and a directory must both count as unreadable, not as files that are no
        // statement.
        for (const char* Nombre : {FIXTURES_DIR "/no-existe.n43", FIXTURES_DIR}) {
            const TLeida Leida = ::LeeCabecera(QString::fromUtf8(Nombre));
            QVERIFY(!Leida.Hay);
            QCOMPARE(Leida.Fallo, TFalloCabecera::NoSePuedeLeer);
        }
        QVERIFY(DescribeFalloCabecera(TFalloCabecera::NoSePuedeLeer, "x.n43").contains("x.n43"));
    }
};

QTEST_GUILESS_MAIN(TPruebaCabecera)
#include "tst_cabecera.moc"
