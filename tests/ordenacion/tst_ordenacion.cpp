/*
 * Tests the sorting of a list of account movements by column, from the reading of one cell up to
 * the reordering of the whole model. The helpers build a model whose cells in one column show
 * given texts, so a test can work out the expected order from those same texts. Rows are
 * recognised after a sort by their position, numbered from 1 as they were added. Three levels are
 * held against each other: the key of a text, the comparator of two cells and the result of
 * OrdenaLista. Number reading depends on the global ConfiguracionRegional, which is put back to
 * its defaults before each test.
 */
#include "Conversiones.h"
#include "Errores.h"
#include "ModeloMovimientos.h"
#include "Ordenacion.h"

#include <QAbstractItemModelTester>
#include <QDate>
#include <QHash>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <memory>
#include <numeric>

namespace {

// ModeloConColumna compares the whole cell text, so the width must be exactly what the list shows
// for an amount that belongs to the other side.
const QString Blancos14(14, QLatin1Char(' '));

// Comparators are held only to the sign of their result, so it is reduced to -1, 0 or 1 before
// being compared.
int Signo(qint64 V) {
    return V > 0 ? 1 : (V < 0 ? -1 : 0);
}

// Sin restar: las claves pueden ser el mínimo de 64 bits.
int Orden(qint64 A, qint64 B) {
    return A > B ? 1 : (A < B ? -1 : 0);
}

// AAMMDD del fichero que la lista muestra como Texto (DD/MM/AA).
QString FechaDeTexto(const QString& Texto) {
    // "05/01/24" gives "24" + "01" + "05", that is "240105". Nothing is validated, so "30/02/24"
    // becomes "240230" and impossible dates reach the model as they would from the file.
    return Texto.mid(6, 2) + Texto.mid(3, 2) + Texto.left(2);
}

// Un movimiento cualquiera que en la columna Col se ve como Texto.
TMovimiento FilaCon(int Col, const QString& Texto, int Posicion) {
    // The fixed values fill the columns that are not under test. They are the same in every row,
    // so those columns tie unless the caller changes them.
    TMovimiento M;
    M.Posicion = Posicion;
    M.Oficina = "0418";
    M.FechaOperacion.Original = "240105";
    M.FechaValor.Original = "240106";
    M.ConceptoComun = "02";
    M.ConceptoPropio = "123";
    M.Debe = true;
    M.Centimos = 12550;
    M.Documento = "0000001234";
    M.Referencia1 = "REF";
    M.Referencia2 = "REFERENCIA";
    const bool EnBlanco = Texto.trimmed().isEmpty();
    // ColSaldo has no case because a balance depends on the rows before it; ModeloConColumna sets
    // the side and amount for that column.
    switch (Col) {
    case ColOficina:
        M.Oficina = Texto;
        break;
    case ColFechaOperacion:
        M.FechaOperacion.Original = FechaDeTexto(Texto);
        break;
    case ColFechaValor:
        M.FechaValor.Original = FechaDeTexto(Texto);
        break;
    case ColConceptoComun:
        M.ConceptoComun = Texto;
        break;
    case ColConceptoPropio:
        M.ConceptoPropio = Texto;
        break;
    // With text, ColImporteDebe gives a debit and ColImporteHaber a credit. With blanks the test
    // flips: a blank debit cell makes the row a credit, and the other way round.
    case ColImporteDebe:
    case ColImporteHaber:
        // El lado en blanco es el otro; el importe, el que se ve.
        M.Debe = (Col == ColImporteDebe) != EnBlanco;
        // For a blank cell the default 12550 cents stay and appear in the opposite column.
        // Otherwise the amount is read with ClaveNumero, so "1.234,50" stores 123450 cents under
        // the default separators.
        if (!EnBlanco)
            M.Centimos = ClaveNumero(Texto.toUtf8(), Col);
        break;
    case ColDocumento:
        M.Documento = Texto;
        break;
    case ColReferencia1:
        M.Referencia1 = Texto;
        break;
    case ColReferencia2:
        M.Referencia2 = Texto;
        break;
    case ColConcepto:
        M.Conceptos = QStringList{Texto};
        break;
    }
    return M;
}

// Modelo con esas celdas en la columna Col; la posición de cada fila es su número, desde 1.
// Cada celda ha de ser un texto que la lista pueda mostrar.
std::unique_ptr<TModeloMovimientos> ModeloConColumna(int Col, const QStringList& Celdas) {
    // Rows are added one at a time because the balance column needs the balance already reached by
    // the previous row.
    auto Modelo = std::make_unique<TModeloMovimientos>();
    for (qsizetype I = 0; I < Celdas.size(); ++I) {
        TMovimiento M = FilaCon(Col, Celdas[I], static_cast<int>(I + 1));
        if (Col == ColSaldo) {
            // El importe que lleva el saldo de la fila anterior al de la celda.
            const qint64 Anterior = I > 0 ? Modelo->Saldo(static_cast<int>(I - 1)) : 0;
            // If the cells are "10,00" and "-5,00", the second row needs -500 - 1000 = -1500
            // cents: a debit of 1500. The first row starts from 0, the balance expected of a new
            // model.
            const qint64 Diferencia = ClaveNumero(Celdas[I].toUtf8(), ColSaldo) - Anterior;
            M.Debe = Diferencia < 0;
            M.Centimos = std::abs(Diferencia);
        }
        Modelo->AnadeFila(M);
        // Stops the whole program if the model shows something else than the text asked for;
        // otherwise the expected order would be worked out from cells the list does not have.
        if (Modelo->Texto(static_cast<int>(I), Col) != Celdas[I])
            qFatal("la lista no puede mostrar '%s'", qPrintable(Celdas[I]));
    }
    // Called once, when all the rows have been added and checked. dosColumnasSeguidas and
    // saldoSigueASuFila sort their models without this call.
    Modelo->AnunciaFilas();
    return Modelo;
}

// Reads the rows from top to bottom, so {3, 1, 2} means that the row added third is now the first.
QList<int> Posiciones(const TModeloMovimientos& Modelo) {
    QList<int> Lista;
    for (int F = 0; F < Modelo.NumFilas(); ++F)
        Lista << Modelo.Posicion(F);
    return Lista;
}

// The result follows the separators set in ConfiguracionRegional at the time of the call, so these
// must be set first.
qint64 ClaveTexto(const QString& Texto, int Col) {
    const QByteArray Utf8 = Texto.toUtf8();
    return ClaveNumero(Utf8, Col);
}

// Ano stands for the current year, which decides the century of two-digit years; passing it in
// keeps the tests independent of the day they run.
qint64 Dias(const QString& Texto, int Ano) {
    return ClaveFecha(Texto.toUtf8(), Ano);
}

// Only EConversion counts as a failed conversion. Any other exception goes through and makes the
// test fail.
template <class TFuncion> bool LanzaConversion(TFuncion&& Funcion) {
    try {
        Funcion();
    } catch (const EConversion&) {
        return true;
    }
    return false;
}

// Picks the comparator in the same way for any column, with Sentido 0 ascending and 1 descending.
// The default branch also takes TComparacion::Ninguna, so Col must be a real column.
int Compara(int Col, const QString& A, const QString& B, int Sentido) {
    switch (ComparacionDeColumna(Col)) {
    case TComparacion::Numeros:
        return ComparaNumeros(A, B, Col, Sentido);
    case TComparacion::Fechas:
        return ComparaFechas(A, B, Sentido);
    default:
        return ComparaTextos(A, B, Sentido);
    }
}

// Una celda al azar de la columna, con repeticiones, fechas no válidas y textos que solo
// cambian en mayúsculas o acentos.
QString CeldaAlAzar(int Col, QRandomGenerator& Azar) {
    static const QStringList Textos{"alfa", "ALFA", "Alfa", "árbol", "Azul", "beta",
                                    "ñu",   "nube", "oso",  "Zeta",  "",     "  "};
    switch (ComparacionDeColumna(Col)) {
    case TComparacion::Numeros:
        // Only five offices, 0418 to 4418, so a list of 300 rows is full of ties. Each value has
        // the four digits the cell must show.
        if (Col == ColOficina)
            return QStringLiteral("%1").arg(Azar.bounded(5) * 1000 + 418, 4, 10, QLatin1Char('0'));
        if (Col == ColDocumento)
            return QStringLiteral("%1").arg(Azar.bounded(20), 10, 10, QLatin1Char('0'));
        // From -300000 to 299999 cents. This column gets no blank cells, unlike the two amount
        // columns, where one in four is blank.
        if (Col == ColSaldo)
            return FormateaCentimos(Azar.bounded(600000) - 300000, true);
        return Azar.bounded(4) == 0 ? Blancos14 : FormateaCentimos(Azar.bounded(300000), true);
    case TComparacion::Fechas:
        // About one date in six is not valid. These share one key, so they also test that ties
        // keep their order.
        if (Azar.bounded(6) == 0)
            return QStringList{"30/02/24", "  /  /  ", "01/13/99", "xx/01/24"}[Azar.bounded(4)];
        // The dates run from 1990 into January 2031, so they cross the century: "99" must come
        // before "00", which an order by the text's digits would get wrong.
        return QDate(1990, 1, 1).addDays(Azar.bounded(15000)).toString(QStringLiteral("dd/MM/yy"));
    default:
        return Textos[Azar.bounded(Textos.size())];
    }
}

} // namespace

// Qt Test finds the tests through the private slots and pairs each one with its _data slot by
// name, so both have to be renamed together.
class TPruebaOrdenacion : public QObject {
    Q_OBJECT

private slots:
    // Runs before every data row as well as every plain test. Without it, the separators set by
    // claveNumero would carry over to the tests that read or format amounts later.
    void init() { ConfiguracionRegional = TConfiguracionRegional{}; }

    void columnas_data() {
        QTest::addColumn<int>("columna");
        QTest::addColumn<TComparacion>("comparacion");
        // Indexed by column number, so it needs one entry for each of the NumColumnas columns, in
        // their order. The 12 used below as a column out of range has to move with it.
        const TComparacion Tabla[] = {
            TComparacion::Numeros, TComparacion::Fechas,  TComparacion::Fechas,
            TComparacion::Textos,  TComparacion::Textos,  TComparacion::Numeros,
            TComparacion::Numeros, TComparacion::Numeros, TComparacion::Textos,
            TComparacion::Textos,  TComparacion::Textos,  TComparacion::Numeros};
        for (int Col = 0; Col < NumColumnas; ++Col)
            QTest::addRow("%s", qPrintable(TModeloMovimientos::TituloColumna(Col)))
                << Col << Tabla[Col];
        QTest::newRow("fuera por arriba") << 12 << TComparacion::Ninguna;
        QTest::newRow("fuera por abajo") << -1 << TComparacion::Ninguna;
    }
    void columnas() {
        QFETCH(int, columna);
        QFETCH(TComparacion, comparacion);
        QCOMPARE(ComparacionDeColumna(columna), comparacion);
    }

    // In rows with error set, valor is not the expected result, since no value is returned. The
    // rows for column 0 are stricter than those for amounts and documents.
    void claveNumero_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("columna");
        QTest::addColumn<QString>("separadores"); // decimal y miles
        QTest::addColumn<qint64>("valor");
        QTest::addColumn<bool>("error");
        const QString Es = QStringLiteral(",.");
        QTest::newRow("oficina") << "0418" << 0 << Es << 418LL << false;
        QTest::newRow("oficina con signo") << "-0418" << 0 << Es << -418LL << false;
        // The office is limited to 32 bits: 2147483647 passes and the next number fails, although
        // the key itself is a qint64.
        QTest::newRow("oficina máxima") << "2147483647" << 0 << Es << 2147483647LL << false;
        QTest::newRow("oficina de 33 bits") << "2147483648" << 0 << Es << 0LL << true;
        // Blanks, an empty cell and thousands separators are errors in the office, while an amount
        // accepts all three.
        QTest::newRow("oficina sin recortar") << " 418" << 0 << Es << 0LL << true;
        QTest::newRow("oficina vacía") << "" << 0 << Es << 0LL << true;
        QTest::newRow("oficina con miles") << "1.418" << 0 << Es << 0LL << true;
        // Los importes, en céntimos: 100,99 va después de 100,01.
        QTest::newRow("importe con céntimos") << "1.234,99" << 5 << Es << 123499LL << false;
        QTest::newRow("importe del haber") << "1.234,50" << 6 << Es << 123450LL << false;
        // A single decimal counts as tenths: "1,5" is 150 cents, not 105.
        QTest::newRow("un decimal") << "1,5" << 5 << Es << 150LL << false;
        QTest::newRow("decimales con letras") << "1,5x" << 5 << Es << 0LL << true;
        QTest::newRow("en blanco") << Blancos14 << 5 << Es << 0LL << false;
        QTest::newRow("vacío") << "" << 6 << Es << 0LL << false;
        QTest::newRow("blancos a los lados") << "  12 \t" << 5 << Es << 1200LL << false;
        QTest::newRow("negativo") << "-1.000,00" << 5 << Es << -100000LL << false;
        // The whole part is 0 and cannot carry the sign, so the minus has to be applied to the
        // decimals too.
        QTest::newRow("menos de uno") << "-0,75" << 5 << Es << -75LL << false;
        QTest::newRow("documento") << "0000001234" << 7 << Es << 1234LL << false;
        // A document is not scaled to cents and loses its decimals: "12,99" gives 12, where an
        // amount would give 1299.
        QTest::newRow("documento con decimales cortados") << "12,99" << 7 << Es << 12LL << false;
        QTest::newRow("máximo de 64 bits")
            << "9.223.372.036.854.775.807" << 7 << Es << Q_INT64_C(9223372036854775807) << false;
        QTest::newRow("importe que no cabe en céntimos")
            << "99.999.999.999.999.999.999,00" << 6 << Es << 0LL << true;
        // Its magnitude is one more than the maximum, so reading the digits as a positive qint64
        // and changing the sign at the end would overflow.
        QTest::newRow("mínimo de 64 bits")
            << "-9223372036854775808" << 7 << Es << std::numeric_limits<qint64>::min() << false;
        QTest::newRow("más de 64 bits") << "9223372036854775808" << 7 << Es << 0LL << true;
        QTest::newRow("documento con letras") << "00000A0100" << 7 << Es << 0LL << true;
        QTest::newRow("blanco en medio") << "1 234" << 5 << Es << 0LL << true;
        QTest::newRow("solo decimales") << ",50" << 5 << Es << 0LL << true;
        QTest::newRow("solo signo") << "-" << 5 << Es << 0LL << true;
        QTest::newRow("separadores ingleses") << "1,234.99" << 5 << ".," << 123499LL << false;
        // The size of the groups is not checked: with the comma as thousands separator, "1,5"
        // reads as 15, which is 1500 cents.
        QTest::newRow("coma inglesa es de miles") << "1,5" << 5 << ".," << 1500LL << false;
        // The no-break space is one QChar but two bytes in UTF-8, so a reader of bytes has to
        // match the separator whole.
        QTest::newRow("miles de dos bytes") << QString::fromUtf8("12\u00a0345,67") << 5
                                            << QString::fromUtf8(",\u00a0") << 1234567LL << false;
        QTest::newRow("sin separador de miles") << "1.234" << 5 << QString(",") << 0LL << true;
    }
    void claveNumero() {
        QFETCH(QString, texto);
        QFETCH(int, columna);
        QFETCH(QString, separadores);
        QFETCH(qint64, valor);
        QFETCH(bool, error);
        ConfiguracionRegional.SeparadorDecimal = separadores[0];
        // A row with a single separator leaves the thousands one null, and then the dot in "1.234"
        // is an error.
        ConfiguracionRegional.SeparadorMiles = separadores.size() > 1 ? separadores[1] : QChar();
        // Tells a key of 0 from a failure: a row that expects an error also has valor 0, so the
        // value alone would not show that nothing was thrown.
        bool Lanzado = false;
        try {
            QCOMPARE(ClaveTexto(texto, columna), valor);
        } catch (const EConversion& Error) {
            Lanzado = true;
            QVERIFY2(Error.Mensaje().contains(QStringLiteral("no es un valor entero válido")),
                     qPrintable(Error.Mensaje()));
        }
        QCOMPARE(Lanzado, error);
        // El comparador de la celda lee lo mismo.
        QCOMPARE(LanzaConversion([&] { ComparaNumeros(texto, "0", columna, 0); }), error);
        // The text goes on the right and in descending order this time, so both operands and both
        // directions are seen to fail alike. "0" is valid in every column used here.
        QCOMPARE(LanzaConversion([&] { ComparaNumeros("0", texto, columna, 1); }), error);
    }

    void claveFecha_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("anoActual");
        QTest::addColumn<QDate>("fecha"); // no válida: FechaNoValida
        QTest::newRow("normal") << "05/01/24" << 2025 << QDate(2024, 1, 5);
        QTest::newRow("bisiesto") << "29/02/24" << 2025 << QDate(2024, 2, 29);
        QTest::newRow("no bisiesto") << "29/02/23" << 2025 << QDate();
        QTest::newRow("2000 sí es bisiesto") << "29/02/00" << 2025 << QDate(2000, 2, 29);
        // With 2025 as the current year, two-digit years cover 1975 to 2074: "75" is 1975 and "74"
        // is 2074.
        QTest::newRow("50 años antes") << "01/01/75" << 2025 << QDate(1975, 1, 1);
        QTest::newRow("49 años después") << "31/12/74" << 2025 << QDate(2074, 12, 31);
        // The window moves with the year: for 2126 it covers 2076 to 2175, so "75" is now 2175.
        QTest::newRow("ventana movida") << "01/01/75" << 2126 << QDate(2175, 1, 1);
        QTest::newRow("siglo pasado") << "31/12/99" << 2025 << QDate(1999, 12, 31);
        QTest::newRow("cifras sueltas") << "5/1/24" << 2025 << QDate(2024, 1, 5);
        // Four digits are taken as written, even outside the window; three digits are rejected
        // below.
        QTest::newRow("año de cuatro cifras") << "05/01/1924" << 2025 << QDate(1924, 1, 5);
        QTest::newRow("blancos a los lados") << " 05/01/24 " << 2025 << QDate(2024, 1, 5);
        QTest::newRow("día 0") << "00/01/24" << 2025 << QDate();
        QTest::newRow("día 32") << "32/01/24" << 2025 << QDate();
        QTest::newRow("31 de abril") << "31/04/24" << 2025 << QDate();
        QTest::newRow("mes 13") << "01/13/24" << 2025 << QDate();
        QTest::newRow("en blanco") << "  /  /  " << 2025 << QDate();
        QTest::newRow("vacía") << "" << 2025 << QDate();
        QTest::newRow("guiones") << "05-01-24" << 2025 << QDate();
        QTest::newRow("año de tres cifras") << "05/01/024" << 2025 << QDate();
        QTest::newRow("letras") << "xx/01/24" << 2025 << QDate();
        QTest::newRow("cola") << "05/01/24x" << 2025 << QDate();
    }
    void claveFecha() {
        QFETCH(QString, texto);
        QFETCH(int, anoActual);
        QFETCH(QDate, fecha);
        if (!fecha.isValid()) {
            QCOMPARE(Dias(texto, anoActual), FechaNoValida);
            return;
        }
        // Only the distance between keys is checked, so the day the count starts from is free.
        // "05/01/24" must be 8770 days after 2000-01-01, whose year has four digits so that
        // anoActual cannot change it.
        QCOMPARE(Dias(texto, anoActual) - Dias("01/01/2000", anoActual),
                 QDate(2000, 1, 1).daysTo(fecha));
        // FechaNoValida has to stay below any real date, as the sort relies on it to put the dates
        // that are not valid first.
        QVERIFY(Dias(texto, anoActual) > FechaNoValida);
    }

    void comparaTextos_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("ascendente");
        QTest::newRow("mayúsculas iguales") << "Recibo Luz"
                                            << "RECIBO LUZ" << 0;
        QTest::newRow("la a acentuada con la a") << "árbol"
                                                 << "azul" << -1;
        // By character code "Z" comes before "a", so this row fails if the texts are compared code
        // by code.
        QTest::newRow("minúscula antes que Z") << "alfa"
                                               << "Zeta" << -1;
        // Taken as a plain n, "ñu" would be the start of "nube" and come before it; as a letter of
        // its own it comes after every n.
        QTest::newRow("ñ tras n") << "ñu"
                                  << "nube" << 1;
        QTest::newRow("ñ antes que o") << "ñu"
                                       << "oso" << -1;
        QTest::newRow("blancos cuentan") << "REF "
                                         << "REF" << 1;
    }
    void comparaTextos() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, ascendente);
        QCOMPARE(Signo(ComparaTextos(a, b, 0)), ascendente);
        QCOMPARE(Signo(ComparaTextos(a, b, 1)), -ascendente);
        // A direction other than 0 or 1 makes any two texts equal, even when they differ.
        QCOMPARE(ComparaTextos(a, b, 2), 0);
    }

    // Las claves de una ordenación dicen lo mismo que los comparadores celda a celda.
    void clavesComoComparadores_data() {
        QTest::addColumn<int>("columna");
        QTest::addColumn<QStringList>("celdas");
        // "0418" and "418" are different texts with the same key, so they must tie.
        QTest::newRow("oficina") << 0 << QStringList{"0418", "0001", "2100", "418", "-0005"};
        QTest::newRow("importes") << 5 << QStringList{"1.234,50", "1.234,99", Blancos14,  "0,75",
                                                      "100,99",   "999,99",   "1.000,00", "100,01"};
        QTest::newRow("fechas") << 2 << QStringList{"05/01/24", "31/12/99", "01/01/00", "30/02/24",
                                                    "  /  /  ", "05/01/24", "29/02/24", "01/01/75"};
        // Text columns get numeric keys too, so "alfa" and "ALFA", which the comparator sees as
        // equal, must receive the same number.
        QTest::newRow("textos") << 8 << QStringList{"alfa", "ALFA", "árbol", "Azul", "ñu",
                                                    "nube", "Zeta", "",      "a b",  "ab"};
    }
    void clavesComoComparadores() {
        QFETCH(int, columna);
        QFETCH(QStringList, celdas);
        const auto Modelo = ModeloConColumna(columna, celdas);
        const std::vector<qint64> Claves = ClavesColumna(*Modelo, columna);
        QCOMPARE(Claves.size(), size_t(celdas.size()));
        // Goes through every ordered pair, each cell with itself included, so ties and the change
        // of sign on swapping the operands are checked as well.
        for (qsizetype I = 0; I < celdas.size(); ++I) {
            for (qsizetype J = 0; J < celdas.size(); ++J) {
                const int PorClaves = Orden(Claves[size_t(I)], Claves[size_t(J)]);
                const QString Par = celdas[I] + " | " + celdas[J];
                QVERIFY2(Signo(Compara(columna, celdas[I], celdas[J], 0)) == PorClaves,
                         qPrintable(Par));
                QVERIFY2(Signo(Compara(columna, celdas[I], celdas[J], 1)) == -PorClaves,
                         qPrintable(Par));
            }
        }
    }

    // Al azar, con muchas repeticiones: el resultado es el de una ordenación estable con
    // el comparador de la columna, en los dos sentidos y partiendo de un orden revuelto.
    void ordenaComoElComparador_data() {
        QTest::addColumn<int>("columna");
        QTest::addColumn<int>("sentido");
        for (int Col = 0; Col < NumColumnas; ++Col) {
            for (int Sentido : {0, 1})
                QTest::addRow("%s %s", qPrintable(TModeloMovimientos::TituloColumna(Col)),
                              Sentido == 0 ? "ascendente" : "descendente")
                    << Col << Sentido;
        }
    }
    void ordenaComoElComparador() {
        QFETCH(int, columna);
        QFETCH(int, sentido);
        // A fixed seed for each column makes a failure repeatable and gives both directions the
        // same cells.
        QRandomGenerator Azar(43 + columna);
        QStringList Celdas;
        for (int I = 0; I < 300; ++I)
            Celdas << CeldaAlAzar(columna, Azar);
        const auto Modelo = ModeloConColumna(columna, Celdas);
        // Watches the model during both the shuffle and the sort. It is declared after Modelo so
        // that it is destroyed first.
        QAbstractItemModelTester Tester(Modelo.get());
        // Un orden previo revuelto, para que la estabilidad se note.
        std::vector<int> Antes(size_t(Modelo->NumFilas()));
        std::iota(Antes.begin(), Antes.end(), 0);
        std::shuffle(Antes.begin(), Antes.end(), Azar);
        Modelo->Reordena(Antes);
        // Taken after the shuffle, because ties must keep the order the list had just before
        // sorting, not that of the file.
        QList<int> Esperado = Posiciones(*Modelo);
        // Position A belongs to cell A - 1, as positions start at 1. Descending order comes from
        // the comparator and not from turning the list round, which would also reverse the ties.
        std::stable_sort(Esperado.begin(), Esperado.end(), [&](int A, int B) {
            return Compara(columna, Celdas[A - 1], Celdas[B - 1], sentido) < 0;
        });

        OrdenaLista(*Modelo, columna, sentido);

        QCOMPARE(Posiciones(*Modelo), Esperado);
        // The search by position must follow the new order: it has to be the exact inverse of
        // Posicion for each row.
        for (int F = 0; F < Modelo->NumFilas(); ++F)
            QCOMPARE(Modelo->BuscaPosicion(Modelo->Posicion(F)), F);
    }

    // Ordenar por una columna y luego por otra: dentro de cada valor de la segunda queda
    // el orden de la primera, también en descendente.
    void dosColumnasSeguidas() {
        auto Modelo = std::make_unique<TModeloMovimientos>();
        const QStringList Importes{"10,00", "20,00", "10,00", "20,00", "10,00"};
        const QStringList Referencias{"c", "b", "a", "a", "b"};
        for (int I = 0; I < 5; ++I) {
            TMovimiento Fila = FilaCon(ColImporteDebe, Importes[I], I + 1);
            Fila.Referencia1 = Referencias[I];
            Modelo->AnadeFila(Fila);
        }
        // Leaves a: 3, 4; b: 2, 5; c: 1. The next sort must keep that order inside each amount,
        // giving 3, 5, 1 for 10,00 and 4, 2 for 20,00.
        OrdenaLista(*Modelo, ColReferencia1, 0);
        QCOMPARE(Posiciones(*Modelo), (QList<int>{3, 4, 2, 5, 1}));
        OrdenaLista(*Modelo, ColImporteDebe, 0);
        QCOMPARE(Posiciones(*Modelo), (QList<int>{3, 5, 1, 4, 2}));
        // The amounts swap places but 4, 2 and 3, 5, 1 stay as they were. Reversing the previous
        // list would give 2, 4, 1, 5, 3.
        OrdenaLista(*Modelo, ColImporteDebe, 1);
        QCOMPARE(Posiciones(*Modelo), (QList<int>{4, 2, 3, 5, 1}));
    }

    // Rows 2, 4 and 5 have dates that are not valid and tie with each other, whatever their text.
    // They go first in ascending order and last in descending, keeping 2, 4, 5 both times.
    void fechasNoValidasAntesQueTodas() {
        const auto Modelo = ModeloConColumna(
            ColFechaOperacion, {"05/01/24", "01/13/24", "01/01/23", "30/02/24", "  /  /  "});
        OrdenaLista(*Modelo, ColFechaOperacion, 0);
        QCOMPARE(Posiciones(*Modelo), (QList<int>{2, 4, 5, 3, 1}));
        OrdenaLista(*Modelo, ColFechaOperacion, 1);
        QCOMPARE(Posiciones(*Modelo), (QList<int>{1, 3, 2, 4, 5}));
    }

    void errorNoMueveNada_data() {
        QTest::addColumn<int>("columna");
        QTest::addColumn<QString>("mala");
        QTest::addColumn<QString>("enMensaje");
        QTest::newRow("documento con letras") << 7 << "00000A0100"
                                              << "00000A0100";
        QTest::newRow("oficina con blanco") << 0 << "041 "
                                            << "041 ";
    }
    void errorNoMueveNada() {
        QFETCH(int, columna);
        QFETCH(QString, mala);
        QFETCH(QString, enMensaje);
        // La celda mala al final: las anteriores ya se han leído cuando falla.
        const auto Modelo = ModeloConColumna(columna, {"0300", "0200", "0100", mala});
        OrdenaLista(*Modelo, ColReferencia1, 0);
        // Created after the first sort so that only the signals of the failing one are counted. In
        // that first sort all the references are equal, so the rows stay at 1, 2, 3, 4.
        QSignalSpy Cambios(Modelo.get(), &QAbstractItemModel::layoutAboutToBeChanged);
        QString Mensaje;
        try {
            OrdenaLista(*Modelo, columna, 0);
        } catch (const EConversion& Error) {
            Mensaje = Error.Mensaje();
        }
        // If nothing was thrown, Mensaje is still empty and this fails. The quotes make sure that
        // the cell is quoted whole, with the final blank of "041 ".
        QVERIFY2(Mensaje.contains(QLatin1Char('\'') + enMensaje + QLatin1Char('\'')),
                 qPrintable(Mensaje));
        QCOMPARE(Posiciones(*Modelo), (QList<int>{1, 2, 3, 4}));
        // Having no signal means that all the keys are read before the model announces a change,
        // so a bad cell leaves nothing half done.
        QCOMPARE(Cambios.count(), 0);
    }

    void nadaQueOrdenar_data() {
        QTest::addColumn<int>("columna");
        QTest::addColumn<int>("sentido");
        QTest::newRow("columna 12") << 12 << 0;
        QTest::newRow("columna -1") << -1 << 0;
        QTest::newRow("sentido 2") << int(ColDocumento) << 2;
    }
    void nadaQueOrdenar() {
        QFETCH(int, columna);
        QFETCH(int, sentido);
        // The documents are out of order on purpose: a real sort would give 2, 3, 1, so finding 1,
        // 2, 3 proves that nothing moved.
        const auto Modelo = ModeloConColumna(ColDocumento, {"3", "1", "2"});
        QSignalSpy Cambios(Modelo.get(), &QAbstractItemModel::layoutAboutToBeChanged);
        OrdenaLista(*Modelo, columna, sentido);
        QCOMPARE(Posiciones(*Modelo), (QList<int>{1, 2, 3}));
        QCOMPARE(Cambios.count(), 0);
    }

    // El saldo tras cada movimiento sigue el orden del fichero: ordenar la lista no se lo
    // cambia a ninguna fila. Con más de 64 filas, para pasar por varias sumas apuntadas.
    void saldoSigueASuFila_data() {
        QTest::addColumn<int>("columna");
        QTest::addColumn<int>("sentido");
        QTest::newRow("importe debe descendente") << int(ColImporteDebe) << 1;
        QTest::newRow("referencia 1 ascendente") << int(ColReferencia1) << 0;
        QTest::newRow("saldo ascendente") << int(ColSaldo) << 0;
        QTest::newRow("saldo descendente") << int(ColSaldo) << 1;
    }
    void saldoSigueASuFila() {
        QFETCH(int, columna);
        QFETCH(int, sentido);
        TModeloMovimientos Modelo;
        // Set before adding rows and equal to the start of Saldo below, which repeats the running
        // sum on its own: debits subtract and credits add.
        Modelo.FijaSaldoInicial(-5000);
        QRandomGenerator Azar(43);
        QHash<int, qint64> SaldoDePosicion;
        qint64 Saldo = -5000;
        for (int P = 1; P <= 200; ++P) {
            TMovimiento M = FilaCon(ColReferencia1, QString::number(Azar.bounded(50)), P);
            M.Debe = Azar.bounded(2) == 0;
            M.Centimos = Azar.bounded(100000);
            Saldo += M.Debe ? -M.Centimos : M.Centimos;
            // Stored by position and not by row, since the position is what stays with the
            // movement when the list is sorted.
            SaldoDePosicion[P] = Saldo;
            Modelo.AnadeFila(M);
        }
        OrdenaLista(Modelo, columna, sentido);
        // Makes sure the sort moved at least one of the end rows; with the order untouched, the
        // checks below would pass without proving anything.
        QVERIFY(Modelo.Posicion(0) != 1 || Modelo.Posicion(199) != 200);
        for (int F = 0; F < Modelo.NumFilas(); ++F) {
            QCOMPARE(Modelo.Saldo(F), SaldoDePosicion[Modelo.Posicion(F)]);
            QCOMPARE(Modelo.Texto(F, ColSaldo), FormateaCentimos(Modelo.Saldo(F), true));
            // When sorting by the balance itself, neighbouring rows must also be in order. Equal
            // balances are allowed, hence <= and >=.
            if (columna == ColSaldo && F > 0)
                QVERIFY(sentido == 0 ? Modelo.Saldo(F - 1) <= Modelo.Saldo(F)
                                     : Modelo.Saldo(F - 1) >= Modelo.Saldo(F));
        }
    }

    // With no rows, sorting by each column must finish without reading a first row, also for the
    // balance, which is a running sum.
    void listaVacia() {
        TModeloMovimientos Modelo;
        for (int Col = 0; Col < NumColumnas; ++Col)
            OrdenaLista(Modelo, Col, 0);
        QCOMPARE(Modelo.NumFilas(), 0);
    }
};

// Starts the tests without a graphical application, so they need no display. The .moc file is
// included because a class with Q_OBJECT is defined in this .cpp.
QTEST_GUILESS_MAIN(TPruebaOrdenacion)
#include "tst_ordenacion.moc"
