/*
 * Checks a line reader and its text encoding helpers by feeding them known bytes and comparing
 * exact results. The reader tests write those bytes to a file in a temporary folder, read it back
 * through TLectorLineas and compare lines, line numbers or errors; the encoding tests call the
 * free functions directly on memory. Qt Test pairs a slot with the slot of the same name ending in
 * _data, runs it once per row and hands the row over through QFETCH. The file tests share one
 * folder and one file name, so a test must finish with its file before the next write.
 */
#include "Codificacion.h"
#include "Errores.h"
#include "LectorLineas.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// Qt Test runs the private slots as tests, so the two helpers stay outside that section. The
// folder lives as long as this object and is deleted with it.
class TPruebaLectorLineas : public QObject {
    Q_OBJECT

    QTemporaryDir FCarpeta;

    // Truncation makes a second call replace the earlier content at the same path. The local QFile
    // closes on return, which flushes the bytes before a caller opens the path.
    QString Escribe(const QByteArray& Bytes) {
        const QString Nombre = FCarpeta.filePath("lineas.txt");
        QFile Fichero(Nombre);
        if (!Fichero.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("no se puede escribir");
        Fichero.write(Bytes);
        return Nombre;
    }

    // A failed open yields the one-element list "<no abre>", so it cannot pass for a file without
    // lines, which yields an empty list. Numeros is optional and, when given, grows in step with
    // the lines.
    static QStringList LeeTodas(const QString& Nombre, QList<qint64>* Numeros = nullptr) {
        TLectorLineas Lector;
        if (!Lector.Abre(Nombre))
            return {"<no abre>"};
        QStringList Lineas;
        QString Linea;
        while (Lector.LeeLinea(Linea)) {
            Lineas << Linea;
            if (Numeros)
                *Numeros << Lector.NumeroLinea();
        }
        return Lineas;
    }

private slots:
    void Lineas_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lineas");
        QTest::newRow("CRLF") << QByteArray("11a\r\n22b\r\n") << QStringList{"11a", "22b"};
        QTest::newRow("LF") << QByteArray("11a\n22b\n") << QStringList{"11a", "22b"};
        QTest::newRow("sin fin de línea al final")
            << QByteArray("11a\r\n22b") << QStringList{"11a", "22b"};
        QTest::newRow("líneas vacías")
            << QByteArray("\r\n11a\r\n\r\n") << QStringList{"", "11a", ""};
        // A CR counts as part of the ending just before an LF; elsewhere it stays in the text.
        QTest::newRow("CR suelto dentro") << QByteArray("1\r1\r\n") << QStringList{"1\r1"};
        // Byte 0x1A ends the text even with more bytes behind it, and at the start of a line it
        // adds no empty line. The literal is split because the digits after \x1a would otherwise
        // be taken into the hex escape.
        QTest::newRow("Ctrl-Z tras el 88") << QByteArray("11a\r\n88\r\n\x1a"
                                                         "22 oculto\r\n")
                                           << QStringList{"11a", "88"};
        // Here the bytes before 0x1A still form a last line, "22b", although no line ending
        // follows them.
        QTest::newRow("Ctrl-Z a media línea") << QByteArray("11a\r\n22b\x1a"
                                                            "cd\r\n33\r\n")
                                              << QStringList{"11a", "22b"};
        QTest::newRow("vacío") << QByteArray() << QStringList{};
        QTest::newRow("Windows-1252") << QByteArray("MU\xD1OZ \x80 \x93x\x94\r\n")
                                      << QStringList{QString::fromUtf8("MUÑOZ € “x”")};
        QTest::newRow("UTF-8") << QByteArray("MU\xC3\x91OZ \xE2\x82\xAC\r\n")
                               << QStringList{QString::fromUtf8("MUÑOZ €")};
        QTest::newRow("UTF-8 con marca") << QByteArray("\xEF\xBB\xBF"
                                                       "11\xC3\x91\r\n22\r\n")
                                         << QStringList{QString::fromUtf8("11Ñ"), "22"};
        QTest::newRow("marca UTF-8 en otra línea se queda")
            << QByteArray("11\r\n\xEF\xBB\xBF"
                          "11\xC3\x91\r\n")
            << QStringList{"11", QString(QChar(0xFEFF)) + "11\u00D1"};
        // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is not a continuation byte. The whole
        // line then falls back to Windows-1252, where the same bytes read as "Ã(".
        QTest::newRow("UTF-8 inválido es 1252")
            << QByteArray("\xC3\x28 \xD1\r\n") << QStringList{QString::fromUtf8("Ã( Ñ")};
        QTest::newRow("decide por línea")
            << QByteArray("\xC3\x91\r\n\xD1\r\n")
            << QStringList{QString::fromUtf8("Ñ"), QString::fromUtf8("Ñ")};
        // The first high byte comes after 26 ASCII bytes, so decoding has to switch from plain
        // ASCII to the table well inside the line.
        QTest::newRow("larga en Windows-1252")
            << QByteArray("22 0418240105240106 02123 \xD1\x80 EMPRESA S\xC1NCHEZ Y ASOCIADOS\r\n")
            << QStringList{
                   QString::fromUtf8("22 0418240105240106 02123 Ñ€ EMPRESA SÁNCHEZ Y ASOCIADOS")};
        QTest::newRow("larga en UTF-8")
            << QByteArray("23 01 RECIBO DE LA COMUNIDAD DE PROPIETARIOS \xC3\x91\r\n")
            << QStringList{QString::fromUtf8("23 01 RECIBO DE LA COMUNIDAD DE PROPIETARIOS Ñ")};
        // The explicit length 6 keeps the bytes after the NUL; without it QByteArray would stop at
        // "11".
        QTest::newRow("NUL dentro") << QByteArray("11\0a\r\n", 6)
                                    << QStringList{QString(QStringLiteral("11")) + QChar(0) + "a"};
    }
    void Lineas() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lineas);
        QCOMPARE(LeeTodas(Escribe(bytes)), lineas);
    }

    // Las copias rápidas de lo ASCII (de ocho o dieciséis en dieciséis) hacen lo mismo
    // que carácter a carácter, con el primer byte alto en cualquier sitio.
    void CopiasAsciiConUnByteAltoEnCadaSitio() {
        // Lengths up to 40 cover empty input, tails shorter than a block and several blocks in a
        // row, such as 16 + 16 + 8.
        for (int Longitud = 0; Longitud <= 40; ++Longitud) {
            // Alto equal to Longitud is the case with no high byte, where the expected ASCII
            // length is the whole input.
            for (int Alto = 0; Alto <= Longitud; ++Alto) {
                QByteArray Bytes(Longitud, 'a');
                for (int I = 0; I < Longitud; ++I)
                    Bytes[I] = static_cast<char>('A' + I % 26);
                if (Alto < Longitud)
                    Bytes[Alto] = '\xD1';
                QCOMPARE(LongitudAscii(Bytes.constData(), Longitud), Alto);
                // Latin-1 can serve as the reference because 0xD1 is Ñ in both sets; they differ
                // in 0x80 to 0x9F, which this input does not use.
                QCOMPARE(DecodificaUnByte(Bytes.constData(), Longitud, TCodificacion::Windows1252),
                         QString::fromLatin1(Bytes));
                const QString Texto = QString::fromLatin1(Bytes);
                QByteArray Estrecho(Longitud, '\0');
                const qsizetype Copiados =
                    EstrechaAscii(reinterpret_cast<const char16_t*>(Texto.constData()), Longitud,
                                  Estrecho.data());
                QCOMPARE(Copiados, Alto);
                // The comparison stops at Alto, since the return value promises no more than that
                // many narrowed characters.
                QCOMPARE(Estrecho.left(Alto), Bytes.left(Alto));
            }
        }
    }

    // Lo que se escribe en Windows-1252 es lo que se lee: cada byte va y vuelve igual, y lo
    // que el juego no tiene sale como '?'.
    void Windows1252IdaYVuelta() {
        for (int B = 0; B < 256; ++B) {
            const char Byte = static_cast<char>(B);
            const QString Leido = DecodificaUnByte(&Byte, 1, TCodificacion::Windows1252);
            QCOMPARE(Leido.size(), 1);
            QCOMPARE(ByteWindows1252(Leido[0].unicode()), Byte);
        }
        // The round trip alone would also hold for plain Latin-1, so this fixes one real table
        // entry.
        QCOMPARE(ByteWindows1252(u'€'), '\x80');
        // None of these exists in Windows-1252. Cutting the code to its low byte would turn U+0100
        // into a NUL instead of '?'.
        for (char16_t Ajeno : {u'\u0100', u'\u2500', u'\u20AD', u'\uFFFD'})
            QCOMPARE(ByteWindows1252(Ajeno), '?');
    }

    void NumeraLineasFisicas() {
        QList<qint64> Numeros;
        LeeTodas(Escribe("11\r\n\r\n\n22\r\n"), &Numeros);
        QCOMPARE(Numeros, (QList<qint64>{1, 2, 3, 4}));
    }

    void LineaEnormeSeRecorta() {
        // The excess of the ten-megabyte line must be dropped, not returned as further lines: the
        // second result has to be "22".
        QByteArray Bytes = "11" + QByteArray(10 * 1024 * 1024, 'x') + "\r\n22\r\n";
        const QStringList Lineas = LeeTodas(Escribe(Bytes));
        QCOMPARE(Lineas.size(), 2);
        QCOMPARE(Lineas[0].size(), TLectorLineas::LongitudMaxima);
        QVERIFY(Lineas[0].startsWith("11xx"));
        QCOMPARE(Lineas[1], QString("22"));
    }

    void LineaLargaUtf8NoSeVuelve1252() {
        QByteArray Bytes;
        // 600 letters make 1200 bytes. The limit counts characters, and a cut between the two
        // bytes of an Ñ must not make the line look like invalid UTF-8, or it would come out as
        // "Ã‘" pairs.
        for (int I = 0; I < 600; ++I)
            Bytes += "\xC3\x91";
        const QStringList Lineas = LeeTodas(Escribe(Bytes + "\r\n"));
        QCOMPARE(Lineas[0], QString(TLectorLineas::LongitudMaxima, QChar(0xD1)));
    }

    // El juego de un byte se deduce de las letras de fuera de ASCII; las que son letra en los
    // dos juegos las decide la caja de las letras ASCII de todo el fichero.
    void AnadeUtf8_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("maximo");
        QTest::addColumn<QByteArray>("esperado");
        // 70 letters plus a two-byte ñ make 72 bytes, so a maximum of 71 leaves just the 70
        // letters.
        const QString Largo = QString(70, QLatin1Char('a')) + QStringLiteral("ñ");
        // The middle character takes two UTF-16 units and four UTF-8 bytes. With a maximum of 4,
        // "x" leaves room for three, so the pair is left out whole.
        const QString Pareja = QString::fromUcs4(U"x\U0001F600y");
        QTest::newRow("vacío") << QString() << 255 << QByteArray();
        QTest::newRow("ASCII") << QStringLiteral("RECIBO 01") << 255 << QByteArray("RECIBO 01");
        QTest::newRow("ASCII cortado") << QStringLiteral("RECIBO 01") << 4 << QByteArray("RECI");
        QTest::newRow("nada cabe") << QStringLiteral("RECIBO") << 0 << QByteArray();
        QTest::newRow("ñ en medio") << QStringLiteral("MUÑOZ") << 255 << QByteArray("MU\xC3\x91OZ");
        QTest::newRow("ñ no se parte") << QStringLiteral("MUÑOZ") << 3 << QByteArray("MU");
        QTest::newRow("ñ justa") << QStringLiteral("MUÑOZ") << 4 << QByteArray("MU\xC3\x91");
        QTest::newRow("largo") << Largo << 255 << QByteArray(70, 'a') + "\xC3\xB1";
        QTest::newRow("largo cortado") << Largo << 71 << QByteArray(70, 'a');
        QTest::newRow("pareja") << Pareja << 255 << QByteArray("x\xF0\x9F\x98\x80y");
        QTest::newRow("pareja no se parte") << Pareja << 4 << QByteArray("x");
        // A surrogate without its partner has no UTF-8 form and becomes U+FFFD, three bytes.
        QTest::newRow("suplente suelto")
            << QString(QChar(0xD800)) + u'z' << 255 << QByteArray("\xEF\xBF\xBDz");
    }
    // UTF-8 al final de lo que ya hay, sin pasar del máximo ni partir un carácter, por el
    // camino corto (todo ASCII) y por el de tramos.
    void AnadeUtf8() {
        QFETCH(QString, texto);
        QFETCH(int, maximo);
        QFETCH(QByteArray, esperado);
        // The existing text shows that bytes are appended and that the maximum limits what is
        // added, not the total: these 7 bytes already exceed the 4 allowed in one row.
        std::string Destino = "previo|";
        // The leading :: is required, because the slot of the same name hides the free function.
        QCOMPARE(::AnadeUtf8(texto, Destino, maximo), esperado.size());
        QCOMPARE(QByteArray::fromStdString(Destino), "previo|" + esperado);
    }

    void DeduceCodificacion_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TCodificacion>("deducida");
        QTest::newRow("solo ASCII") << QByteArray("GARCIA SL\r\n") << TCodificacion::Windows1252;
        // 0xA5 is Ñ in CP850 and ¥ in Windows-1252, so being a letter in just one set decides it.
        QTest::newRow("Ñ de CP850 tras mucho ASCII")
            << QByteArray("22 COMISION MANTENIMIENTO MU\xA5OZ\r\n") << TCodificacion::Cp850;
        // 0xE9 is é in Windows-1252 and Ú in CP850, a letter in both; the lowercase around it
        // picks é.
        QTest::newRow("é de 1252 en minúsculas")
            << QByteArray("caf\xE9 con leche\r\n") << TCodificacion::Windows1252;
        QTest::newRow("Ú de CP850 en mayúsculas")
            << QByteArray("JES\xE9S GARCIA\r\n") << TCodificacion::Cp850;
        // Three lowercase letters stand against twenty capitals in the file, so 0xE9 is taken as Ú
        // despite its own line.
        QTest::newRow("la caja es la del fichero entero")
            << QByteArray("caf\xE9\r\nJOSE MARIA GARCIA LOPEZ\r\n") << TCodificacion::Cp850;
        QTest::newRow("las líneas UTF-8 no votan")
            << QByteArray("MAR\xC3\xBA \xC3\xBA \xC3\xBA\r\nMU\xA5OZ\r\n") << TCodificacion::Cp850;
        // 0x80 es «€» en Windows-1252 y «Ç» en CP850: tras una letra es la Ç.
        QTest::newRow("€ de 1252 tras una cifra")
            << QByteArray("23 COMISION 1,00\x80\r\n") << TCodificacion::Windows1252;
        QTest::newRow("€ de 1252 tras un blanco")
            << QByteArray("23 COMISION 1,00 \x80\r\n23 CUOTA \x80 12,00\r\n")
            << TCodificacion::Windows1252;
        QTest::newRow("€ de 1252 en minúsculas")
            << QByteArray("comision 1,00 \x80\r\n") << TCodificacion::Windows1252;
        QTest::newRow("€ y Ñ de 1252")
            << QByteArray("MU\xD1OZ 1,00 \x80 1,00 \x80\r\n") << TCodificacion::Windows1252;
        QTest::newRow("Ç de CP850 sola") << QByteArray("PLA\x80"
                                                       "A ESPANYA\r\n")
                                         << TCodificacion::Cp850;
        QTest::newRow("Ç de CP850 a final de palabra")
            << QByteArray("FELI\x80 GARCIA\r\n") << TCodificacion::Cp850;
        QTest::newRow("Ç de CP850 entre otras letras")
            << QByteArray("FRAN\x80OIS MU\xA5OZ 1,00\r\n") << TCodificacion::Cp850;
    }
    void DeduceCodificacion() {
        QFETCH(QByteArray, bytes);
        QFETCH(TCodificacion, deducida);
        QCOMPARE(::DeduceCodificacion(bytes), deducida);
    }

    // Un fichero que otro programa acorta mientras se lee no acaba como si estuviera entero.
    void CambiaMientrasSeLee_data() {
        QTest::addColumn<qint64>("tamanoNuevo");
        QTest::addColumn<bool>("avisa");
        // The file starts at 10,000 lines of 100 bytes, 1,000,000 in all. 300 KiB cuts it short,
        // while 2 MiB extends it, which must raise no error.
        QTest::newRow("acortado") << qint64(300 * 1024) << true;
        QTest::newRow("alargado") << qint64(2 * 1024 * 1024) << false;
    }

    void CambiaMientrasSeLee() {
        QFETCH(qint64, tamanoNuevo);
        QFETCH(bool, avisa);
        QByteArray Bytes;
        for (int I = 0; I < 10'000; ++I)
            Bytes += QByteArray(98, '2') + "\r\n";
        const QString Nombre = Escribe(Bytes);
        TLectorLineas Lector;
        QVERIFY(Lector.Abre(Nombre));
        QString Linea;
        QVERIFY(Lector.LeeLinea(Linea)); // ya hay un bloque en memoria
        QVERIFY(QFile::resize(Nombre, tamanoNuevo));
        bool Aviso = false;
        try {
            // The error surfaces while reading, so the loop has to go on to the end of the data or
            // to the exception.
            while (Lector.LeeLinea(Linea)) {
            }
        } catch (const EEntradaSalida& Error) {
            Aviso = Error.Mensaje().contains(QStringLiteral("acortado"));
        }
        QCOMPARE(Aviso, avisa);
    }

    void SoloFicherosRegulares() {
        TLectorLineas Lector;
        QVERIFY(!Lector.Abre(FCarpeta.path()));
        QVERIFY(!Lector.Abre(FCarpeta.filePath("no-existe.n43")));
        const QString Fifo = FCarpeta.filePath("fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
        // A plain blocking open of a FIFO for reading would wait here for ever, as nothing writes
        // to it.
        QVERIFY(!Lector.Abre(Fifo)); // sin quedarse esperando a un escritor
        QVERIFY(!Lector.Abre("/dev/zero"));
        // The same object must still open a regular file after the refusals above.
        QVERIFY(Lector.Abre(Escribe("11\r\n")));
    }
};

// Supplies main with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TPruebaLectorLineas)
#include "tst_lectorlineas.moc"
