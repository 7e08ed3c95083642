/*
 * Checks the conversions between the fixed-width fields of a statement and the texts shown to the
 * user: amounts, counts, dates, record types and the notice about unused records. The slots are
 * table driven, and call free functions with :: because many slots share their names. Formatting
 * depends on the global ConfiguracionRegional, so a test that expects separators sets them first.
 * Bad input is covered too, either as an exception or as a false result, depending on the
 * function.
 */
#include "Conversiones.h"
#include "Errores.h"
#include "Recuentos.h"

#include <QTest>

class TPruebaConversiones : public QObject {
    Q_OBJECT

    void PonSeparadores(const QString& Local) {
        // The separators are global and outlive the test that sets them, so a slot that formats
        // numbers has to call this before converting. Any value other than "es" gives the English
        // pair.
        ConfiguracionRegional.SeparadorDecimal = Local == "es" ? ',' : '.';
        ConfiguracionRegional.SeparadorMiles = Local == "es" ? '.' : ',';
    }

private slots:
    void PasaImporte_data() {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("negativo");
        QTest::addColumn<QString>("esperado");
        // The field is 14 digits of cents with no decimal mark: 1234567 splits into 12345 and 67,
        // and the whole part is then grouped by thousands.
        QTest::newRow("es miles y decimales") << "es"
                                              << "00000001234567" << false << "12.345,67";
        QTest::newRow("es negativo") << "es"
                                     << "00000001234567" << true << "-12.345,67";
        QTest::newRow("es cero") << "es"
                                 << "00000000000000" << false << "0,00";
        // A debit of zero must not come out as "-0,00".
        QTest::newRow("es cero deudor sin signo") << "es"
                                                  << "00000000000000" << true << "0,00";
        QTest::newRow("es céntimos") << "es"
                                     << "00000000000105" << false << "1,05";
        QTest::newRow("es máximo") << "es"
                                   << "99999999999999" << false << "999.999.999.999,99";
        // With a whole part of exactly six digits, grouping must not leave a separator between the
        // minus sign and the first digit.
        QTest::newRow("es seis cifras") << "es"
                                        << "00000012345678" << true << "-123.456,78";
        QTest::newRow("en miles y decimales") << "en"
                                              << "00000001234567" << false << "12,345.67";
        QTest::newRow("en negativo") << "en"
                                     << "00000001234567" << true << "-12,345.67";
    }
    void PasaImporte() {
        QFETCH(QString, local);
        QFETCH(QString, campo);
        QFETCH(bool, negativo);
        QFETCH(QString, esperado);
        PonSeparadores(local);
        // The last argument asks for the decimals; the rounding test below passes false.
        QCOMPARE(::PasaImporte(campo, negativo, true), esperado);
    }

    void PasaImporteSinDecimalesRedondea() {
        PonSeparadores("es");
        // Without decimals the cents round to the nearest unit, with the half going up: 1234,50
        // gives 1.235 and 1234,49 gives 1.234. The sign plays no part in the second case beyond
        // being put in front.
        QCOMPARE(::PasaImporte(u"00000000123450", false, false), QString("1.235"));
        QCOMPARE(::PasaImporte(u"00000000123449", true, false), QString("-1.234"));
    }

    void PasaImporteFalla_data() {
        QTest::addColumn<QString>("campo");
        QTest::newRow("blancos") << "              ";
        QTest::newRow("vacío") << "";
        QTest::newRow("letras") << "0000000ABC1234";
        QTest::newRow("signo dentro") << "-0000001234567";
        QTest::newRow("decimales con letra") << "000000012345X7";
        // A field shorter than 14 digits is an error even if it is all digits, because the cents
        // would be taken from the wrong place.
        QTest::newRow("cortado a 13") << "0000000123456";
        QTest::newRow("cortado a 10") << "0000000001";
        // Text such as %1 or %2 looks like a QString::arg placeholder. The message must quote it
        // untouched instead of having another value substituted into it.
        QTest::newRow("cortado, con %2") << "12%2";
        QTest::newRow("con %1") << "0000000%1%2345";
    }
    // El mensaje cita el campo tal como se leyó.
    void PasaImporteFalla() {
        QFETCH(QString, campo);
        // The macro checks the type of the exception but does not hand it over, so the call is
        // repeated below to look at the message.
        QVERIFY_THROWS_EXCEPTION(EConversion, ::PasaImporte(campo, false, true));
        try {
            ::PasaImporte(campo, false, true);
        } catch (const EConversion& Error) {
            QVERIFY2(Error.Mensaje().startsWith(QLatin1Char('\'') + campo + QLatin1Char('\'')),
                     qPrintable(Error.Mensaje()));
        }
    }

    // Los bytes de una línea se leen de ocho en ocho: cada cifra y cada posición cuentan
    // igual que en el texto.
    void ImporteEnBytes_data() {
        QTest::addColumn<QByteArray>("campo");
        for (const char* Valido : {"00000000000000", "99999999999999", "12345678901234",
                                   "00000001234567", "90000000000009"})
            QTest::addRow("%s", Valido) << QByteArray(Valido);
        for (int Posicion = 0; Posicion < 14; ++Posicion) {
            // The slash and the colon are the neighbours of '0' and '9' in ASCII, which catches a
            // range test that is off by one. The byte B0 is '0' with its top bit set, which
            // catches a test that ignores that bit.
            for (const char Intruso : {'/', ':', ' ', '\xB0', '\x80', 'A', '\0'}) {
                // One digit is replaced at a time, in each of the 14 positions, so a check that
                // skips a position shows up in the row named after it.
                QByteArray Campo = "12345678901234";
                Campo[Posicion] = Intruso;
                QTest::addRow("0x%02x en la %d", static_cast<unsigned char>(Intruso), Posicion + 1)
                    << Campo;
            }
        }
        // One digit less and one digit more than the field, to test the length as well as the
        // contents.
        QTest::newRow("cortado a 13") << QByteArray("1234567890123");
        QTest::newRow("15 cifras") << QByteArray("123456789012345");
    }
    void ImporteEnBytes() {
        QFETCH(QByteArray, campo);
        qint64 DeTexto = -1;
        qint64 DeBytes = -1;
        // The text version acts as the reference. fromLatin1 gives one character per byte, so
        // positions match in both calls. The values are compared only when the field is accepted,
        // since a rejected one has no amount.
        const bool LeeTexto = IntentaLeerImporte(QString::fromLatin1(campo), DeTexto);
        QCOMPARE(IntentaLeerImporte(QByteArrayView(campo), DeBytes), LeeTexto);
        if (LeeTexto)
            QCOMPARE(DeBytes, DeTexto);
    }

    void PasaNumero_data() {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("doce") << "es"
                              << "00012"
                              << "12";
        QTest::newRow("miles es") << "es"
                                  << "01234"
                                  << "1.234";
        QTest::newRow("miles en") << "en"
                                  << "01234"
                                  << "1,234";
        QTest::newRow("cero") << "es"
                              << "00000"
                              << "0";
    }
    void PasaNumero() {
        QFETCH(QString, local);
        QFETCH(QString, campo);
        QFETCH(QString, esperado);
        PonSeparadores(local);
        QCOMPARE(::PasaNumero(campo), esperado);
    }

    void PasaNumeroFalla() {
        // A blank between digits is not skipped and an empty field is not zero: both throw.
        QVERIFY_THROWS_EXCEPTION(EConversion, ::PasaNumero(u"00 12"));
        QVERIFY_THROWS_EXCEPTION(EConversion, ::PasaNumero(u""));
    }

    void PasaFecha6a8_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("normal") << "150630"
                                << "30/06/15";
        QTest::newRow("fin de siglo") << "991231"
                                      << "31/12/99";
        // Short fields follow from how the pieces are joined: characters 5-6, then 3-4, then 1-2,
        // with slashes after the second and fourth characters of the result. "1506" gives "0615"
        // and so "06/15/"; "15063" gives "30615" and so "30/61/5".
        QTest::newRow("corta") << "1506"
                               << "06/15/";
        QTest::newRow("vacía") << ""
                               << "//";
        QTest::newRow("una cifra") << "1"
                                   << "1//";
        QTest::newRow("impar") << "15063"
                               << "30/61/5";
        // Characters after the sixth are ignored.
        QTest::newRow("larga") << "1506301"
                               << "30/06/15";
        // The pieces are only moved around: month 13 and day 99 pass through without an error.
        QTest::newRow("sin comprobar") << "991399"
                                       << "99/13/99";
        // Un carácter de fuera del plano básico se mueve entero, sin partirlo.
        const QString Cara = QString::fromUcs4(U"\U0001F600");
        QTest::newRow("par en el mes") << "24" + Cara + "106"
                                       << "06/" + Cara + "1/24";
        // Counted as characters, the field is the face, 1, 2, 3, 1 and the face again. The last
        // two go first and the first two go last, with both surrogate pairs intact.
        QTest::newRow("par en el año, larga")
            << Cara + "1231" + Cara << "1" + Cara + "/23/" + Cara + "1";
        QTest::newRow("par, corta") << "1" + Cara + "3"
                                    << "31/" + Cara + "/";
    }
    void PasaFecha6a8() {
        QFETCH(QString, campo);
        QFETCH(QString, esperado);
        QCOMPARE(::PasaFecha6a8(campo), esperado);
    }

    // Las posiciones cuentan caracteres: uno de fuera del plano básico, un par de suplentes
    // en UTF-16, es uno.
    void Campo_data() {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<int>("posicion");
        QTest::addColumn<int>("longitud");
        QTest::addColumn<QString>("esperado");
        const QString Cara = QString::fromUcs4(U"\U0001F600");
        // The face is character 71 and the X is 72, although in UTF-16 units the X sits one place
        // further. The long ASCII run makes the position be counted over many plain characters
        // before the pair.
        const QString Largo = QString(70, 'A') + Cara + "XYZ";
        QTest::newRow("sin pares") << "ABCDEFGH" << 3 << 4 << "CDEF";
        QTest::newRow("par antes del campo") << "A" + Cara + "CDEF" << 3 << 2 << "CD";
        QTest::newRow("par al final del campo") << "AB" + Cara + "D" << 2 << 2 << "B" + Cara;
        QTest::newRow("par al principio") << Cara + "BC" << 1 << 1 << Cara;
        // A field that runs past the end of the line is cut to what there is, and one that starts
        // beyond it is empty.
        QTest::newRow("línea corta tras un par") << "AB" + Cara << 3 << 5 << Cara;
        QTest::newRow("campo fuera de la línea") << "A" + Cara << 3 << 1 << "";
        QTest::newRow("par tras mucho ASCII") << Largo << 71 << 2 << Cara + "X";
        QTest::newRow("tras un par, mucho ASCII") << Largo << 72 << 3 << "XYZ";
        // A high surrogate with no partner counts as one character, so B is still the third.
        QTest::newRow("suplente suelto") << "A" + QString(QChar(0xD800)) + "BC" << 3 << 2 << "BC";
    }
    void Campo() {
        QFETCH(QString, linea);
        QFETCH(int, posicion);
        QFETCH(int, longitud);
        QFETCH(QString, esperado);
        QCOMPARE(::Campo(linea, {posicion, longitud}).toString(), esperado);
    }

    void ObtenTipoRegistro_data() {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<int>("tipo");
        QTest::newRow("11") << "11210004" << true << 11;
        QTest::newRow("22") << "22    0418" << true << 22;
        QTest::newRow("88") << "88999" << true << 88;
        QTest::newRow("1A") << "1A000" << false << -5;
        QTest::newRow("dos blancos") << "  000" << false << -5;
        // A single digit is accepted as the type, so a line of one character is not an error.
        QTest::newRow("un carácter") << "3" << true << 3;
        QTest::newRow("vacía") << "" << false << -5;
    }
    void ObtenTipoRegistro() {
        QFETCH(QString, linea);
        QFETCH(bool, valido);
        QFETCH(int, tipo);
        // The -5 is a marker: when the type is not valid, the output variable must keep the value
        // it had.
        int Tipo = -5;
        QCOMPARE(::ObtenTipoRegistro(linea, Tipo), valido);
        QCOMPARE(Tipo, tipo);
    }

    void AvisoNoUsados_data() {
        QTest::addColumn<qint64>("numero");
        QTest::addColumn<QString>("aviso");
        const QString Motivo = QStringLiteral(" (de tipo desconocido o fuera de sitio).");
        QTest::newRow("uno") << qint64(1) << QStringLiteral("1 registro no usado") + Motivo;
        QTest::newRow("dos") << qint64(2) << QStringLiteral("2 registros no usados") + Motivo;
        QTest::newRow("miles") << qint64(12345)
                               << QStringLiteral("12.345 registros no usados") + Motivo;
    }
    void AvisoNoUsados() {
        QFETCH(qint64, numero);
        QFETCH(QString, aviso);
        // The number in the notice is grouped with the global separator, so 12345 reads 12.345
        // only after this call.
        PonSeparadores("es");
        QCOMPARE(::AvisoNoUsados(numero), aviso);
    }

    void LeeConfiguracionRegionalDelSistema() {
        // The default locale is fixed before reading it, and the read overwrites the global
        // separators. The checks ask for properties, not exact characters: a decimal mark exists,
        // it differs from the thousands mark, and there is a short date format.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        LeeConfiguracionRegional();
        QVERIFY(!ConfiguracionRegional.SeparadorDecimal.isNull());
        QVERIFY(ConfiguracionRegional.SeparadorDecimal != ConfiguracionRegional.SeparadorMiles);
        QVERIFY(!ConfiguracionRegional.FormatoFechaCorta.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TPruebaConversiones)
#include "tst_conversiones.moc"
