// La lectura con tipo: conceptos, equivalencias, divisas, codificación, varias cuentas y
// la comprobación de los totales.

#include "Comprobacion.h"
#include "Divisas.h"
#include "FilaCodificada.h"
#include "LectorExtracto.h"
#include "LecturaAdelantada.h"
#include "Registros.h"

#include <QTest>

using namespace Prueba;

namespace {

// Lo que da la lectura entera de unos bytes.
struct TLectura {
    // The lists grow in the order of the events. An account whose reading stops halfway is in
    // Cuentas but not in Acabadas, so the two can differ in length.
    QList<TCabeceraCuenta> Cuentas;
    QList<TMovimiento> Movimientos;
    QList<TCuentaLeida> Acabadas;
    TFinExtracto Fin;
    TCodificacion Codificacion = TCodificacion::Automatica;

    // Differences of the finished accounts come first, in file order, and those of the whole file
    // last. Comparing this list with an empty one is enough to know that everything agrees.
    QStringList Diferencias() const {
        QStringList Todas;
        for (const TCuentaLeida& Cuenta : Acabadas)
            Todas << Cuenta.Diferencias;
        return Todas << Fin.Diferencias;
    }
};

// Drives the reader to the end and keeps a copy of what comes with each event. The data has to be
// taken before the next call to Siguiente, because the accessors describe the current event.
TLectura Lee(const QByteArray& Bytes, TCodificacion Codificacion = TCodificacion::Automatica) {
    TLectorExtracto Lector(Codificacion);
    Lector.AbreBytes(Bytes);
    TLectura L;
    for (TSuceso S; (S = Lector.Siguiente()) != TSuceso::Fin;) {
        if (S == TSuceso::Cuenta)
            L.Cuentas << Lector.Cabecera();
        else if (S == TSuceso::Movimiento)
            L.Movimientos << Lector.Movimiento();
        else
            L.Acabadas << Lector.CuentaLeida();
    }
    // The closing result is asked for once Siguiente has returned Fin, when the totals and any
    // error are settled.
    L.Fin = Lector.FinLectura();
    L.Codificacion = Lector.CodificacionLeida();
    return L;
}

// Builds the bytes a bank file would hold for a text. Names other than "utf-8" and "cp850" give
// Latin-1, which matches windows-1252 for the Spanish letters used here.
QByteArray EnCodificacion(const QString& Texto, const char* Codificacion) {
    if (QByteArray(Codificacion) == "utf-8")
        return Texto.toUtf8();
    // Sin QTextCodec: cada carácter del castellano a su byte en esa página de códigos.
    static const QString Letras = QString::fromUtf8("áéíóúÁÉÍÓÚñÑüÜçÇ");
    // This runs parallel to Letras: the index of a letter there picks its byte here. Adding or
    // moving a letter in one needs the same change in the other.
    static const QByteArray Cp850 =
        "\xA0\x82\xA1\xA2\xA3\xB5\x90\xD6\xE0\xE9\xA4\xA5\x81\x9A\x87\x80";
    QByteArray Bytes;
    for (QChar C : Texto) {
        const qsizetype I = Letras.indexOf(C);
        // Characters that are not in Letras, such as plain ASCII, have the same byte in either
        // code page for the names in these tests.
        if (I < 0)
            Bytes += C.toLatin1();
        else
            Bytes += QByteArray(Codificacion) == "cp850" ? Cp850[I] : C.toLatin1();
    }
    return Bytes;
}

// Joins the text as read and the date obtained from it, so a comparison notices a change in
// either. An invalid date leaves nothing after the equals sign.
QString TextoFecha(const TFecha& Fecha) {
    return Fecha.Original + u'=' + Fecha.Valor.toString(Qt::ISODate);
}

// Cada suceso como una línea de texto con todo lo que lleva, para comparar dos lecturas.
template <typename TLector> QStringList Sucesos(TLector& Lector) {
    // The template accepts the reader itself or the wrapper that reads ahead, as both offer
    // Siguiente and the same three accessors. That is what lets one function describe the two
    // readings.
    QStringList Texto;
    for (TSuceso S; (S = Lector.Siguiente()) != TSuceso::Fin;) {
        if (S == TSuceso::Cuenta) {
            const TCabeceraCuenta& C = Lector.Cabecera();
            Texto << QStringList{"cuenta", C.CodigoCuenta(), C.Nombre, QString::number(C.Linea)}
                         .join('|');
        } else if (S == TSuceso::Movimiento) {
            const TMovimiento& M = Lector.Movimiento();
            // A movement without an equivalence writes "-", so it cannot be confused with one
            // whose equivalence is zero cents.
            Texto << QStringList{QString::number(M.Posicion),
                                 QString::number(M.Linea),
                                 M.Oficina,
                                 TextoFecha(M.FechaOperacion),
                                 TextoFecha(M.FechaValor),
                                 M.ConceptoComun,
                                 M.ConceptoPropio,
                                 QString::number(M.Importe()),
                                 M.Documento,
                                 M.Referencia1,
                                 M.Referencia2,
                                 M.Conceptos.join('/'),
                                 M.Equivalencia ? M.Equivalencia->Divisa + u' ' +
                                                      QString::number(M.Equivalencia->Centimos)
                                                : QString("-")}
                         .join('|');
        } else {
            const TCuentaLeida& L = Lector.CuentaLeida();
            Texto << QStringList{"fin de cuenta", L.Cabecera.CodigoCuenta(),
                                 QString::number(L.NumMovimientos),
                                 QString::number(L.PrimeraPosicion), L.Diferencias.join('/')}
                         .join('|');
        }
    }
    return Texto;
}

// Dos cuentas de muchos movimientos, de fechas, importes y conceptos distintos (cero, uno
// o dos registros 23, alguna equivalencia): más sucesos que los que caben en una tanda.
QByteArray ExtractoVariado() {
    // The totals in the 33 and 88 records are not adjusted to these movements. It does not matter,
    // because the two readings are compared with each other and must report the same differences.
    QList<QByteArray> Lineas{R11("1111111111")};
    for (int I = 0; I < 2600; ++I) {
        // The first account closes after 1900 movements, numbered 0 to 1899, and the second takes
        // the remaining 700. The change of account therefore falls well inside the run of events.
        if (I == 1900)
            Lineas << R33() << R11("2222222222", "840", "OTRA SA");
        QByteArray Movimiento =
            R22(I % 3 ? '1' : '2', QByteArray::number(I).rightJustified(14, '0'),
                "REF" + QByteArray::number(I * 7));
        // Offset 14 is the day of the operation date, after the record type, four blanks, the
        // office, the year and the month. The day runs from 1 to 28, so the date is valid in any
        // month.
        Movimiento.replace(14, 2, QByteArray::number(1 + I % 28).rightJustified(2, '0'));
        Lineas << Movimiento;
        for (int C = 0; C < I % 3; ++C)
            Lineas << R23("CONCEPTO " + QByteArray::number(I), C ? "SEGUNDO" : "");
        // The equivalence goes after the concepts and before the next 22, because it belongs to
        // the movement read last.
        if (I % 11 == 0)
            Lineas << R24("978", QByteArray::number(I * 3).rightJustified(14, '0'));
    }
    return Fichero(
        Lineas << R33("00000000000000000000000000000000000000", "200000000000000", "2222222222")
               << R88(4));
}

} // namespace

// The statements are built in memory: R11, R22, R23, R24, R33 and R88 make one record each, with
// defaults for what a test does not care about, and Fichero joins them. Most tests read the whole
// with Lee and look at the collected result. Those about reading ahead or encoded rows drive the
// reader themselves, since there the order of the calls is part of what is tested.
class TPruebaLectorExtracto : public QObject {
    Q_OBJECT

private slots:
    void Conceptos_data() {
        QTest::addColumn<QList<QByteArray>>("antes"); // tras el 11, antes del 22
        QTest::addColumn<QList<QByteArray>>("despues");
        QTest::addColumn<QStringList>("conceptos");
        QTest::addColumn<int>("noUsados");
        QTest::newRow("sin conceptos")
            << QList<QByteArray>() << QList<QByteArray>() << QStringList() << 0;
        QTest::newRow("uno") << QList<QByteArray>() << QList<QByteArray>{R23("COMPRA TARJ. 5402")}
                             << QStringList{"COMPRA TARJ. 5402"} << 0;
        QTest::newRow("dos textos, blancos fuera")
            << QList<QByteArray>() << QList<QByteArray>{R23("  RECIBO  ", " IBERDROLA 01")}
            << QStringList{"RECIBO", "IBERDROLA 01"} << 0;
        // A concept record with two blank texts adds nothing to the list, yet it still counts as
        // used.
        QTest::newRow("en blanco")
            << QList<QByteArray>() << QList<QByteArray>{R23("", "")} << QStringList() << 0;
        // The text starts at character 5, so a record cut after "HOLA" gives that one concept and
        // no second one.
        QTest::newRow("registro corto")
            << QList<QByteArray>() << QList<QByteArray>{"2301HOLA"} << QStringList{"HOLA"} << 0;
        QList<QByteArray> Seis;
        QStringList DoceTextos;
        // Six records of two texts give twelve concepts in reading order: A1, B1, A2 and so on up
        // to B6.
        for (int I = 1; I <= 6; ++I) {
            Seis << R23("A" + QByteArray::number(I), "B" + QByteArray::number(I));
            DoceTextos << QStringLiteral("A%1").arg(I) << QStringLiteral("B%1").arg(I);
        }
        QTest::newRow("seis seguidos") << QList<QByteArray>() << Seis << DoceTextos << 0;
        // A concept and an equivalence with no movement before them have nothing to attach to.
        // Both are counted as unused, hence the 2, and neither may turn up in the movement that
        // follows.
        QTest::newRow("antes de todo movimiento")
            << QList<QByteArray>{R23("HUERFANO"), R24("840", "00000000000100")}
            << QList<QByteArray>() << QStringList() << 2;
        QTest::newRow("tipo desconocido")
            << QList<QByteArray>{"99 LO QUE SEA"} << QList<QByteArray>() << QStringList() << 1;
    }
    void Conceptos() {
        QFETCH(QList<QByteArray>, antes);
        QFETCH(QList<QByteArray>, despues);
        QFETCH(QStringList, conceptos);
        QFETCH(int, noUsados);
        // The second 22 comes right after the records under test. It must have no concepts, which
        // shows that those of the first movement are not carried over.
        const TLectura L =
            Lee(Fichero(QList<QByteArray>{R11()} << antes << R22() << despues
                                                 << R22('2', "00000000005000") << R33() << R88(0)));
        QCOMPARE(L.Movimientos.size(), 2);
        QCOMPARE(L.Movimientos[0].Conceptos, conceptos);
        QCOMPARE(L.Movimientos[1].Conceptos, QStringList());
        QCOMPARE(L.Fin.RegistrosNoUsados, noUsados);
        // Unused records are counted but do not stop the reading or raise an error.
        QVERIFY(!L.Fin.Error.Hay);
    }

    void Equivalencia() {
        // The 24 comes after a 23, so both must attach to the same movement. The 11050 is in cents
        // of currency 840, and the second movement must be left without an equivalence.
        const TLectura L = Lee(Fichero({R11(), R22(), R23("COMPRA EN NUEVA YORK"),
                                        R24("840", "00000000011050"), R22('2', "00000000005000")}));
        QCOMPARE(L.Movimientos.size(), 2);
        QVERIFY(L.Movimientos[0].Equivalencia.has_value());
        QCOMPARE(L.Movimientos[0].Equivalencia->Divisa, QString("840"));
        QCOMPARE(L.Movimientos[0].Equivalencia->Centimos, 11050);
        QCOMPARE(L.Movimientos[0].Conceptos, QStringList{"COMPRA EN NUEVA YORK"});
        QVERIFY(!L.Movimientos[1].Equivalencia.has_value());
    }

    void ValoresConTipo() {
        const TLectura L = Lee(Fichero({R11(), R22('1', "00000001234567")}));
        // If nothing was read, value(0) gives a default movement and the comparisons fail, where
        // indexing would run off the list. The reference keeps that temporary alive until the end
        // of the test.
        const TMovimiento& M = L.Movimientos.value(0);
        QCOMPARE(M.Centimos, 1234567);
        QVERIFY(M.Debe);
        // Centimos is the unsigned amount and Debe gives the side. Importe joins them, negative
        // for the debit.
        QCOMPARE(M.Importe(), -1234567);
        QCOMPARE(M.FechaOperacion.Valor, QDate(2024, 1, 5));
        QCOMPARE(M.FechaOperacion.Original, QString("240105"));
        QCOMPARE(M.Posicion, 1);
        QCOMPARE(M.Linea, 2);
        QCOMPARE(L.Cuentas.value(0).SaldoInicial, std::optional<qint64>(100000));
    }

    void Divisas_data() {
        QTest::addColumn<QString>("numerico");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("listado");
        QTest::addColumn<QString>("codigo");
        QTest::newRow("euro") << "978"
                              << "Euros"
                              << "EN EUROS"
                              << "EUR";
        // A blank currency field is shown as the euro in the three texts, although the account
        // keeps the blanks as they were read.
        QTest::newRow("en blanco") << "   "
                                   << "Euros"
                                   << "EN EUROS"
                                   << "EUR";
        QTest::newRow("dólar") << "840" << QString::fromUtf8("Dólares EE. UU.") << "EN USD"
                               << "USD";
        QTest::newRow("libra") << "826"
                               << "Libras esterlinas"
                               << "EN GBP"
                               << "GBP";
        // A code that is not known falls back on its own digits, so there is something to show for
        // any currency.
        QTest::newRow("desconocida") << "999"
                                     << "Divisa 999"
                                     << "999"
                                     << "999";
    }
    void Divisas() {
        QFETCH(QString, numerico);
        QFETCH(QString, nombre);
        QFETCH(QString, listado);
        QFETCH(QString, codigo);
        QCOMPARE(NombreDivisa(numerico), nombre);
        QCOMPARE(DivisaListado(numerico), listado);
        QCOMPARE(CodigoDivisa(numerico), codigo);
        const TLectura L = Lee(Fichero({R11("0123456789", numerico.toLatin1())}));
        QCOMPARE(L.Cuentas.value(0).Divisa, numerico);
    }

    // Los nombres de la cabecera en cada página de códigos, leídos en automático.
    void Codificacion_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QByteArray>("codificacion");
        QTest::addColumn<TCodificacion>("deducida");
        // Each name is written in the three encodings, and the deduced one must match the one
        // used. The accented letters are the only evidence, in capitals as well as in lower case.
        for (const char* Nombre :
             {"JOSÉ MUÑOZ", "COMISIÓN ÁVILA", "PEÑA GARCÍA SL", "NÚÑEZ Y CÍA", "Comisión María"}) {
            const QString Texto = QString::fromUtf8(Nombre);
            QTest::addRow("cp850 %s", Nombre)
                << Texto << QByteArray("cp850") << TCodificacion::Cp850;
            QTest::addRow("1252 %s", Nombre)
                << Texto << QByteArray("windows-1252") << TCodificacion::Windows1252;
            QTest::addRow("utf-8 %s", Nombre)
                << Texto << QByteArray("utf-8") << TCodificacion::Utf8;
        }
        // With nothing but ASCII the bytes are the same in the three encodings. No evidence is
        // left to choose by, and the result must be windows-1252 even though the row asks for
        // cp850.
        QTest::newRow("solo ASCII: windows-1252")
            << "GARCIA SL" << QByteArray("cp850") << TCodificacion::Windows1252;
    }
    void Codificacion() {
        QFETCH(QString, nombre);
        QFETCH(QByteArray, codificacion);
        QFETCH(TCodificacion, deducida);
        const TLectura L =
            Lee(Fichero({R11("0123456789", "978", EnCodificacion(nombre, codificacion)), R22()}));
        // The name is padded with blanks up to the width of its field, so they are removed before
        // comparing.
        QCOMPARE(L.Cuentas.value(0).Nombre.trimmed(), nombre);
        QCOMPARE(L.Codificacion, deducida);
    }

    void CodificacionElegida_data() {
        QTest::addColumn<TCodificacion>("elegida");
        QTest::addColumn<QString>("nombre");
        // The same cp850 bytes are read in three ways. As windows-1252 they give wrong but
        // definite characters; as UTF-8 each of the two accented bytes is invalid and turns into
        // one replacement character.
        QTest::newRow("windows-1252")
            << TCodificacion::Windows1252 << QString::fromUtf8("JOS\u0090 MU¥OZ");
        QTest::newRow("cp850") << TCodificacion::Cp850 << QString::fromUtf8("JOSÉ MUÑOZ");
        QTest::newRow("utf-8") << TCodificacion::Utf8 << QString::fromUtf8("JOS\uFFFD MU\uFFFDOZ");
    }
    void CodificacionElegida() {
        QFETCH(TCodificacion, elegida);
        QFETCH(QString, nombre);
        const QByteArray Cp850 = EnCodificacion(QString::fromUtf8("JOSÉ MUÑOZ"), "cp850");
        const TLectura L = Lee(Fichero({R11("0123456789", "978", Cp850)}), elegida);
        QCOMPARE(L.Cuentas.value(0).Nombre.trimmed(), nombre);
        // An encoding that was chosen is obeyed even when the bytes suggest another.
        QCOMPARE(L.Codificacion, elegida);
    }

    // En UTF-8, un carácter de fuera del plano básico (dos unidades en UTF-16) ocupa una
    // posición, como cualquier otro: ni se parte al final de un campo ni corre los siguientes.
    void CaracteresFueraDelPlanoBasico_data() {
        QTest::addColumn<QByteArray>("cabecera");
        QTest::addColumn<QList<QByteArray>>("registros"); // el 22 y los suyos
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("referencia1");
        QTest::addColumn<QString>("referencia2");
        QTest::addColumn<QStringList>("conceptos");
        const QByteArray Cara = "\xF0\x9F\x98\x80";
        const QString CaraU = QString::fromUcs4(U"\U0001F600");
        // These two prefixes are cut by bytes, which works because the default record is ASCII.
        // They leave 12 characters for reference 1 and 16 for reference 2.
        const QByteArray Hasta1 = R22().left(52); // hasta la referencia 1
        const QByteArray Hasta2 = R22().left(64); // hasta la referencia 2
        // The first concept is 37 letters and the face, 38 characters but 41 bytes. If positions
        // were counted in bytes or in UTF-16 units, the face would be cut or the second text would
        // start late.
        const QByteArray Conceptos = "2301" + QByteArray(37, 'C') + Cara + Ajusta("SEGUNDO", 38);
        QTest::newRow("al final de la referencia 2")
            << R11() << QList<QByteArray>{Hasta2 + QByteArray(15, 'B') + Cara} << "COMERCIAL SL"
            << "REF000000001" << QString(15, 'B') + CaraU << QStringList();
        QTest::newRow("en la referencia 1")
            << R11() << QList<QByteArray>{Hasta1 + "REF00000000" + Cara + "RECIBO"}
            << "COMERCIAL SL"
            << "REF00000000" + CaraU << "RECIBO" << QStringList();
        QTest::newRow("al final del primer concepto")
            << R11() << QList<QByteArray>{R22(), Conceptos} << "COMERCIAL SL"
            << "REF000000001"
            << "RECIBO          " << QStringList{QString(37, 'C') + CaraU, "SEGUNDO"};
        // The name fills its 26 characters with 25 letters and the face, which takes the last
        // position of the field.
        QTest::newRow("en el nombre de la cabecera")
            << R11().left(51) + QByteArray(25, 'N') + Cara + "   " << QList<QByteArray>{R22()}
            << QString(25, 'N') + CaraU << "REF000000001"
            << "RECIBO          " << QStringList();
    }
    void CaracteresFueraDelPlanoBasico() {
        QFETCH(QByteArray, cabecera);
        QFETCH(QList<QByteArray>, registros);
        QFETCH(QString, nombre);
        QFETCH(QString, referencia1);
        QFETCH(QString, referencia2);
        QFETCH(QStringList, conceptos);
        const TLectura L = Lee(Fichero(QList<QByteArray>{cabecera} << registros));
        // The four-byte character is what makes the automatic reading settle on UTF-8, the
        // encoding in which these positions are in question.
        QCOMPARE(L.Codificacion, TCodificacion::Utf8);
        QCOMPARE(L.Cuentas.value(0).Nombre.trimmed(), nombre);
        QCOMPARE(L.Movimientos.size(), 1);
        const TMovimiento& M = L.Movimientos[0];
        QCOMPARE(M.Centimos, 10000);
        QCOMPARE(M.Referencia1, referencia1);
        QCOMPARE(M.Referencia2, referencia2);
        QCOMPARE(M.Conceptos, conceptos);
    }

    // Cada diferencia sola, y nada cuando todo cuadra.
    void Comprobacion_data() {
        QTest::addColumn<QList<QByteArray>>("registros");
        QTest::addColumn<QStringList>("diferencias"); // el principio de cada una
        // These two movements are 100,00 on the debit and 50,00 on the credit. From an opening
        // balance of 1000,00 they leave 950,00, which is what the default 33 record has to say for
        // the first row to agree.
        const QByteArray Debe = R22('1', "00000000010000");
        const QByteArray Haber = R22('2', "00000000005000");
        QTest::newRow("cuadra") << QList<QByteArray>{R11(), Debe, Haber, R33(), R88(4)}
                                << QStringList();
        // The file total is accepted with or without the 88 itself: there are four records before
        // it, so both 4 and 5 agree.
        QTest::newRow("el 88 cuenta el propio")
            << QList<QByteArray>{R11(), Debe, Haber, R33(), R88(5)} << QStringList();
        QTest::newRow("el 88 no cuadra") << QList<QByteArray>{R11(), Debe, Haber, R33(), R88(9)}
                                         << QStringList{QString::fromUtf8("Número de registros: el "
                                                                          "registro 88 dice 9 y el "
                                                                          "fichero tiene 4")};
        QTest::newRow("sin 88") << QList<QByteArray>{R11(), Debe, Haber, R33()}
                                << QStringList{"Falta el registro de fin de fichero"};
        QTest::newRow("sin 33") << QList<QByteArray>{R11(), Debe, Haber, R88(3)}
                                << QStringList{"Falta el registro de totales"};
        // The string holds the debit count in 5 digits and its total in 14, then the same for the
        // credit. Only the first count is changed, from 1 to 2, so a single difference is
        // expected.
        QTest::newRow("apuntes del debe")
            << QList<QByteArray>{R11(), Debe, Haber, R33("00002000000000100000000100000000005000"),
                                 R88(4)}
            << QStringList{"Apuntes del debe: el registro 33 dice 2 y hay 1"};
        QTest::newRow("total del haber")
            << QList<QByteArray>{R11(), Debe, Haber, R33("00001000000000100000000100000000006000"),
                                 R88(4)}
            << QStringList{"Total del haber: el registro 33 dice 60,00 y los movimientos suman "
                           "50,00"};
        // The first digit of the balance is its side: 1 makes 95000 cents negative, against the
        // 950,00 that the movements give.
        QTest::newRow("saldo final")
            << QList<QByteArray>{R11(), Debe, Haber,
                                 R33("00001000000000100000000100000000005000", "100000000095000"),
                                 R88(4)}
            << QStringList{QString::fromUtf8("Saldo final: el registro 33 dice -950,00 y el saldo "
                                             "inicial menos el debe más el haber da 950,00")};
        QTest::newRow("el 33 de otra cuenta")
            << QList<QByteArray>{R11(), Debe, Haber,
                                 R33("00001000000000100000000100000000005000", "200000000095000",
                                     "9999999999"),
                                 R88(4)}
            << QStringList{"La cuenta del registro 33 (2100.0418.9999999999) no es la del "
                           "registro 11 (2100.0418.0123456789)"};
        // The early movement is reported but still goes into the sums of the first account.
        // Otherwise the credit totals would not match either and more than one difference would
        // appear.
        QTest::newRow("un 22 antes del 11")
            << QList<QByteArray>{Haber, R11(), Debe, R33(), R88(4)}
            << QStringList{"1 movimientos antes de la primera cabecera"};
        // A second header closes the previous account, which then lacks its totals. The 88 agrees
        // with its five preceding records, so it adds no difference.
        QTest::newRow("dos 11 seguidos")
            << QList<QByteArray>{R11("1111111111"), R11(), Debe, Haber, R33(), R88(5)}
            << QStringList{"Falta el registro de totales (tipo 33) de la cuenta "
                           "2100.0418.1111111111"};
    }
    void Comprobacion() {
        QFETCH(QList<QByteArray>, registros);
        QFETCH(QStringList, diferencias);
        // The rows expect a decimal comma even with the C locale as the default, so the messages
        // must not take their number format from it.
        QLocale::setDefault(QLocale::c());
        const TLectura L = Lee(Fichero(registros));
        const QStringList Halladas = L.Diferencias();
        // The sizes are compared first: it catches extra differences and keeps the loop below
        // within the list.
        QCOMPARE(Halladas.size(), diferencias.size());
        for (qsizetype I = 0; I < diferencias.size(); ++I)
            QVERIFY2(Halladas[I].startsWith(diferencias[I]), qPrintable(Halladas[I]));
        QVERIFY(!L.Fin.Error.Hay);
    }

    // Los contadores que no caben en su campo (seis cifras el 88, cinco los apuntes del
    // 33) se comparan por sus últimas cifras.
    void ContadoresQueNoCaben_data() {
        QTest::addColumn<bool>("registro88");
        QTest::addColumn<qint64>("dice");
        QTest::addColumn<qint64>("hay");
        QTest::addColumn<bool>("cuadra");
        QTest::newRow("88 cabe") << true << qint64(999'999) << qint64(999'999) << true;
        // Counting the 88 itself makes 1,000,000, whose last six digits are zero, so a field of 0
        // agrees.
        QTest::newRow("88 contando el propio") << true << qint64(0) << qint64(999'999) << true;
        // 1,000,022 leaves 22 in six digits, or 23 if the 88 counts itself. Those two values agree
        // and 24 does not.
        QTest::newRow("88, un millón y 22") << true << qint64(22) << qint64(1'000'022) << true;
        QTest::newRow("88, un millón y 22 con el propio")
            << true << qint64(23) << qint64(1'000'022) << true;
        QTest::newRow("88, un millón y 22, mal")
            << true << qint64(24) << qint64(1'000'022) << false;
        // 122 fits in the field, so nothing is dropped and 22 is a real difference, even though
        // the last digits coincide.
        QTest::newRow("88, pocos") << true << qint64(22) << qint64(122) << false;
        QTest::newRow("33 cabe") << false << qint64(99'999) << qint64(99'999) << true;
        // The field of the 33 has five digits, so 100,005 leaves 5. The margin of one given to the
        // 88 does not apply here, and 6 is an error.
        QTest::newRow("33, cien mil y 5") << false << qint64(5) << qint64(100'005) << true;
        QTest::newRow("33, cien mil y 5, mal") << false << qint64(6) << qint64(100'005) << false;
        QTest::newRow("33, pocos") << false << qint64(5) << qint64(105) << false;
    }
    void ContadoresQueNoCaben() {
        QFETCH(bool, registro88);
        QFETCH(qint64, dice);
        QFETCH(qint64, hay);
        QFETCH(bool, cuadra);
        if (registro88) {
            QCOMPARE(CompruebaRegistros(dice, hay).isEmpty(), cuadra);
            return;
        }
        // The account is made by hand because reaching these counts through a file would take over
        // a hundred thousand movements. Only the debit counts are filled in.
        TCuentaLeida Cuenta;
        Cuenta.Totales = TTotalesCuenta{};
        Cuenta.Totales->ApuntesDebe = dice;
        Cuenta.Sumas.ApuntesDebe = hay;
        // The filter leaves just the lines about debit entries, so any other difference in this
        // partial account does not affect the result.
        QCOMPARE(CompruebaCuenta(Cuenta).filter(QStringLiteral("Apuntes del debe")).isEmpty(),
                 cuadra);
    }

    void TresCuentas() {
        // The totals fit each account: one debit of 100,00 leaves 900,00 out of 1000,00, two leave
        // 800,00, and none leaves the opening balance. Nine records come before the 88.
        const TLectura L = Lee(
            Fichero({R11("1111111111"), R22(),
                     R33("00001000000000100000000000000000000000", "200000000090000", "1111111111"),
                     R11("2222222222"), R22(), R22(),
                     R33("00002000000000200000000000000000000000", "200000000080000", "2222222222"),
                     R11("3333333333"),
                     R33("00000000000000000000000000000000000000", "200000000100000", "3333333333"),
                     R88(9)}));
        QCOMPARE(L.Cuentas.size(), 3);
        QCOMPARE(L.Acabadas.size(), 3);
        QVERIFY2(L.Diferencias().isEmpty(), qPrintable(L.Diferencias().join('|')));
        QCOMPARE(L.Acabadas[1].Cabecera.Cuenta, QString("2222222222"));
        QCOMPARE(L.Acabadas[1].NumMovimientos, 2);
        // Positions go on from one account to the next and do not restart. The first account takes
        // position 1 and the second 2 and 3, so the last movement of the file has position 3.
        QCOMPARE(L.Acabadas[1].PrimeraPosicion, 2);
        QCOMPARE(L.Movimientos.last().Posicion, 3);
    }

    // Los movimientos anteriores al primer 11 se dan una sola vez, con la primera cuenta,
    // y las cuentas siguientes solo tienen los suyos.
    void MovimientosSinCuentaUnaSolaVez() {
        // There are no 33 records, so each account ends when the next header or the end of the
        // file arrives.
        const TLectura L =
            Lee(Fichero({R22('2', "00000000000100"), R23("PRIMERO SIN CUENTA", "UNO"),
                         R22('2', "00000000000200"), R11("1111111111"), R22('2', "00000000000300"),
                         R11("2222222222"), R22('2', "00000000000400"), R11("3333333333")}));
        QCOMPARE(L.Cuentas.size(), 3);
        QList<qint64> Importes;
        for (const TMovimiento& M : L.Movimientos)
            Importes << M.Centimos;
        // Each amount appears once and in file order, which shows that the two early movements are
        // neither lost nor given again with later accounts.
        QCOMPARE(Importes, (QList<qint64>{100, 200, 300, 400}));
        QCOMPARE(L.Movimientos[0].Conceptos, (QStringList{"PRIMERO SIN CUENTA", "UNO"}));
        // The first account has three movements: the two that came before its header and its own
        // of 300. The last account has none and still gets its closing event.
        QCOMPARE(L.Acabadas[0].NumMovimientos, 3);
        QCOMPARE(L.Acabadas[1].NumMovimientos, 1);
        QCOMPARE(L.Acabadas[2].NumMovimientos, 0);
    }

    void LecturaAdelantada_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("muchos movimientos, dos cuentas") << ExtractoVariado();
        // Here the movements come before any account, so the order in which the reader gives them
        // has to survive the passage between threads.
        QTest::newRow("movimientos antes del 11")
            << Fichero({R22('2', "00000000000100"), R23("PRIMERO SIN CUENTA", "UNO"),
                        R22('2', "00000000000200"), R11("1111111111"), R22('2', "00000000000300")});
        // The letters in an amount stop the reading in the second account. The error has to arrive
        // after the events that came before it, and the last 22 must not be given.
        QTest::newRow("detenida") << Fichero(
            {R11(), R22(), R33(), R11("2222222222"), R22(), R22('1', "0000000ABC0000"), R22()});
        QTest::newRow("vacío") << QByteArray();
    }
    // Leer en otro hilo da los mismos sucesos, con los mismos datos, que leer aquí, y deja
    // el lector acabado igual.
    void LecturaAdelantada() {
        QFETCH(QByteArray, bytes);
        TLectorExtracto Aqui;
        Aqui.AbreBytes(bytes);
        // The direct reading sets the expected events, so this test does not depend on what the
        // statement contains.
        const QStringList Esperados = Sucesos(Aqui);
        TLectorExtracto Lector;
        Lector.AbreBytes(bytes);
        TLecturaAdelantada Adelantada(Lector);
        QCOMPARE(Sucesos(Adelantada), Esperados);
        // Asking again after the end must return Fin once more, without waiting for a thread that
        // has nothing left to give.
        QCOMPARE(Adelantada.Siguiente(), TSuceso::Fin);
        // The wrapper works on Lector itself, so once it has ended, Lector must hold the same
        // error, differences and count as the reader used directly.
        QCOMPARE(Lector.FinLectura().Error.Linea, Aqui.FinLectura().Error.Linea);
        QCOMPARE(Lector.FinLectura().Diferencias, Aqui.FinLectura().Diferencias);
        QCOMPARE(Lector.FinLectura().RegistrosNoUsados, Aqui.FinLectura().RegistrosNoUsados);
    }

    // Quien deja de leer a medias no se queda esperando al hilo que lee.
    void LecturaAdelantadaDejadaAMedias() {
        TLectorExtracto Lector;
        Lector.AbreBytes(ExtractoVariado());
        {
            // The inner block ends the life of the wrapper with most of the statement unread. Its
            // destructor has to stop the reading thread, because Lector is used directly just
            // after and two threads must not share it.
            TLecturaAdelantada Adelantada(Lector);
            for (int I = 0; I < 10; ++I)
                QVERIFY(Adelantada.Siguiente() != TSuceso::Fin);
        }
        QVERIFY(Lector.Siguiente() != TSuceso::Fin); // el resto sigue ahí
    }

    // Importes enormes: la lectura se detiene antes de que las sumas dejen de ser exactas,
    // con todo lo anterior entregado. Hasta mil billones caben, justos; un céntimo más, no.
    void SumasQueNoCaben_data() {
        QTest::addColumn<QByteArray>("ultimo");
        QTest::addColumn<bool>("caben");
        // A thousand maximum amounts add up to 99,999,999,999,999,000 cents. The 1000 of this row
        // brings them to exactly 10^17 cents, a thousand million million units, and the next row
        // goes one cent beyond.
        QTest::newRow("justo") << QByteArray("00000000001000") << true;
        QTest::newRow("un céntimo más") << QByteArray("00000000001001") << false;
    }
    void SumasQueNoCaben() {
        QFETCH(QByteArray, ultimo);
        QFETCH(bool, caben);
        const QByteArray Maximo = "99999999999999";
        QList<QByteArray> Lineas{R11()};
        for (int I = 0; I < 1000; ++I)
            Lineas << R22(I % 2 ? '1' : '2', Maximo);
        const TLectura L = Lee(Fichero(Lineas << R22('2', ultimo) << R33()));
        QCOMPARE(L.Fin.Error.Hay, !caben);
        if (caben) {
            QCOMPARE(L.Movimientos.size(), 1001);
            QCOMPARE(L.Acabadas[0].Sumas.TotalHaber, 500 * Maximo.toLongLong() + 1000);
            return;
        }
        // The movement that does not fit is not delivered, and the 1000 before it are.
        QCOMPARE(L.Movimientos.size(), 1000);
        QCOMPARE(L.Fin.Error.Linea, 1002);
        QVERIFY(L.Fin.Error.Campo.contains("importe del movimiento"));
        QVERIFY2(L.Fin.Error.Detalle.contains("mil billones"), qPrintable(L.Fin.Error.Detalle));
    }

    // La primera cuenta queda entera; de la segunda, lo leído antes del error.
    void SegundaCuentaDetenida() {
        const TLectura L =
            Lee(Fichero({R11(), R22(), R22('2', "00000000005000"), R33(), R11("2222222222"), R22(),
                         R22('1', "0000000ABC0000"), R22()}));
        QCOMPARE(L.Cuentas.size(), 2);
        // The second account was opened but gets no closing event, since its reading was cut
        // short. It has no totals to check.
        QCOMPARE(L.Acabadas.size(), 1);
        QVERIFY2(L.Acabadas[0].Diferencias.isEmpty(),
                 qPrintable(L.Acabadas[0].Diferencias.join('|')));
        QCOMPARE(L.Movimientos.size(), 3);
        QVERIFY(L.Fin.Error.Hay);
        QCOMPARE(L.Fin.Error.Linea, 7);
        QVERIFY(L.Fin.Error.Campo.contains("importe del movimiento"));
    }

    // Los movimientos de un byte por carácter se leen sin decodificar sus líneas: su fila
    // y sus textos, pedidos después, son los de la lectura decodificada, también con
    // blancos de fuera de ASCII, registros cortos y un concepto en UTF-8 a medias.
    void TextosEnBytes_data() {
        QTest::addColumn<QList<QByteArray>>("registros"); // el 22 y los suyos
        QTest::addColumn<TCodificacion>("codificacion");
        QTest::addColumn<QString>("referencia2");
        QTest::addColumn<QStringList>("conceptos");
        const auto Auto = TCodificacion::Automatica;
        // Tabs and vertical tabs at the ends of a concept are removed like blanks, while reference
        // 2 keeps the padding of its 16 characters.
        QTest::newRow("ASCII, blancos fuera")
            << QList<QByteArray>{R22(), R23("  RECIBO ", "\tLUZ 01 \v")} << Auto
            << "RECIBO          " << QStringList{"RECIBO", "LUZ 01"};
        QTest::newRow("windows-1252")
            << QList<QByteArray>{R22('1', "00000000010000", "COMISI\xD3N"), R23("N\xD3MINA")}
            << Auto << QString::fromUtf8("COMISIÓN        ") << QStringList{"NÓMINA"};
        // The literal is split after the escape because a hexadecimal escape takes all the hex
        // digits that follow, and the 1 would become part of it. The same goes for the A in the
        // rows below.
        QTest::newRow("euro de windows-1252")
            << QList<QByteArray>{R22(), R23("COMISION 1,00 \x80", "\x80"
                                                                  "1,00")}
            << Auto << "RECIBO          "
            << QStringList{QString::fromUtf8("COMISION 1,00 €"), QString::fromUtf8("€1,00")};
        QTest::newRow("cp850 elegida")
            << QList<QByteArray>{R22('1', "00000000010000", "COMISI\xE0N"), R23("PE\xA5"
                                                                                "A")}
            << TCodificacion::Cp850 << QString::fromUtf8("COMISIÓN        ") << QStringList{"PEÑA"};
        // The no-break space is byte A0 in windows-1252 and FF in cp850. It must be trimmed in
        // both, so the trimming cannot look at ASCII blanks alone.
        QTest::newRow("blanco duro de windows-1252")
            << QList<QByteArray>{R22(), R23("\xA0"
                                            "AVISO\xA0",
                                            "\xA0")}
            << TCodificacion::Windows1252 << "RECIBO          " << QStringList{"AVISO"};
        QTest::newRow("blanco duro de cp850")
            << QList<QByteArray>{R22(), R23("\xFF"
                                            "AVISO\xFF")}
            << TCodificacion::Cp850 << "RECIBO          " << QStringList{"AVISO"};
        // The accented letter takes two bytes and the field is filled to 16 bytes, so reference 2
        // comes out with 15 characters.
        QTest::newRow("utf-8 en el 22")
            << QList<QByteArray>{R22('1', "00000000010000", "COMISIÓN"), R23("NÓMINA")} << Auto
            << QString::fromUtf8("COMISIÓN       ") << QStringList{"NÓMINA"};
        // The first record is not valid UTF-8 and the second is, and both must read correctly. The
        // encoding is therefore settled line by line within the same movement.
        QTest::newRow("utf-8 entre conceptos de un byte")
            << QList<QByteArray>{R22(), R23("PRIMERO \xC1VILA"), R23("SEGUNDO ÁVILA"),
                                 R23("TERCERO")}
            << Auto << "RECIBO          "
            << QStringList{QString::fromUtf8("PRIMERO ÁVILA"), QString::fromUtf8("SEGUNDO ÁVILA"),
                           "TERCERO"};
        // Sixty characters end inside reference 1. Reference 2 is then empty, not blanks, and the
        // movement is still accepted with its concept.
        QTest::newRow("registro 22 corto") << QList<QByteArray>{R22().left(60), R23("CORTO")}
                                           << Auto << QString() << QStringList{"CORTO"};
        QList<QByteArray> Cientouno{R22()};
        QStringList Doscientos;
        // A movement keeps 100 concept records, that is 200 texts. Record 101 is read but left out
        // of the expected list and counted as unused.
        for (int I = 0; I < 101; ++I) {
            Cientouno << R23("A" + QByteArray::number(I), "B" + QByteArray::number(I));
            if (I < 100)
                Doscientos << QStringLiteral("A%1").arg(I) << QStringLiteral("B%1").arg(I);
        }
        QTest::newRow("más conceptos de los que se guardan")
            << Cientouno << Auto << "RECIBO          " << Doscientos;
    }
    void TextosEnBytes() {
        QFETCH(QList<QByteArray>, registros);
        QFETCH(TCodificacion, codificacion);
        QFETCH(QString, referencia2);
        QFETCH(QStringList, conceptos);
        TLectorExtracto Lector(codificacion);
        Lector.AbreBytes(
            Fichero(QList<QByteArray>{R11()} << registros << R22('2', "00000000005000")));
        QCOMPARE(Lector.Siguiente(), TSuceso::Cuenta);
        QCOMPARE(Lector.Siguiente(), TSuceso::Movimiento);
        TFilaCodificada Fila;
        // The row is encoded before the movement is asked for, so it has to come from the bytes as
        // read. Asking for Movimiento first would decode the texts and the test would no longer
        // exercise that path.
        Lector.CodificaMovimiento(Fila);
        const TMovimiento& M = Lector.Movimiento();
        QCOMPARE(M.Referencia2, referencia2);
        QCOMPARE(M.Conceptos, conceptos);
        QCOMPARE(M.Documento, QString("0000001234"));
        QCOMPARE(M.FechaValor.Valor, QDate(2024, 1, 6));
        // The row made from the decoded movement is the reference: bytes and length must be equal,
        // so either way of making a row gives the same result.
        const TFilaCodificada Esperada = TFilaCodificada::De(M);
        QCOMPARE(Fila.Bytes, Esperada.Bytes);
        QCOMPARE(Fila.Longitud, Esperada.Longitud);
        QCOMPARE(Fila.Centimos, 10000);
        QVERIFY(Fila.Debe);
        // El siguiente, en el mismo turno de memoria que el de dos antes, no guarda nada suyo.
        QCOMPARE(Lector.Siguiente(), TSuceso::Movimiento);
        // The same Fila is used again on purpose: encoding has to replace what the previous
        // movement left in it.
        Lector.CodificaMovimiento(Fila);
        QCOMPARE(Lector.Movimiento().Conceptos, QStringList());
        QCOMPARE(Fila.Bytes, TFilaCodificada::De(Lector.Movimiento()).Bytes);
        // The count is already right at this point, before Fin, because the record left over
        // belongs to the first movement and was passed on the way to the second.
        const int NoUsados = registros.size() > 100 ? 1 : 0;
        QCOMPARE(Lector.FinLectura().RegistrosNoUsados, NoUsados);
    }
};

QTEST_GUILESS_MAIN(TPruebaLectorExtracto)
#include "tst_lectorextracto.moc"
