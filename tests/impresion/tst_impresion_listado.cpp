/*
 * Checks how a listing is split into pages, with a recording canvas in place of a printer. Each
 * test fills a model with numbered movements, prints it through TImpresionListado and compares the
 * recorded pages with lists put together from the Listado functions. The wording of a line is
 * therefore taken as given, and what is tested is which lines come out, in what order and on which
 * page. The page count worked out beforehand is checked against the pages really printed. The
 * canvas writes to the last page of its TGrabacion, so every test puts an empty page there before
 * printing.
 */
#include "ImpresionListado.h"
#include "LienzoGrabado.h"
#include "ModeloMovimientos.h"

#include <QtTest>

using TPaginas = QList<QStringList>;

namespace {

// Each amount is different, so two fields exchanged in the listing would show up wherever its
// lines are compared with fixed text. These data give ten initial lines and two final ones, the
// numbers behind the page lengths used below.
TDatosListado Datos() {
    TDatosListado D;
    D.NombreFichero = QStringLiteral("/tmp/extracto.n43");
    D.CCC = QStringLiteral("2100.0418.0123456789");
    D.Nombre = QStringLiteral("COMERCIAL");
    D.FechaIni = QStringLiteral("01/01/24");
    D.FechaFin = QStringLiteral("31/01/24");
    D.SaldoIni = QStringLiteral("1,00");
    D.SaldoFin = QStringLiteral("2,00");
    D.TotalDebe = QStringLiteral("3,00");
    D.TotalHaber = QStringLiteral("4,00");
    return D;
}

// Funciones y no constantes: las cabeceras son globales de otra unidad.
QStringList Iniciales() {
    return Listado::LineasIniciales(Datos());
}
QStringList Finales() {
    return Listado::LineasFinales(Datos());
}
QStringList Cabeceras() {
    return {Listado::Cabecera1, Listado::Cabecera2};
}

// Movimientos de oficina "0001", "0002"...: se reconocen en la página por su número.
void LlenaModelo(TModeloMovimientos& Modelo, int Filas) {
    // N gives the office, the amount and the position: N = 17 is office "0017", a debit of 1.700
    // cents. Sums over chosen rows can be worked out from their numbers.
    for (int N = 1; N <= Filas; ++N) {
        TMovimiento M;
        M.Oficina = QStringLiteral("%1").arg(N, 4, 10, QLatin1Char('0'));
        M.Debe = true;
        M.Centimos = N * 100;
        M.Posicion = N;
        Modelo.AnadeFila(M);
    }
}

// Las líneas de los movimientos Desde..Hasta, contados desde 1.
QStringList Movimientos(int Desde, int Hasta) {
    // Uses a model of its own, in the original order, so it serves as a reference for tests that
    // reorder theirs. Movimientos(5, 16) fills 16 rows and takes indexes 4 to 15, twelve lines.
    TModeloMovimientos Modelo;
    LlenaModelo(Modelo, Hasta);
    QStringList Lineas;
    for (int Fila = Desde - 1; Fila < Hasta; ++Fila)
        Lineas << Listado::LineaMovimiento(Modelo, Fila);
    return Lineas;
}

} // namespace

// The tests are independent: model, recording and canvas are local to each one.
class TPruebaImpresionListado : public QObject {
    Q_OBJECT

private slots:
    // Cada página llena hasta la última línea; las siguientes abren con las dos
    // cabeceras, sin línea en blanco, y tras el cierre no queda página de más.
    void paginas_data() {
        QTest::addColumn<int>("filas");
        QTest::addColumn<int>("ultima");
        QTest::addColumn<TPaginas>("esperado");
        QTest::newRow("lista vacía") << 0 << 60 << TPaginas{Iniciales() + Finales()};
        // The last line is number 13, so a page holds 14: ten initial lines, two movements and two
        // final lines fill it exactly, and no empty page may follow.
        QTest::newRow("el cierre en la última línea")
            << 2 << 13 << TPaginas{Iniciales() + Movimientos(1, 2) + Finales()};
        // Ten lines and three movements leave room for one more, the blank line of the closing.
        // The totals go alone under the headers of the second page.
        QTest::newRow("el cierre abre página")
            << 3 << 13
            << TPaginas{Iniciales() + Movimientos(1, 3) + QStringList{QString()},
                        Cabeceras() + Finales().mid(1)};
        // The four movements fill the first page, so both closing lines move on. The blank one is
        // kept under the headers and not dropped.
        QTest::newRow("la línea vacía abre página")
            << 4 << 13 << TPaginas{Iniciales() + Movimientos(1, 4), Cabeceras() + Finales()};
        // The first page has room for 14 - 10 = 4 movements and the second for 14 - 2 = 12, which
        // takes it to number 16; the last four go with the closing.
        QTest::newRow("tres páginas")
            << 20 << 13
            << TPaginas{Iniciales() + Movimientos(1, 4), Cabeceras() + Movimientos(5, 16),
                        Cabeceras() + Movimientos(17, 20) + Finales()};
        // With nine lines to a page even the ten initial lines do not fit. The tenth opens page
        // two after the repeated headers, and 2 + 1 + 5 + 1 fills that page up to the blank line
        // of the closing.
        QTest::newRow("la línea vacía tras las cabeceras pasa de página")
            << 5 << 8
            << TPaginas{Iniciales().mid(0, 9),
                        Cabeceras() + Iniciales().mid(9) + Movimientos(1, 5) +
                            QStringList{QString()},
                        Cabeceras() + Finales().mid(1)};
    }
    void paginas() {
        QFETCH(int, filas);
        QFETCH(int, ultima);
        QFETCH(TPaginas, esperado);
        TModeloMovimientos Modelo;
        LlenaModelo(Modelo, filas);
        TGrabacion Grabacion;
        TLienzoGrabado Lienzo(Grabacion, ultima);
        // EscribeLinea takes the last page of the list, so one must exist before the first line.
        // Empieza would create it, but this test does not call it.
        Grabacion.Paginas = {QStringList()};
        TImpresionListado(Lienzo).Imprime(Datos(), Modelo);
        // Looked at before the pages, because it names the exact line that was skipped, repeated
        // or past the end.
        QCOMPARE(Grabacion.Fallos, QStringList());
        QCOMPARE(Grabacion.Paginas, esperado);
        // Las páginas contadas de antemano son las que salen.
        QCOMPARE(TImpresionListado::CuentaPaginas(Datos(), Modelo, false, ultima), esperado.size());
    }

    // Solo las páginas pedidas, cada una como en el listado entero.
    void rangoDePaginas_data() {
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("hasta");
        QTest::newRow("la segunda") << 2 << 2;
        QTest::newRow("de la segunda al final") << 2 << 3;
        QTest::newRow("la primera") << 1 << 1;
        // A range that ends past the last page is cut there: with three pages, 3 to 9 prints the
        // third.
        QTest::newRow("más allá del final") << 3 << 9;
    }
    void rangoDePaginas() {
        QFETCH(int, desde);
        QFETCH(int, hasta);
        TModeloMovimientos Modelo;
        // Twenty movements at 14 lines a page make the three pages that the ranges refer to.
        LlenaModelo(Modelo, 20);
        TGrabacion Entero, Parte;
        TLienzoGrabado LienzoEntero(Entero, 13), LienzoParte(Parte, 13);
        Entero.Paginas = Parte.Paginas = {QStringList()};
        TImpresionListado(LienzoEntero).Imprime(Datos(), Modelo);
        TOpcionesImpresion Opciones;
        Opciones.Desde = desde;
        Opciones.Hasta = hasta;
        QVERIFY(TImpresionListado(LienzoParte).Imprime(Datos(), Modelo, Opciones));
        QCOMPARE(Parte.Fallos, QStringList());
        // Pages count from 1 and the list from 0: the range 2 to 3 becomes mid(1, 2). Asking mid
        // for more pages than there are returns those left.
        QCOMPARE(Parte.Paginas, Entero.Paginas.mid(desde - 1, hasta - desde + 1));
    }

    // Solo las filas dadas, en su orden, con la línea que lo dice arriba y su suma al final;
    // las páginas contadas de antemano son las que salen.
    void soloAlgunasFilas_data() {
        QTest::addColumn<int>("ultima");
        QTest::newRow("una página") << 60;
        QTest::newRow("varias páginas") << 13;
        // The two lines about the selection make twelve opening lines, and a page holds ten here,
        // so the heading itself is split.
        QTest::newRow("la cabecera partida") << 9;
    }
    void soloAlgunasFilas() {
        QFETCH(int, ultima);
        TModeloMovimientos Modelo;
        LlenaModelo(Modelo, 20);
        TDatosListado D = Datos();
        // The blanks around and inside the searched text are there to be tidied up: the listing
        // must say «agua luz». The sum is handed over already made, in cents.
        D.Seleccion = TSeleccionListado{QStringLiteral(" agua  luz "), 6, 20, 5'500, 0};
        TOpcionesImpresion Opciones;
        // Indexes from 0 and out of order on purpose. They are offices 18, 3, 10, 5, 12 and 7,
        // whose amounts add up to 55,00, the 5'500 cents above.
        Opciones.Filas = std::vector<int>{17, 2, 9, 4, 11, 6};
        TGrabacion Grabacion;
        TLienzoGrabado Lienzo(Grabacion, ultima);
        Grabacion.Paginas = {QStringList()};
        QVERIFY(TImpresionListado(Lienzo).Imprime(D, Modelo, Opciones));
        QCOMPARE(Grabacion.Fallos, QStringList());
        const QStringList M = Movimientos(1, 20);
        const QStringList Esperadas =
            QStringList{"Solo los movimientos que contienen «agua luz» (6 de 20)", ""} +
            Iniciales() + QStringList{M[17], M[2], M[9], M[4], M[11], M[6]} + Finales() +
            QStringList{"Movimientos impresos: 6 Suma Debe: 55,00 Suma Haber: 0,00"};
        // The pages are joined again without their repeated headers, so a single expected list
        // serves for the three page lengths.
        QStringList Impresas = Grabacion.Paginas.front();
        for (const QStringList& Pagina : Grabacion.Paginas.mid(1)) {
            QCOMPARE(Pagina.mid(0, 2), Cabeceras());
            Impresas << Pagina.mid(2);
        }
        QCOMPARE(Impresas, Esperadas);
        QCOMPARE(TImpresionListado::CuentaPaginas(D, Modelo, false, ultima, Opciones.Filas),
                 Grabacion.Paginas.size());
        if (ultima == 60)
            QCOMPARE(Grabacion.Paginas.size(), 1);
    }

    // Cancelar al empezar una página deja las anteriores y no sigue.
    void cancelar() {
        TModeloMovimientos Modelo;
        LlenaModelo(Modelo, 20);
        TGrabacion Grabacion;
        TLienzoGrabado Lienzo(Grabacion, 13);
        Grabacion.Paginas = {QStringList()};
        QList<int> Avisadas;
        TOpcionesImpresion Opciones;
        // The function is asked before each page, and a false stops the printing. Page 3 is asked
        // about but not opened, so three numbers are noted and two pages recorded.
        Opciones.AlEmpezarPagina = [&Avisadas](int Pagina) {
            Avisadas << Pagina;
            return Pagina < 3;
        };
        QVERIFY(!TImpresionListado(Lienzo).Imprime(Datos(), Modelo, Opciones));
        QCOMPARE(Avisadas, (QList<int>{1, 2, 3}));
        QCOMPARE(Grabacion.Paginas.size(), 2);
    }

    // Con conceptos, cada uno en su línea tras el movimiento, cinco blancos delante.
    void conConceptos() {
        TModeloMovimientos Modelo;
        TMovimiento M;
        M.Oficina = "0001";
        M.Posicion = 1;
        M.Conceptos = {"COMPRA TARJ. 5402 MERCADONA", "VALENCIA"};
        Modelo.AnadeFila(M);
        TGrabacion Grabacion;
        TLienzoGrabado Lienzo(Grabacion, 60);
        Grabacion.Paginas = {QStringList()};
        TOpcionesImpresion Opciones;
        Opciones.ConConceptos = true;
        TImpresionListado(Lienzo).Imprime(Datos(), Modelo, Opciones);
        const int Primera = static_cast<int>(Iniciales().size());
        // The movement is at index Primera, so its two concepts are the lines right after it.
        QCOMPARE(Grabacion.Paginas[0].mid(Primera + 1, 2),
                 (QStringList{"     COMPRA TARJ. 5402 MERCADONA", "     VALENCIA"}));
        QCOMPARE(TImpresionListado::CuentaPaginas(Datos(), Modelo, true, 60), 1);
    }

    // El aviso de listado incompleto va en las primeras líneas.
    void incompleto() {
        TDatosListado D = Datos();
        D.Incompleto = QStringLiteral("la lectura se detuvo en la línea 4");
        const QStringList Lineas = Listado::LineasIniciales(D);
        QCOMPARE(Lineas.mid(0, 2),
                 (QStringList{"LISTADO INCOMPLETO: la lectura se detuvo en la línea 4", ""}));
        // The notice is only put in front: from the third line on, the heading is the usual one.
        QCOMPARE(Lineas.mid(2), Iniciales());
    }

    // Las filas salen en el orden actual del modelo, no en el del fichero.
    void ordenActual() {
        TModeloMovimientos Modelo;
        LlenaModelo(Modelo, 4);
        // The list gives, for each new position, the row that goes there: the fourth movement
        // comes out first, then the first, the third and the second.
        Modelo.Reordena({3, 0, 2, 1});
        TGrabacion Grabacion;
        TLienzoGrabado Lienzo(Grabacion, 60);
        Grabacion.Paginas = {QStringList()};
        TImpresionListado(Lienzo).Imprime(Datos(), Modelo);
        const QStringList M = Movimientos(1, 4);
        QCOMPARE(Grabacion.Paginas.size(), 1);
        QCOMPARE(Grabacion.Paginas[0].mid(Iniciales().size(), 4),
                 QStringList({M[3], M[0], M[2], M[1]}));
    }
};

QTEST_GUILESS_MAIN(TPruebaImpresionListado)
#include "tst_impresion_listado.moc"
