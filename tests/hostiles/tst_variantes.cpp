// Casos en que otros lectores de AEB43 fallan, leídos por lumbre43-listado.

#include "EjecutaListado.h"

#include <QTest>

namespace {

QString Fixture(const QString& Nombre) {
    return QString(FIXTURES_DIR "/") + Nombre;
}

// Works on its own copy and removes spaces, not tabs. A text made of spaces ends up empty, which
// stops the loop.
QString SinBlancosFinales(QString Texto) {
    while (Texto.endsWith(' '))
        Texto.chop(1);
    return Texto;
}

} // namespace

// Each test runs the listing program on a fixture and compares its exit status, its lines and its
// error text. The variants are measured against the listing of basico.n43; the files with a result
// of their own carry it in the data table.
class TPruebaVariantes : public QObject {
    Q_OBJECT

private slots:
    // Variantes de basico.n43 que deben dar su mismo listado, sin avisos.
    void MismoListadoQueElBasico_data() {
        QTest::addColumn<QString>("fichero");
        QTest::newRow("solo LF y Ctrl-Z final") << "basico_lf.n43";
        QTest::newRow("UTF-8 sin marca") << "basico_utf8.n43";
        QTest::newRow("UTF-8 con marca") << "basico_utf8_bom.n43";
        QTest::newRow("registros 24 de divisa") << "registro24.n43";
        QTest::newRow("registro 88 que se cuenta a sí mismo") << "total88_propio.n43";
        QTest::newRow("Ctrl-Z tras el 88 y basura detrás") << "ctrlz_tras_88.n43";
    }
    void MismoListadoQueElBasico() {
        QFETCH(QString, fichero);
        const TSalidaListado R = EjecutaListado(Fixture(fichero));
        // The status goes first, so a run that failed shows as such and not as a long difference
        // between lists.
        QCOMPARE(R.Estado, 0);
        // The expected listing is asked for with the path of the variant and not that of
        // basico.n43, because the path is part of what is printed.
        QCOMPARE(R.Lineas, ListadoBasico(Fixture(fichero)));
        QCOMPARE(R.Errores, QString());
    }

    // Sin los blancos finales, los textos salen más cortos y los importes iguales.
    void BlancosFinalesRecortados() {
        const QString Fichero = Fixture("blancos_recortados.n43");
        QStringList Esperado;
        // Just the expected side is trimmed: the program itself has to print these lines without
        // trailing spaces.
        for (const QString& Linea : ListadoBasico(Fichero))
            Esperado << SinBlancosFinales(Linea);
        const TSalidaListado R = EjecutaListado(Fichero);
        QCOMPARE(R.Estado, 0);
        QCOMPARE(R.Lineas, Esperado);
    }

    void ResultadoPropio_data() {
        QTest::addColumn<QString>("fichero");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("saldoInicial");
        QTest::addColumn<QStringList>("filas");
        QTest::addColumn<QString>("final");
        QTest::addColumn<QStringList>("errores"); // textos que debe contener; vacía: sin errores

        const QString Fila1 = "0418 05/01/24 06/01/24   02  123             125,50              "
                              "      0000001234 REF000000001 REFERENCIA DOS  ";
        const QString FinalBasico =
            "Saldo Final: 13.094,67 Total Debe: 251,00 Total Haber: 1.000,00";
        // A debit makes a negative balance more negative: -12.345,67 less 125,50 gives -12.471,17.
        QTest::newRow("saldos inicial y final deudores")
            << "saldos_negativos.n43" << 0 << "Saldo Inicial: -12.345,67" << QStringList{Fila1}
            << "Saldo Final: -12.471,17 Total Debe: 125,50 Total Haber: 0,00" << QStringList();
        // With an amount of zero the figure cannot tell the side, so each 0,00 must land in the
        // column of its own movement: the first under Debe, the second under Haber. The balance
        // does not change.
        QTest::newRow("movimientos de 0,00 al debe y al haber")
            << "debe_cero.n43" << 0 << "Saldo Inicial: 12.345,67"
            << QStringList{"0418 05/01/24 06/01/24   02  123               0,00              "
                           "      0000001234 REF000000001 REFERENCIA DOS  ",
                           "0418 05/01/24 06/01/24   02  123                                 "
                           " 0,00 0000001234 REF000000001 REFERENCIA DOS  "}
            << "Saldo Final: 12.345,67 Total Debe: 0,00 Total Haber: 0,00" << QStringList();
        // Un importe de 13 cifras no es un importe: la lectura se detiene y se dice dónde.
        // El saldo inicial ya se había leído de la cabecera.
        QTest::newRow("línea cortada dentro del importe")
            << "importe_corto.n43" << 3 << "Saldo Inicial: 12.345,67" << QStringList()
            << "Saldo Final:  Total Debe:  Total Haber: "
            << QStringList{"línea 2", "importe del movimiento"};
        // Sin un solo carácter de importe no hay número: la lectura se detiene ahí.
        QTest::newRow("línea cortada antes del importe")
            << "sin_importe.n43" << 3 << "Saldo Inicial: 12.345,67" << QStringList()
            << "Saldo Final:  Total Debe:  Total Haber: "
            << QStringList{"línea 2", "importe del movimiento"};
    }
    void ResultadoPropio() {
        QFETCH(QString, fichero);
        QFETCH(int, estado);
        QFETCH(QString, saldoInicial);
        QFETCH(QStringList, filas);
        QFETCH(QString, final);
        QFETCH(QStringList, errores);
        const TSalidaListado R = EjecutaListado(Fixture(fichero));
        QCOMPARE(R.Estado, estado);
        // The initial balance is the sixth line. value() gives an empty text when there are fewer
        // lines, so a short output fails the comparison instead of going out of range.
        QCOMPARE(R.Lineas.value(5), saldoInicial);
        QCOMPARE(R.Filas(), filas);
        QCOMPARE(R.LineaFinal(), final);
        // An empty list demands that there be no error text at all. Otherwise each fragment has to
        // appear somewhere in it, and the rest of the wording is free.
        if (errores.isEmpty())
            QCOMPARE(R.Errores, QString());
        for (const QString& Texto : errores)
            QVERIFY2(R.Errores.contains(Texto), qPrintable(R.Errores));
    }
};

// No graphical application is needed, since the listing comes as text from EjecutaListado.
QTEST_GUILESS_MAIN(TPruebaVariantes)
#include "tst_variantes.moc"
