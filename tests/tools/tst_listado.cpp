/*
 * Runs the listing program as a separate process and checks what a user or a script would see:
 * exit status, standard output and standard error. Most tests go through Ejecuta, which fixes the
 * locale and returns the three together; those that need another working directory or output
 * device set up their own process. The statuses checked are 0 for a full listing, 1 for wrong
 * usage, 2 for an unreadable file, 3 for reading that stopped, 4 for totals that do not match and
 * 5 for output that could not be written. Only the last test calls code of the listing directly.
 */
#include "Listado.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct TSalida {
    // Stays at -1 unless Ejecuta fills it, so an unset result cannot pass for success.
    int Estado = -1;
    QString Salida;
    QString Errores;
};

// Copies the environment of the test and replaces LC_ALL, which outranks LANG and the other LC_
// variables, so the machine's own settings do not alter the output. A program that does not start
// also ends in qFatal, because waitForFinished returns false for it.
TSalida Ejecuta(const QStringList& Argumentos, const QString& Local = "es_ES.UTF-8") {
    QProcess Proceso;
    QProcessEnvironment Entorno = QProcessEnvironment::systemEnvironment();
    Entorno.insert("LC_ALL", Local);
    Proceso.setProcessEnvironment(Entorno);
    Proceso.start(LISTADO, Argumentos);
    if (!Proceso.waitForFinished(60000))
        qFatal("el listado no acaba");
    return {Proceso.exitCode(), QString::fromUtf8(Proceso.readAllStandardOutput()),
            QString::fromUtf8(Proceso.readAllStandardError())};
}

QString Fixture(const QString& Nombre) {
    return QString(FIXTURES_DIR "/") + Nombre;
}

} // namespace

class TPruebaListado : public QObject {
    Q_OBJECT

private slots:
    // Varias cuentas: cada una como el listado de un fichero que la tuviera sola, en el
    // orden del fichero y separadas por una línea vacía.
    void VariasCuentasComoSolas() {
        // The listing prints the path of its file, so the expected text needs the same absolute
        // path that is later passed to the program.
        const QString Tres =
            QFileInfo(QStringLiteral(FIXTURES_DIR "/../../samples/tres_cuentas.n43"))
                .absoluteFilePath();
        QFile Fichero(Tres);
        QVERIFY(Fichero.open(QIODevice::ReadOnly));
        // Splitting at LF leaves any CR at the end of its line, and the join in ListaSola puts the
        // LF back, so the records are copied byte for byte.
        const QList<QByteArray> Lineas = Fichero.readAll().split('\n');
        QTemporaryDir Carpeta;
        QStringList Esperado;
        QList<QByteArray> Cuenta;
        // Writes the records gathered in Cuenta to a file of their own, lists it, keeps the output
        // and empties Cuenta for the next account. A failed check inside returns from the lambda
        // alone; the count of three listings further down then comes up short.
        const auto ListaSola = [&] {
            // La cuenta sola en su propio fichero, con su 88.
            const QString Sola =
                Carpeta.filePath(QStringLiteral("sola%1.n43").arg(Esperado.size()));
            QFile Salida(Sola);
            QVERIFY(Salida.open(QIODevice::WriteOnly));
            Salida.write(Cuenta.join('\n') + '\n');
            // The closing record carries the number of records before it in six digits: five
            // records give "000005".
            Salida.write("88" + QByteArray(18, '9') +
                         QByteArray::number(Cuenta.size()).rightJustified(6, '0') + "\r\n");
            // Closed before running the program, so that the buffered bytes are on disk when the
            // other process reads them.
            Salida.close();
            const TSalida R = Ejecuta({Sola});
            QCOMPARE(R.Estado, 0);
            // The listing names the temporary file; swapping in the real path leaves the account
            // as the only thing compared.
            Esperado << QString(R.Salida).replace(Sola, Tres);
            Cuenta.clear();
        };
        for (const QByteArray& Linea : Lineas) {
            // A new 11 closes the account before it. At the first 11 there is nothing gathered
            // yet, hence the second condition.
            if (Linea.startsWith("11") && !Cuenta.isEmpty())
                ListaSola();
            // The 88 of the original is left out, since ListaSola writes one with the right count
            // for each file.
            if (Linea.startsWith("11") || Linea.startsWith("22") || Linea.startsWith("23") ||
                Linea.startsWith("24") || Linea.startsWith("33"))
                Cuenta << Linea;
        }
        // No 11 follows the last account, so it is listed here.
        ListaSola();
        QCOMPARE(Esperado.size(), 3);
        const TSalida R = Ejecuta({Tres});
        QCOMPARE(R.Estado, 0);
        QCOMPARE(R.Errores, QString());
        // Each listing already ends in a line break; the one added by join makes the empty line
        // between accounts.
        QCOMPARE(R.Salida, Esperado.join(QLatin1Char('\n')));
    }

    // Totales que no cuadran: todo listado, cada diferencia en su línea y estado 4.
    void TotalesDescuadrados() {
        // The missing totals do not stop the listing: standard output is still written and only
        // the status and standard error tell of it.
        const TSalida R = Ejecuta({Fixture("sin_totales.n43")});
        QCOMPARE(R.Estado, 4);
        QVERIFY(R.Salida.startsWith(QStringLiteral("::DIVISA EN EUROS::")));
        QVERIFY2(R.Errores.contains(QStringLiteral("Los totales no cuadran: Falta el registro de "
                                                   "totales (tipo 33)")),
                 qPrintable(R.Errores));
    }

    // Con --conceptos, tras cada movimiento sus conceptos; --codificacion elige el juego.
    void Opciones_data() {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("contiene");
        QTest::addColumn<int>("estado");
        const QString Dolares = QStringLiteral(FIXTURES_DIR "/../../samples/dolares_cp850.n43");
        // The line breaks on both sides require the concept to stand on a line of its own,
        // indented by five blanks.
        QTest::newRow("conceptos") << QStringList{"--conceptos", Fixture("basico.n43")}
                                   << "\n     CONCEPTO COMPLEMENTARIO\n"
                                   << 0;
        QTest::newRow("cp850 deducido")
            << QStringList{Dolares} << QString::fromUtf8("NOMBRE: JOSÉ MUÑOZ IBÁÑEZ") << 0;
        // The forced choice wins over the deduced one. In CP850 the É is 0x90 and the Ñ is 0xA5;
        // read as windows-1252 the first becomes a control, shown as a blank next to the real
        // space, and the second a ¥.
        QTest::newRow("cp850 leído como windows-1252")
            << QStringList{"--codificacion", "windows-1252", Dolares}
            << QString::fromUtf8("NOMBRE: JOS  MU¥OZ") << 0; // 0x90 es un control C1
        QTest::newRow("divisa") << QStringList{Dolares} << "::DIVISA EN USD::" << 0;
        QTest::newRow("codificación desconocida")
            << QStringList{"--codificacion", "ebcdic", Fixture("basico.n43")} << QString() << 1;
        QTest::newRow("versión") << QStringList{"--version"} << "3.0.1" << 0;
        // Con la traducción de Qt: las pruebas corren con LC_ALL=es_ES.UTF-8.
        QTest::newRow("ayuda") << QStringList{"--help"} << "Uso: " << 0;
        QTest::newRow("ayuda con todo") << QStringList{"--help-all"} << "--conceptos" << 0;
    }
    void Opciones() {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, contiene);
        QFETCH(int, estado);
        const TSalida R = Ejecuta(argumentos);
        QCOMPARE(R.Estado, estado);
        // A failure shows just the first 300 characters, as the help or a listing can be long.
        QVERIFY2(R.Salida.contains(contiene), qPrintable(R.Salida.left(300)));
    }

    void ListadoExacto() {
        QFile Esperado(Fixture("basico.listado"));
        QVERIFY(Esperado.open(QIODevice::ReadOnly));
        // The stored listing has a marker where the path goes, because the path depends on where
        // the sources are.
        const QString Texto =
            QString::fromUtf8(Esperado.readAll()).replace("@FICHERO@", Fixture("basico.n43"));
        const TSalida R = Ejecuta({Fixture("basico.n43")});
        QCOMPARE(R.Estado, 0);
        QCOMPARE(R.Salida, Texto);
        QCOMPARE(R.Errores, QString());
    }

    void RutaRelativaSeMuestraAbsoluta() {
        // Does not use Ejecuta, which offers no way to set the working directory that a relative
        // name needs.
        QProcess Proceso;
        Proceso.setWorkingDirectory(FIXTURES_DIR);
        Proceso.start(LISTADO, {"basico.n43"});
        QVERIFY(Proceso.waitForFinished());
        QVERIFY(Proceso.readAllStandardOutput().startsWith(
            "::DIVISA EN EUROS:: Fichero original: " + Fixture("basico.n43").toUtf8() + "\n"));
    }

    void SeparadoresDelEntorno_data() {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("saldo");
        QTest::newRow("español") << "es_ES.UTF-8"
                                 << "Saldo Inicial: 12.345,67\n";
        QTest::newRow("inglés") << "en_US.UTF-8"
                                << "Saldo Inicial: 12,345.67\n";
    }
    void SeparadoresDelEntorno() {
        QFETCH(QString, local);
        QFETCH(QString, saldo);
        QVERIFY(Ejecuta({Fixture("basico.n43")}, local).Salida.contains(saldo));
    }

    void NoLegible_data() {
        QTest::addColumn<QString>("fichero");
        QTest::addColumn<QString>("motivo");
        // Two reasons are told apart: a file that can be read but has no header record, and one
        // that cannot be read at all.
        QTest::newRow("sin registro 11") << Fixture("sin_cabecera.n43") << "no es un extracto";
        QTest::newRow("vacío") << Fixture("vacio.n43") << "no es un extracto";
        QTest::newRow("no existe") << Fixture("no-existe.n43") << "No se puede leer";
        QTest::newRow("carpeta") << QString(FIXTURES_DIR) << "No se puede leer";
        // This device never ends, so it has to be turned down without reading it to the end;
        // otherwise the run would hit the time limit in Ejecuta.
        QTest::newRow("dispositivo") << "/dev/zero"
                                     << "No se puede leer";
    }
    void NoLegible() {
        QFETCH(QString, fichero);
        QFETCH(QString, motivo);
        const TSalida R = Ejecuta({fichero});
        QCOMPARE(R.Estado, 2);
        QCOMPARE(R.Salida, QString());
        QVERIFY2(R.Errores.contains(motivo), qPrintable(R.Errores));
    }

    void LecturaDetenida() {
        const TSalida R = Ejecuta({Fixture("importe_letras.n43")});
        QCOMPARE(R.Estado, 3);
        const QStringList Lineas = R.Salida.split('\n');
        // Ten heading lines, one row, two closing lines and the empty piece that split leaves
        // after the last line break: 14. Index 12 is thus the second closing line, which keeps its
        // labels without values.
        QCOMPARE(Lineas.size(), 10 + 1 + 2 + 1); // una fila leída y el final sin valores
        QCOMPARE(Lineas[12], QString("Saldo Final:  Total Debe:  Total Haber: "));
        QVERIFY2(R.Errores.contains("línea 4"), qPrintable(R.Errores));
        QVERIFY(R.Errores.contains("importe del movimiento"));
    }

    // Un listado que no se pudo escribir entero no se da por bueno.
    void SalidaLlena() {
        QProcess Proceso;
        // On Linux each write to this device fails as if the disk were full. Standard error is not
        // redirected, so the message can still be read.
        Proceso.setStandardOutputFile("/dev/full");
        Proceso.start(LISTADO, {Fixture("basico.n43")});
        QVERIFY(Proceso.waitForFinished(60000));
        QCOMPARE(Proceso.exitCode(), 5);
        QVERIFY(QString::fromUtf8(Proceso.readAllStandardError())
                    .contains("No se ha podido escribir entero el listado"));
    }

    // Los controles del fichero (borrar la pantalla, volver al principio de la línea...) no
    // llegan al terminal: un blanco por cada uno, y las columnas no se mueven.
    void SinControlesDelFichero() {
        QFile Basico(Fixture("basico.n43"));
        QVERIFY(Basico.open(QIODevice::ReadOnly));
        QByteArray Bytes = Basico.readAll();
        // Each replacement is exactly as long as what it replaces. The records have fixed columns,
        // so a different length would shift the fields after it and test something else.
        const QList<QPair<QByteArray, QByteArray>> Cambios{
            {"COMERCIAL", "\x07\x1b[2JCOME"},     // nombre de la cuenta
            {"REF000000001", "\x1b[2K\rOCULTO1"}, // referencia del movimiento
            {"CONCEPTO", "\x1b[1A\x1b[2K"},       // concepto complementario
            {"3321000418", "332100\x1b[2J"}};     // oficina del 33: los totales no cuadran
        for (const auto& [Antes, Despues] : Cambios) {
            QCOMPARE(Antes.size(), Despues.size());
            // If the fixture changed and lost one of these texts, the replacement would do nothing
            // and the test would prove nothing.
            QVERIFY(Bytes.contains(Antes));
            Bytes.replace(Antes, Despues);
        }
        QTemporaryDir Carpeta;
        const QString Fichero = Carpeta.filePath("controles.n43");
        QFile Escrito(Fichero);
        QVERIFY(Escrito.open(QIODevice::WriteOnly) && Escrito.write(Bytes) == Bytes.size());
        Escrito.close();
        // The untouched file, listed with the same option, gives the line count and widths to
        // compare with.
        const TSalida Limpio = Ejecuta({"--conceptos", Fixture("basico.n43")});
        const TSalida R = Ejecuta({"--conceptos", Fichero});
        QCOMPARE(R.Estado, 4);
        // Both outputs are checked, since messages can quote the file too. Besides the line break,
        // only characters from the blank upwards are accepted, leaving out 0x7F to 0x9F: DEL and
        // the C1 controls.
        for (const QString& Texto : {R.Salida, R.Errores}) {
            for (const QChar C : Texto)
                QVERIFY2(C == u'\n' || (C >= u' ' && (C < u'\x7f' || C > u'\x9f')),
                         qPrintable(QString::number(C.unicode(), 16)));
        }
        // ESC and CR have each become one blank, while the printable "[2K" between them stays as
        // plain text.
        QVERIFY(R.Salida.contains(" [2K OCULTO1 "));
        QVERIFY2(R.Errores.contains("Los totales no cuadran"), qPrintable(R.Errores));
        const QStringList Lineas = R.Salida.split('\n');
        const QStringList LineasLimpio = Limpio.Salida.split('\n');
        QCOMPARE(Lineas.size(), LineasLimpio.size());
        for (qsizetype I = 0; I < Lineas.size(); ++I) {
            // The heading line includes the path, whose length differs between the two files.
            if (!Lineas[I].startsWith("::DIVISA"))
                QCOMPARE(Lineas[I].size(), LineasLimpio[I].size());
        }
    }

    void UsoIncorrecto() {
        QCOMPARE(Ejecuta({}).Estado, 1);
        // Neither file exists, yet the status is 1 and not 2: the wrong number of arguments counts
        // before any attempt to read.
        QCOMPARE(Ejecuta({"a", "b"}).Estado, 1);
    }

    void RellenaEspacios_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("izquierda");
        QTest::addColumn<QString>("esperado");
        // With izquierda true the blanks go in front, as amounts need: "1,05" in a width of 6 gets
        // two.
        QTest::newRow("delante") << "1,05" << 6 << true << "  1,05";
        QTest::newRow("detrás") << "1,05" << 6 << false << "1,05  ";
        QTest::newRow("justo") << "123" << 3 << true << "123";
        // The width is a minimum: a longer text comes back whole, so a large amount may push its
        // column but never loses digits.
        QTest::newRow("nunca recorta") << "12345" << 3 << true << "12345";
    }
    void RellenaEspacios() {
        QFETCH(QString, texto);
        QFETCH(int, ancho);
        QFETCH(bool, izquierda);
        QFETCH(QString, esperado);
        QCOMPARE(Listado::RellenaEspacios(texto, ancho, izquierda), esperado);
    }
};

QTEST_GUILESS_MAIN(TPruebaListado)
#include "tst_listado.moc"
