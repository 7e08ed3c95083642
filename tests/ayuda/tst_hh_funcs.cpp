/*
 * Checks the functions that decode the parts of a help file, with no file and no window: each test
 * builds the bytes or the HTML in memory, calls one function and compares the result. Entero32 and
 * EntradaSistema write the binary layouts the readers expect, low byte first, so a change of
 * layout in a reader has to be made in them too. The cut, empty and oversized inputs set what the
 * readers must do with damaged files.
 */
#include "hh_funcs.h"

#include <QTest>

namespace {

// Writes the low byte first on any machine: 800 is 0x320 and comes out as 20 03 00 00.
QByteArray Entero32(quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

// Code and length take two bytes each, low byte first, followed by the value: code 3 with 16 bytes
// begins 03 00 10 00. The value must stay under 65536 bytes, since higher bits of its length are
// not written.
QByteArray EntradaSistema(quint16 codigo, const QByteArray& valor) {
    QByteArray b;
    b.append(char(codigo & 0xFF)).append(char(codigo >> 8));
    b.append(char(valor.size() & 0xFF)).append(char(valor.size() >> 8));
    return b + valor;
}

} // namespace

using TMapa = QHash<quint32, quint32>;

class TPruebaHhFuncs : public QObject {
    Q_OBJECT
private slots:
    void mapaContextos_data() {
        QTest::addColumn<QByteArray>("ivb");
        QTest::addColumn<TMapa>("esperado");
        // The first number is the length in bytes of what follows: 16 is two pairs of 8 bytes,
        // context and value.
        QTest::newRow("dos pares")
            << Entero32(16) + Entero32(1) + Entero32(1) + Entero32(7) + Entero32(40)
            << TMapa{{1, 1}, {7, 40}};
        // Lo que sigue a la longitud declarada no es del mapa
        QTest::newRow("resto tras la longitud")
            << Entero32(8) + Entero32(1) + Entero32(1) + Entero32(2) + Entero32(9) << TMapa{{1, 1}};
        // Una longitud mayor que el objeto no lleva a leer fuera de él
        QTest::newRow("longitud excesiva")
            << Entero32(800) + Entero32(3) + Entero32(5) + Entero32(4) << TMapa{{3, 5}};
        // An object too short to hold even its length gives an empty map, the same as a length of
        // 0.
        QTest::newRow("vacío") << QByteArray() << TMapa{};
        QTest::newRow("sin pares") << Entero32(0) << TMapa{};
    }
    void mapaContextos() {
        QFETCH(QByteArray, ivb);
        // The alias is needed here: the comma in QHash<quint32, quint32> would split the arguments
        // of the macro.
        QFETCH(TMapa, esperado);
        QCOMPARE(LeeMapaContextos(ivb), esperado);
    }

    void cadenas() {
        // The 23 bytes include the null that the compiler adds. The first text starts at 1 and
        // ends with the null at 16, so "otra" starts at 17.
        const QByteArray cadenas("\0/a/b/inicio.htm\0otra\0", 23);
        QCOMPARE(LeeCadena(cadenas, 1), QStringLiteral("/a/b/inicio.htm"));
        QCOMPARE(LeeCadena(cadenas, 17), QStringLiteral("otra"));
        QCOMPARE(LeeCadena(cadenas, 0), QString());
        // A position beyond the end gives an empty text and reads nothing outside the block.
        QCOMPARE(LeeCadena(cadenas, 500), QString());
    }

    void sistema() {
        // The entries come after a 32-bit number and in no order of code. Code 10 is not looked at
        // below, but the reader has to step over it by its length to reach the rest. The cut entry
        // announces 12 bytes and keeps 4; if it were read, it would replace the title already
        // found.
        const QByteArray datos = Entero32(3) + EntradaSistema(10, Entero32(0)) +
                                 EntradaSistema(2, QByteArray("temas.htm", 10)) +
                                 EntradaSistema(3, QByteArray("Ayuda de prueba", 16)) +
                                 EntradaSistema(0, QByteArray("contenido.hhc", 14)) +
                                 // entrada cortada: se ignora
                                 EntradaSistema(3, "otro título").left(8);
        const TDatosSistema sistema = LeeSistema(datos);
        QCOMPARE(sistema.TemaInicial, QStringLiteral("temas.htm"));
        QCOMPARE(sistema.Titulo, QStringLiteral("Ayuda de prueba"));
        QCOMPARE(sistema.Contenido, QStringLiteral("contenido.hhc"));
    }

    void rutasPosibles_data() {
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QStringList>("rutas");
        // The candidates go from the longest path to the shortest, dropping the first folder each
        // time, and QCOMPARE checks that order too.
        QTest::newRow("ruta absoluta de la compilación")
            << "/home/ana/lumbre/ayuda/inicio.htm"
            << QStringList{"/home/ana/lumbre/ayuda/inicio.htm", "/ana/lumbre/ayuda/inicio.htm",
                           "/lumbre/ayuda/inicio.htm", "/ayuda/inicio.htm", "/inicio.htm"};
        // The backslashes become slashes and a slash goes in front, so the drive counts as one
        // more folder.
        QTest::newRow("ruta de Windows")
            << "C:\\ayuda\\inicio.htm"
            << QStringList{"/C:/ayuda/inicio.htm", "/ayuda/inicio.htm", "/inicio.htm"};
        QTest::newRow("relativa con fragmento")
            << "aeb43.htm#conceptos" << QStringList{"/aeb43.htm"};
        QTest::newRow("vacía") << "" << QStringList{};
    }
    void rutasPosibles() {
        QFETCH(QString, destino);
        QFETCH(QStringList, rutas);
        QCOMPARE(RutasPosibles(destino), rutas);
    }

    void contenido() {
        // Mixes upper and lower case, both kinds of quotes and LI tags left open. Only objects of
        // type text/sitemap are entries, and the level comes from the nesting of UL: 0 in the
        // outer list, 1 in the inner one.
        const QByteArray hhc = R"(<html><body>
<OBJECT type="text/site properties"><param name="Name" value="no es una entrada"></OBJECT>
<UL>
 <LI><OBJECT type="text/sitemap"><PARAM name="Name" value="Primero"><PARAM name="Local" value="uno.htm"></OBJECT>
 <UL>
  <LI><object type="text/sitemap"><param name='Name' value='Hijo &amp; nieto'><param name="Local" value="uno.htm#b"></object>
 </UL>
 <LI><object type="text/sitemap"><param name="Name" value="Sin tema"></object>
</UL></body></html>)";
        const auto entradas = LeeContenido(hhc);
        QCOMPARE(entradas.size(), 3);
        QCOMPARE(entradas[0].Nombre, QStringLiteral("Primero"));
        QCOMPARE(entradas[0].Local, QStringLiteral("uno.htm"));
        QCOMPARE(entradas[0].Nivel, 0);
        QCOMPARE(entradas[1].Nombre, QStringLiteral("Hijo & nieto"));
        QCOMPARE(entradas[1].Local, QStringLiteral("uno.htm#b"));
        QCOMPARE(entradas[1].Nivel, 1);
        QCOMPARE(entradas[2].Nombre, QStringLiteral("Sin tema"));
        // An entry without Local stays in the list with an empty target instead of being dropped.
        QCOMPARE(entradas[2].Local, QString());
        QCOMPARE(entradas[2].Nivel, 0);
    }

    void contenidoEnWindows1252() {
        QByteArray hhc = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                         "charset=windows-1252\"></head><body><ul><li><object "
                         "type=\"text/sitemap\"><param name=\"Name\" value=\"Operaci";
        // 0xF3 is "ó" in Windows-1252. Followed by "n" it is not valid UTF-8, so the name comes
        // out right only if the declared charset is used.
        hhc += char(0xF3);
        hhc += "n\"></object></ul></body></html>";
        const auto entradas = LeeContenido(hhc);
        QCOMPARE(entradas.size(), 1);
        QCOMPARE(entradas[0].Nombre, QStringLiteral("Operación"));
    }
};

QTEST_GUILESS_MAIN(TPruebaHhFuncs)
#include "tst_hh_funcs.moc"
