// Cada formato de lumbre43-exporta leído por un lector ajeno (csv y json de Python,
// openpyxl, ofxdump de libofx) y comparado con los valores del propio extracto.

#include "Ejecuciones.h"
#include "ExportaJson.h"
#include "Exportacion.h"
#include "ExtractoEsperado.h"
#include "TextosExportacion.h"

#include <QBuffer>
#include <QJsonDocument>

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString Fixture(const QString& Nombre) {
    return QString(FIXTURES_DIR "/") + Nombre;
}

// One row of the shared table. Nombre becomes the QTest row tag and Fichero goes through Fixture,
// so only the bare file name belongs here. A new entry runs in the Csv, Json, Xlsx and Ofx tests
// alike, so all four must be able to cope with it.
struct TFixtureFormato {
    const char* Nombre;
    const char* Fichero;
    int Estado; // el de salida de lumbre43-exporta
};

// Los extractos de todas las pruebas de formato.
constexpr TFixtureFormato Fixtures[] = {
    {"una cuenta", "basico.n43", 0},
    {"tres cuentas", "exporta_tres_cuentas.n43", 0},
    {"textos especiales", "exporta_especiales.n43", 0},
    {"lectura detenida", "exporta_detenida.n43", 3},
    {"dólares", "exporta_dolares.n43", 0},
};

// Declares the columns before adding rows, as QTest requires, and their names must match the
// QFETCH calls. Json and Xlsx share it as it stands; Csv and Ofx need a third column and build
// their own tables.
void FixturesDeFormato() {
    QTest::addColumn<QString>("fichero");
    QTest::addColumn<int>("estado");
    for (const TFixtureFormato& F : Fixtures)
        QTest::newRow(F.Nombre) << Fixture(F.Fichero) << F.Estado;
}

QJsonValue Nulo() {
    return QJsonValue(QJsonValue::Null);
}

// An unreadable date is expected as a JSON null, not as an empty string. In a movement, the text
// that came in the extract is still compared through the "_original" fields.
QJsonValue FechaIso(const QDate& Fecha) {
    return Fecha.isValid() ? QJsonValue(Fecha.toString(Qt::ISODate)) : Nulo();
}

// The sign is written apart from the digits because integer division would lose it on small
// amounts: -5 gives A = 5, then "-", 0 and "05", so "-0.05", and -123456 gives "-1234.56". The
// amount is expected as a string, never as a JSON number.
QJsonValue ImporteJson(qint64 Centimos) {
    const qint64 A = qAbs(Centimos);
    return QStringLiteral("%1%2.%3")
        .arg(Centimos < 0 ? "-" : "")
        .arg(A / 100)
        .arg(A % 100, 2, 10, QChar('0'));
}

QJsonArray Textos(const QStringList& Lista) {
    QJsonArray A;
    for (const QString& T : Lista)
        A.append(T.trimmed());
    return A;
}

// Builds the expected object from the movement as read. Text fields are compared without outer
// blanks, but the two original dates are kept untouched, and a movement with no equivalence must
// still carry the key, with a null.
QJsonObject MovimientoJson(const TMovimiento& M) {
    QJsonValue Equivalencia = Nulo();
    if (M.Equivalencia)
        Equivalencia = QJsonObject{{"divisa", DivisaAlfabetica(M.Equivalencia->Divisa)},
                                   {"importe", ImporteJson(M.Equivalencia->Centimos)}};
    return {{"posicion", M.Posicion},
            {"oficina", M.Oficina.trimmed()},
            {"fecha_operacion", FechaIso(M.FechaOperacion.Valor)},
            {"fecha_operacion_original", M.FechaOperacion.Original},
            {"fecha_valor", FechaIso(M.FechaValor.Valor)},
            {"fecha_valor_original", M.FechaValor.Original},
            {"concepto_comun", M.ConceptoComun.trimmed()},
            {"concepto_propio", M.ConceptoPropio.trimmed()},
            {"importe", ImporteJson(M.Importe())},
            {"documento", M.Documento.trimmed()},
            {"referencia1", M.Referencia1.trimmed()},
            {"referencia2", M.Referencia2.trimmed()},
            {"conceptos", Textos(M.Conceptos)},
            {"equivalencia", Equivalencia}};
}

// C.Leida may be empty, or present without Totales; in both cases "totales" is null. A missing
// initial balance is null here too, whereas the CSV and XLSX checks count it as zero when they
// work out balances.
QJsonObject CuentaJson(const TCuentaEsperada& C) {
    const TCabeceraCuenta& K = C.Cabecera;
    QJsonArray Movimientos;
    for (const TMovimiento& M : C.Movimientos)
        Movimientos.append(MovimientoJson(M));
    QJsonValue Totales = Nulo();
    if (C.Leida && C.Leida->Totales) {
        const TTotalesCuenta& T = *C.Leida->Totales;
        Totales = QJsonObject{{"apuntes_debe", T.ApuntesDebe},
                              {"total_debe", ImporteJson(T.TotalDebe)},
                              {"apuntes_haber", T.ApuntesHaber},
                              {"total_haber", ImporteJson(T.TotalHaber)},
                              {"saldo_final", ImporteJson(T.SaldoFinal)}};
    }
    return {{"banco", K.Banco.trimmed()},
            {"oficina", K.Oficina.trimmed()},
            {"cuenta", K.Cuenta.trimmed()},
            {"nombre", K.Nombre.trimmed()},
            {"divisa", DivisaAlfabetica(K.Divisa)},
            {"fecha_inicial", FechaIso(K.FechaInicial.Valor)},
            {"fecha_final", FechaIso(K.FechaFinal.Valor)},
            {"saldo_inicial", K.SaldoInicial ? ImporteJson(*K.SaldoInicial) : Nulo()},
            {"movimientos", Movimientos},
            {"totales", Totales},
            {"diferencias", Textos(C.Leida ? C.Leida->Diferencias : QStringList())}};
}

// An empty text stands for an empty cell, so it must equal Nulo() and not an object with an empty
// "texto".
QJsonValue Texto(const QString& T) {
    return T.isEmpty() ? Nulo() : QJsonValue(QJsonObject{{"texto", T}});
}

// The number format travels with the value, so a cell with the right amount but another format
// also fails the comparison.
QJsonValue Centimos(qint64 C) {
    return QJsonObject{{"centimos", C}, {"formato", "#,##0.00"}};
}

// A date that could not be understood is expected as its original text, cleaned, rather than as a
// date cell; if nothing is left after cleaning, the cell is empty.
QJsonValue FechaHoja(const TFecha& F) {
    if (!F.Valor.isValid())
        return Texto(Limpio(F.Original));
    return QJsonObject{{"fecha", F.Valor.toString(Qt::ISODate)}, {"formato", "dd/mm/yyyy"}};
}

// La fila de la tabla de un movimiento en la hoja, como la da lee_exportacion.py.
QJsonArray FilaHoja(const TCuentaEsperada& C, const TMovimiento& M, qint64 Saldo) {
    // Thirteen cells, columns A to M, in the same order as the CSV titles. Saldo must already
    // include this movement: the caller adds the amount before asking for the row.
    return {Texto(C.Cabecera.CodigoCuenta()),
            FechaHoja(M.FechaOperacion),
            FechaHoja(M.FechaValor),
            Texto(Limpio(M.Oficina)),
            Texto(Limpio(M.ConceptoComun)),
            Texto(Limpio(M.ConceptoPropio)),
            Centimos(M.Importe()),
            Texto(Limpio(M.Documento)),
            Texto(Limpio(M.Referencia1)),
            Texto(Limpio(M.Referencia2)),
            Texto(ConceptosUnidos(M.Conceptos)),
            Texto(DivisaAlfabetica(C.Cabecera.Divisa)),
            Centimos(Saldo)};
}

// Las dos primeras celdas de cada fila, con las vacías como nulos.
QJsonArray Par(const QJsonValue& A, const QJsonValue& B) {
    return {A, B};
}

QJsonArray PrimerasCeldas(const QJsonValue& Fila, int N = 2) {
    QJsonArray Celdas;
    for (int I = 0; I < N; ++I)
        Celdas.append(Fila.toArray().at(I));
    return Celdas;
}

const QSet<QString> TiposOfx = {
    "CREDIT", "DEBIT", "INT",     "DIV",  "FEE",       "SRVCHG",      "DEP",       "ATM",  "POS",
    "XFER",   "CHECK", "PAYMENT", "CASH", "DIRECTDEP", "DIRECTDEBIT", "REPEATPMT", "OTHER"};

// The order of the list is the order of preference. With an invalid final date and a valid initial
// one it gives the initial; if none is valid it falls back to 1 January 1970, so the result is
// always a valid date.
QDate PrimeraValida(std::initializer_list<QDate> Fechas) {
    for (const QDate& F : Fechas) {
        if (F.isValid())
            return F;
    }
    return QDate(1970, 1, 1);
}

// NAME y MEMO de un movimiento según la regla de la exportación.
std::pair<QString, QString> NombreYNota(const TMovimiento& M) {
    // Looks for the first concept that is not blank once cleaned. If there is none, which includes
    // an empty list, the name comes from the second reference and the note stays empty.
    qsizetype Primero = 0;
    while (Primero < M.Conceptos.size() && Limpio(M.Conceptos[Primero]).isEmpty())
        ++Primero;
    if (Primero == M.Conceptos.size())
        return {Limpio(M.Referencia2), QString()};
    const QString Nombre = Limpio(M.Conceptos[Primero]);
    // The name holds at most 32 characters. A concept of 20 fits whole, so the note starts at the
    // next one; a concept of 40 gives its first 32 to the name and the note starts again at that
    // same concept, so the cut part is not lost.
    const bool Cabe = Nombre.size() <= 32;
    return {Limpio(Nombre.left(32)), ConceptosUnidos(M.Conceptos, Cabe ? Primero + 1 : Primero)};
}

// Un texto que empieza como una fórmula sale con un apóstrofo delante: la hoja de
// cálculo lo muestra en vez de calcularlo.
QString SinFormula(const QString& Texto) {
    // The empty check must come first, since there is no first character to look at otherwise.
    // "-5" becomes "'-5" and "ABONO" stays as it is. Amounts and balances do not pass through
    // here, so a negative number is expected without an apostrophe.
    return !Texto.isEmpty() && QStringLiteral("=+-@").contains(Texto[0]) ? u'\'' + Texto : Texto;
}

// Cleans first and then looks at the first character, because the cleaned text is the one that
// reaches the field.
QString TextoCsv(const QString& Texto) {
    return SinFormula(Limpio(Texto));
}

} // namespace

class TPruebaExportacionFormatos : public QObject {
    Q_OBJECT

    QTemporaryDir FCarpeta;

    // The folder lasts for the whole class and the rows of a test reuse the same name, so a file
    // from an earlier row may still be there. Tests that check that nothing was written have to
    // remove it first.
    QString Destino(const QString& Nombre) const { return FCarpeta.filePath(Nombre); }

private slots:
    void Csv_data() {
        QTest::addColumn<QString>("fichero");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("local");
        for (const TFixtureFormato& F : Fixtures)
            QTest::newRow(F.Nombre) << Fixture(F.Fichero) << F.Estado << "es_ES.UTF-8";
        // The fixtures above run with a Spanish locale; these two repeat the delicate ones with a
        // decimal point, which also changes the field separator to a comma.
        QTest::newRow("textos especiales, punto decimal")
            << Fixture("exporta_especiales.n43") << 0 << "en_US.UTF-8";
        QTest::newRow("lectura detenida, punto decimal")
            << Fixture("exporta_detenida.n43") << 3 << "en_US.UTF-8";
    }
    // Una fila por movimiento con sus valores y el saldo que va quedando; con coma decimal,
    // ";" entre campos; al final de una lectura detenida, la fila que lo dice.
    void Csv() {
        QFETCH(QString, fichero);
        QFETCH(int, estado);
        QFETCH(QString, local);
        // The locale decides both signs together: Spanish means decimal comma and ";" between
        // fields, any other means decimal point and ",". The reader is given the same separator,
        // or the rows would not split into 13 fields.
        const bool Coma = local.startsWith("es");
        const QChar Decimal = Coma ? u',' : u'.';
        const QString Csv = Destino("extracto.csv");
        QCOMPARE(Exporta({fichero, Csv}, local).Estado, estado);
        QString Error;
        const QJsonObject Leido = LeeAjeno({"csv", Csv, Coma ? ";" : ","}, &Error).object();
        QVERIFY2(!Leido.isEmpty(), qPrintable(Error));
        QVERIFY(Leido["bom"].toBool());
        const QJsonArray Filas = Leido["filas"].toArray();
        QCOMPARE(Filas.first().toVariant().toStringList(),
                 QStringList({"Cuenta", "Fecha operación", "Fecha valor", "Oficina",
                              "Concepto común", "Concepto propio", "Importe", "Documento",
                              "Referencia 1", "Referencia 2", "Conceptos", "Divisa", "Saldo"}));
        const TExtractoEsperado E = LeeEsperado(fichero);
        // One row of titles, one per movement and, if the reading stopped, one more for the
        // notice: 3 movements and an error make 5 rows.
        QCOMPARE(Filas.size(), 1 + E.NumMovimientos() + (E.Fin.Error.Hay ? 1 : 0));
        // Starts after the titles and is not reset between accounts, because the CSV is a single
        // table with the accounts one after another. The balance, on the other hand, starts again
        // with each account.
        qsizetype N = 1;
        for (const TCuentaEsperada& C : E.Cuentas) {
            qint64 Saldo = C.Cabecera.SaldoInicial.value_or(0);
            for (const TMovimiento& M : C.Movimientos) {
                const QStringList Fila = Filas[N++].toVariant().toStringList();
                // The amount is added before comparing because the last field holds the balance
                // after the movement: starting from 100000 cents, a movement of -2500 must show
                // 97500.
                Saldo += M.Importe();
                QCOMPARE(Fila.size(), 13);
                QCOMPARE(Fila.mid(0, 6),
                         QStringList({C.Cabecera.CodigoCuenta(), FechaCsv(M.FechaOperacion),
                                      FechaCsv(M.FechaValor), TextoCsv(M.Oficina),
                                      TextoCsv(M.ConceptoComun), TextoCsv(M.ConceptoPropio)}));
                QCOMPARE(CentimosDe(Fila[6], Decimal), M.Importe());
                QCOMPARE(
                    Fila.mid(7, 5),
                    QStringList({TextoCsv(M.Documento), TextoCsv(M.Referencia1),
                                 TextoCsv(M.Referencia2), SinFormula(ConceptosUnidos(M.Conceptos)),
                                 DivisaAlfabetica(C.Cabecera.Divisa)}));
                QCOMPARE(CentimosDe(Fila[12], Decimal), Saldo);
            }
        }
        if (E.Fin.Error.Hay) {
            const QStringList Marca = Filas.last().toVariant().toStringList();
            QVERIFY2(Marca[0].contains(QString("línea %1").arg(E.Fin.Error.Linea)),
                     qPrintable(Marca[0]));
            // The notice row keeps the 13 fields of the table: the message in the first and the
            // other twelve empty.
            QCOMPARE(Marca.mid(1), QStringList(12, QString()));
        }
    }

    void Json_data() { FixturesDeFormato(); }
    // El documento entero, con la forma de docs/exportacion.md.
    void Json() {
        QFETCH(QString, fichero);
        QFETCH(int, estado);
        const QString Json = Destino("extracto.json");
        QCOMPARE(Exporta({fichero, Json}).Estado, estado);
        QString Error;
        const QJsonObject Leido = LeeAjeno({"json", Json}, &Error).object();
        QVERIFY2(!Leido.isEmpty(), qPrintable(Error));
        const TExtractoEsperado E = LeeEsperado(fichero);
        // QJsonObject gives its keys in alphabetical order, so this list is sorted that way
        // whatever the order in the file. A missing key fails, and so does an extra one.
        QCOMPARE(Leido.keys(),
                 QStringList({"codificacion", "cuentas", "diferencias", "error", "fichero"}));
        QCOMPARE(Leido["fichero"].toString(), fichero);
        // Fixed for every row, so a fixture added to the table must also be detected as
        // windows-1252.
        QCOMPARE(Leido["codificacion"].toString(), QString("windows-1252"));
        const QJsonArray Cuentas = Leido["cuentas"].toArray();
        QCOMPARE(Cuentas.size(), qsizetype(E.Cuentas.size()));
        for (qsizetype I = 0; I < Cuentas.size(); ++I) {
            const QJsonObject Esperada = CuentaJson(E.Cuentas[size_t(I)]);
            const QJsonObject Cuenta = Cuentas[I].toObject();
            // Goes from the general to the particular: keys, number of movements and each movement
            // are compared first so that a failure points at the smallest piece. The comparison of
            // the whole account at the end covers the remaining fields.
            QCOMPARE(Cuenta.keys(), Esperada.keys());
            const QJsonArray Movimientos = Cuenta["movimientos"].toArray();
            QCOMPARE(Movimientos.size(), Esperada["movimientos"].toArray().size());
            for (qsizetype J = 0; J < Movimientos.size(); ++J)
                QCOMPARE(Movimientos[J].toObject(), Esperada["movimientos"][J].toObject());
            QCOMPARE(Cuenta, Esperada);
        }
        QCOMPARE(Leido["diferencias"].toArray(), Textos(E.Fin.Diferencias));
        const QJsonValue ErrorEsperado =
            E.Fin.Error.Hay ? QJsonValue(QJsonObject{{"linea", E.Fin.Error.Linea},
                                                     {"campo", E.Fin.Error.Campo},
                                                     {"detalle", E.Fin.Error.Detalle}})
                            : Nulo();
        QCOMPARE(Leido["error"], ErrorEsperado);
    }

    void Xlsx_data() { FixturesDeFormato(); }
    // Una hoja por cuenta: la cabecera encima, la tabla con números y fechas de verdad, fija
    // y con filtro, y debajo los totales y la comprobación. De una lectura detenida, nada.
    void Xlsx() {
        QFETCH(QString, fichero);
        QFETCH(int, estado);
        const QString Libro = Destino("extracto.xlsx");
        // Without this, the book left by an earlier row would make the stopped reading look as if
        // it had written one.
        QFile::remove(Libro);
        QCOMPARE(Exporta({fichero, Libro}).Estado, estado);
        const TExtractoEsperado E = LeeEsperado(fichero);
        if (E.Fin.Error.Hay) {
            QVERIFY(!QFile::exists(Libro));
            return;
        }
        QString Error;
        const QJsonArray Hojas = LeeAjeno({"xlsx", Libro}, &Error).object()["hojas"].toArray();
        QVERIFY2(!Hojas.isEmpty(), qPrintable(Error));
        QCOMPARE(Hojas.size(), qsizetype(E.Cuentas.size()));
        for (qsizetype I = 0; I < Hojas.size(); ++I)
            CompruebaHoja(Hojas[I].toObject(), E.Cuentas[size_t(I)]);
    }

    // La ventana puede exportar a XLSX una lectura detenida: con una nota donde se detuvo.
    void XlsxDeLecturaDetenida() {
        // Calls the export function inside the test process instead of running the program,
        // because HojaDeLecturaDetenida is set in the request. With it the state is still
        // Detenida, yet the book is written.
        TPeticionExportacion Peticion;
        Peticion.Fichero = Fixture("exporta_detenida.n43");
        Peticion.Destino = Destino("detenida.xlsx");
        Peticion.Formato = TFormatoExportacion::Xlsx;
        Peticion.HojaDeLecturaDetenida = true;
        const TResultadoExportacion R = ExportaExtracto(Peticion);
        QCOMPARE(R.Estado, TEstadoExportacion::Detenida);
        QVERIFY(R.Escrita);
        QCOMPARE(R.Error.Linea, 8);
        QString Error;
        const QJsonArray Hojas =
            LeeAjeno({"xlsx", Peticion.Destino}, &Error).object()["hojas"].toArray();
        QCOMPARE(Hojas.size(), 2);
        const QJsonArray Filas = Hojas[1]["filas"].toArray();
        // Filas counts from zero: 0 to 5 are the header and the column titles, so 6 is the first
        // movement, and cell 10 is its concepts.
        QCOMPARE(Filas[6][10], Texto("LEÍDO ANTES DE LA PARADA"));
        QCOMPARE(Filas.last()[0], Texto("Lectura detenida"));
        QVERIFY(Filas.last()[1]["texto"].toString().contains("línea 8"));
        QCOMPARE(Hojas[1]["filas"][2][4], Nulo()); // sin saldo final: no se llegó a leer
    }

    // Crosses both OFX variants with every fixture. The tag carries the format as well as the
    // name, so that each row can be told apart and run on its own.
    void Ofx_data() {
        QTest::addColumn<QString>("fichero");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("formato");
        for (const char* Formato : {"ofx", "ofx1"}) {
            for (const TFixtureFormato& F : Fixtures)
                QTest::addRow("%s, %s", Formato, F.Nombre)
                    << Fixture(F.Fichero) << F.Estado << Formato;
        }
    }
    // libofx lo lee sin errores: cada extracto con su saldo y cada transacción con sus
    // valores y un FITID único. De una lectura detenida, nada.
    void Ofx() {
        QFETCH(QString, fichero);
        QFETCH(int, estado);
        QFETCH(QString, formato);
        const QString Ofx = Destino("extracto.ofx");
        QFile::remove(Ofx);
        QCOMPARE(Exporta({"--formato", formato, fichero, Ofx}).Estado, estado);
        const TExtractoEsperado E = LeeEsperado(fichero);
        if (E.Fin.Error.Hay) {
            QVERIFY(!QFile::exists(Ofx));
            // What goes to standard output cannot be taken back, so the stopped reading must be
            // known before the first byte is written. Checking only the file would not show this.
            QCOMPARE(Exporta({"--formato", formato, fichero, "-"}).Salida, QByteArray());
            return;
        }
        QString Error;
        const QJsonObject Leido = LeeAjeno({"ofx", Ofx, OFXDUMP}, &Error).object();
        QVERIFY2(!Leido.isEmpty(), qPrintable(Error));
        QCOMPARE(Leido["errores"].toArray(), QJsonArray());
        const QJsonArray Extractos = Leido["extractos"].toArray();
        const QJsonArray Transacciones = Leido["transacciones"].toArray();
        QCOMPARE(Extractos.size(), qsizetype(E.Cuentas.size()));
        QCOMPARE(Transacciones.size(), E.NumMovimientos());
        QSet<QString> Fitids;
        qsizetype N = 0;
        for (qsizetype I = 0; I < Extractos.size(); ++I) {
            const TCuentaEsperada& C = E.Cuentas[size_t(I)];
            const TCabeceraCuenta& K = C.Cabecera;
            const QString Id = QStringList{K.Banco, K.Oficina, K.Cuenta}.join(' ');
            // The closing date of the statement: the final date, or the initial one if that is not
            // valid. It dates the balance too, and is the last resort for movements without a
            // valid date.
            const QDate Fin = PrimeraValida({K.FechaFinal.Valor, K.FechaInicial.Valor});
            QCOMPARE(Extractos[I].toObject(),
                     QJsonObject({{"cuenta", Id},
                                  {"divisa", DivisaAlfabetica(K.Divisa)},
                                  {"inicio", K.FechaInicial.Valor.toString(Qt::ISODate)},
                                  {"fin", Fin.toString(Qt::ISODate)},
                                  {"saldo", SaldoFinalEsperado(C)},
                                  {"fecha_saldo", Fin.toString(Qt::ISODate)}}));
            for (const TMovimiento& M : C.Movimientos) {
                // The transactions of all accounts come in one list, so N runs on from one account
                // to the next while Id tells which account each must belong to.
                const QJsonObject T = Transacciones[N++].toObject();
                CompruebaTransaccion(T, M, Id, Fin);
                Fitids.insert(T["fitid"].toString());
            }
        }
        // The set drops repeated values, so its size equals the number of transactions only if no
        // FITID appears twice in the whole file, even across accounts.
        QCOMPARE(Fitids.size(), N);
    }

    // El mismo fichero da los mismos FITID; otro extracto de la misma cuenta, ninguno igual.
    void FitidEstable() {
        // Each call rewrites the same file and returns the identifiers in reading order, so
        // comparing two lists also compares the order.
        const auto Fitids = [this](const QString& Fichero) {
            const QString Ofx = Destino("fitid.ofx");
            Exporta({Fichero, Ofx});
            QStringList Ids;
            for (const QJsonValue& T : LeeAjeno({"ofx", Ofx, OFXDUMP})["transacciones"].toArray())
                Ids << T["fitid"].toString();
            return Ids;
        };
        const QStringList Primera = Fitids(Fixture("basico.n43"));
        QCOMPARE(Primera.size(), 3);
        QCOMPARE(Fitids(Fixture("basico.n43")), Primera);
        const QStringList Otro = Fitids(Fixture("saldos_deudores.n43"));
        // With an empty list the loop below would check nothing and the test would pass.
        QVERIFY(!Otro.isEmpty());
        for (const QString& Id : Otro)
            QVERIFY2(!Primera.contains(Id), qPrintable(Id));
    }

    // Cada carácter de control, en cualquier sitio de un texto largo (donde se mira de
    // ocho en ocho y donde se mira uno a uno), pasa a blanco; sus vecinos se quedan.
    void TextoLimpioCambiaLosControles() {
        // The limit is strict because a char16_t goes back to 0 after 0xFFFF, and "<=" would never
        // end. The last value tried is 0xFFFE.
        for (char16_t U = 0; U < 0xFFFF; ++U) {
            const bool Control = U < 0x20 || (U >= 0x7F && U <= 0x9F) || U >= 0xFFFE;
            // Besides the controls, only the characters at the edges of their ranges are tried:
            // 0x20, 0x7E, 0xA0 and 0xFFFD must come out unchanged, which catches a limit that is
            // off by one.
            if (!Control && U != 0x20 && U != 0x7E && U != 0xA0 && U != 0xFFFD)
                continue;
            // In 24 characters, 7 and 8, and 15 and 16, fall on either side of a boundary between
            // groups of eight. The first and last characters stay "a", so blanks at the ends do
            // not come into play.
            for (qsizetype Sitio : {1, 7, 8, 9, 15, 16, 22}) {
                QString Texto(24, QLatin1Char('a'));
                Texto[Sitio] = QChar(U);
                QString Esperado = Texto;
                if (Control)
                    Esperado[Sitio] = QLatin1Char(' ');
                QCOMPARE(TextoLimpio(Texto), Esperado);
            }
        }
    }

    // Lo mismo en el JSON: cada carácter que pide escape, en cualquier sitio, se lee igual.
    void JsonEscapaCadaCaracter() {
        TMovimiento M;
        // All the texts, 160 characters by 7 places, go as concepts of a single movement, so one
        // document is enough to check them.
        for (char16_t U = 1; U <= 0xA0; ++U) {
            for (qsizetype Sitio : {1, 7, 8, 9, 15, 16, 22}) {
                QString Texto(24, QLatin1Char('a'));
                Texto[Sitio] = QChar(U);
                M.Conceptos << Texto;
            }
        }
        QBuffer Salida;
        Salida.open(QIODevice::WriteOnly);
        {
            // The calls follow the order of the document: extract, account, movement and the two
            // closings. The block ends the life of the writer before the buffer is read.
            TExportaJson Json(Salida, QStringLiteral("memoria"));
            Json.EmpiezaExtracto();
            Json.EmpiezaCuenta(TCabeceraCuenta(), nullptr);
            Json.EscribeMovimiento(M);
            Json.AcabaCuenta(nullptr);
            Json.AcabaExtracto(TFinExtracto(), TCodificacion::Utf8);
        }
        // Reading the JSON back is not enough for this: the standard allows 0x7F to 0x9F unescaped
        // inside a string, so only the raw output shows whether they were escaped.
        for (QChar C : QString::fromUtf8(Salida.data())) { // todo escapado, salvo los saltos
            const char16_t U = C.unicode();
            QVERIFY2(U == u'\n' || (U >= 0x20 && (U < 0x7F || U > 0x9F)),
                     qPrintable(QString::number(U, 16)));
        }
        QJsonParseError Error;
        const QJsonDocument Documento = QJsonDocument::fromJson(Salida.data(), &Error);
        QCOMPARE(Error.error, QJsonParseError::NoError);
        const QJsonArray Leidos = Documento["cuentas"][0]["movimientos"][0]["conceptos"].toArray();
        QCOMPARE(Leidos.size(), M.Conceptos.size());
        for (qsizetype I = 0; I < Leidos.size(); ++I)
            QCOMPARE(Leidos[I].toString(), M.Conceptos[I]);
    }

    // Las fechas de cada formato salen de PartesDeFecha: día a día, lo mismo que QDate.
    void PartesDeFechaComoQDate() {
        // Rebuilds a date from its three parts and compares it with the one given. QFAIL returns
        // only from the lambda, so the loops go on after a mismatch.
        const auto Compara = [](const QDate& Fecha) {
            int Ano = 0, Mes = 0, Dia = 0;
            PartesDeFecha(Fecha, Ano, Mes, Dia);
            if (QDate(Ano, Mes, Dia) != Fecha)
                QFAIL(qPrintable(Fecha.toString(Qt::ISODate)));
        };
        for (QDate Fecha(1582, 10, 15); Fecha.year() < 2500; Fecha = Fecha.addDays(1))
            Compara(Fecha);
        // Dates away from the usual range. QDate has no year 0, so 31 December of year -1 is the
        // day before 1 January of year 1, and 100000 is a leap year because 400 divides it.
        for (const QDate& Fecha :
             {QDate(1, 1, 1), QDate(1, 3, 1), QDate(2, 2, 28), QDate(-1, 12, 31),
              QDate(-4713, 1, 2), QDate(9999, 12, 31), QDate(100000, 2, 29)})
            Compara(Fecha);
    }

private:
    // Follows the sheet from top to bottom: header, titles, movements, a gap, totals and
    // verification. Row indices count from zero, while references such as A7 count from one. A
    // failed check returns only from this method, and the caller goes on with the next sheet.
    void CompruebaHoja(const QJsonObject& Hoja, const TCuentaEsperada& C) {
        const TCabeceraCuenta& K = C.Cabecera;
        const qsizetype N = qsizetype(C.Movimientos.size());
        QCOMPARE(Hoja["nombre"].toString(), Limpio(K.Cuenta));
        QCOMPARE(Hoja["congelada"].toString(), QString("A7"));
        // The filter runs from the titles in row 6 to the last movement: A6:M9 with three. With
        // none it still takes in one row, A6:M7.
        QCOMPARE(Hoja["filtro"].toString(), QString("A6:M%1").arg(6 + qMax(N, qsizetype(1))));
        const QJsonArray Filas = Hoja["filas"].toArray();
        QCOMPARE(PrimerasCeldas(Filas[0], 5),
                 QJsonArray({Texto("Cuenta"), Texto(K.CodigoCuenta()), Nulo(), Texto("Titular"),
                             Texto(Limpio(K.Nombre))}));
        QCOMPARE(PrimerasCeldas(Filas[1], 5),
                 QJsonArray({Texto("Desde"), FechaHoja(K.FechaInicial), Nulo(), Texto("Hasta"),
                             FechaHoja(K.FechaFinal)}));
        QCOMPARE(PrimerasCeldas(Filas[2], 5),
                 QJsonArray({Texto("Saldo inicial"), Centimos(K.SaldoInicial.value_or(0)), Nulo(),
                             Texto("Saldo final"), Centimos(SaldoFinalEsperado(C))}));
        QCOMPARE(PrimerasCeldas(Filas[3]), Par(Texto("Divisa"), Texto(DivisaAlfabetica(K.Divisa))));
        QCOMPARE(Filas[5][6], Texto("Importe"));
        qint64 Saldo = K.SaldoInicial.value_or(0);
        for (qsizetype I = 0; I < N; ++I) {
            const TMovimiento& M = C.Movimientos[size_t(I)];
            Saldo += M.Importe();
            QCOMPARE(Filas[6 + I].toArray(), FilaHoja(C, M, Saldo));
        }
        // Six rows above the movements, the movements and one row of separation: with three
        // movements the totals start at index 10, which is row 11 of the sheet.
        const qsizetype Pie = 6 + N + 1;
        // Everything below reads C.Leida, so this check must stay ahead of it: on failure the
        // macro leaves the method before the value is used.
        QVERIFY(C.Leida.has_value());
        if (const auto& T = C.Leida->Totales) {
            QCOMPARE(PrimerasCeldas(Filas[Pie]),
                     Par(Texto("Apuntes del debe"), QJsonObject{{"numero", T->ApuntesDebe}}));
            QCOMPARE(PrimerasCeldas(Filas[Pie + 1]),
                     Par(Texto("Total del debe"), Centimos(T->TotalDebe)));
            QCOMPARE(PrimerasCeldas(Filas[Pie + 3]),
                     Par(Texto("Total del haber"), Centimos(T->TotalHaber)));
            QCOMPARE(PrimerasCeldas(Filas[Pie + 4]),
                     Par(Texto("Saldo final"), Centimos(T->SaldoFinal)));
        }
        // The totals take five rows. If the account has none, the verification moves up to where
        // they would have started.
        const qsizetype Comprobacion = Pie + (C.Leida->Totales ? 5 : 0);
        QCOMPARE(PrimerasCeldas(Filas[Comprobacion]),
                 Par(Texto("Comprobación"), Texto(C.Leida->Diferencias.isEmpty()
                                                      ? "Los totales cuadran con los movimientos."
                                                      : C.Leida->Diferencias.first())));
    }

    void CompruebaTransaccion(const QJsonObject& T, const TMovimiento& M, const QString& Id,
                              const QDate& Fin) {
        QCOMPARE(T["cuenta"].toString(), Id);
        QCOMPARE(T["importe"].toInteger(), M.Importe());
        QCOMPARE(
            T["fecha"].toString(),
            PrimeraValida({M.FechaOperacion.Valor, M.FechaValor.Valor, Fin}).toString(Qt::ISODate));
        // Unlike the date above, this one has no substitute: if the value date is not valid, the
        // expected text is empty.
        QCOMPARE(T["disponible"].toString(), M.FechaValor.Valor.toString(Qt::ISODate));
        QVERIFY(!T["fitid"].toString().isEmpty());
        QString Cheque = Limpio(M.Documento);
        // The document number is expected without leading zeros: "0000123" gives "123", and one
        // made only of zeros ends up empty, as if there were no cheque.
        while (Cheque.startsWith('0'))
            Cheque.remove(0, 1);
        QCOMPARE(T["cheque"].toString(), Cheque);
        const auto [Nombre, Nota] = NombreYNota(M);
        QCOMPARE(T["nombre"].toString(), Nombre);
        QCOMPARE(T["nota"].toString(), Nota);
        const QString Tipo = T["tipo"].toString();
        QVERIFY2(TiposOfx.contains(Tipo), qPrintable(Tipo));
        // The exact type is not fixed, only that it does not contradict the sign: a debit may be
        // "FEE" or "DEBIT" but not "CREDIT", and a credit may not be "DEBIT".
        QVERIFY(Tipo != (M.Debe ? "CREDIT" : "DEBIT"));
    }
};

QTEST_GUILESS_MAIN(TPruebaExportacionFormatos)
#include "tst_exportacion_formatos.moc"
