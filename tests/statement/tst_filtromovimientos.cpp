// La búsqueda por palabras de los movimientos de una lista, sin ventanas: su índice en
// cualquier orden de la lista y la memoria que devuelve al vaciarse.
#include "Extracto.h"
#include "ExtractoLeido.h"
#include "FiltroMovimientos.h"
#include "ModeloMovimientos.h"

#include <QTest>
#include <memory>

namespace {

// Las referencias 2 de las filas que coinciden, en el orden de la lista.
QStringList Coinciden(const TFiltroMovimientos& Filtro, const TModeloMovimientos& Modelo) {
    QStringList Referencias;
    for (int Fila = 0; Fila < Modelo.NumFilas(); ++Fila)
        if (Filtro.Coincide(Modelo.Posicion(Fila)))
            Referencias << Modelo.Texto(Fila, ColReferencia2).trimmed();
    return Referencias;
}

} // namespace

class TPruebaFiltroMovimientos : public QObject {
    Q_OBJECT

private slots:
    // El índice se hace por tramos mientras se busca, como en la ventana durante una
    // carga; la lista, en cualquier orden. Las referencias 2 van de la A a la F en el
    // orden del fichero y "alfa" está en B, C y E.
    void indexaEnCualquierOrden_data() {
        QTest::addColumn<std::vector<int>>("orden");
        QTest::addColumn<int>("tramo");
        QTest::addColumn<QStringList>("referencias");
        QTest::newRow("el del fichero")
            << std::vector<int>{0, 1, 2, 3, 4, 5} << 1 << QStringList{"B", "C", "E"};
        QTest::newRow("al revés, de una en una")
            << std::vector<int>{5, 4, 3, 2, 1, 0} << 1 << QStringList{"E", "C", "B"};
        QTest::newRow("al revés, de dos en dos")
            << std::vector<int>{5, 4, 3, 2, 1, 0} << 2 << QStringList{"E", "C", "B"};
        QTest::newRow("mezclado") << std::vector<int>{3, 4, 1, 5, 0, 2} << 1
                                  << QStringList{"E", "B", "C"};
    }
    void indexaEnCualquierOrden() {
        QFETCH(std::vector<int>, orden);
        QFETCH(int, tramo);
        QFETCH(QStringList, referencias);
        auto Extracto = LeeExtractoEntero(QFINDTESTDATA("../fixtures/orden_ejemplos.n43"));
        QVERIFY(Extracto);
        TModeloMovimientos& Modelo = *Extracto->Modelo(0);
        Modelo.Reordena(orden);
        TFiltroMovimientos Filtro;
        Filtro.Busca(QStringLiteral("alfa"));
        bool Indexado = false;
        while (!Indexado) {
            Indexado = Filtro.Indexa(Modelo, tramo);
            while (!Filtro.AvanzaBusqueda(1)) {
            }
        }
        QCOMPARE(Coinciden(Filtro, Modelo), referencias);
    }

    // Vaciar el índice devuelve su memoria: no se queda reservada la del extracto más
    // grande que se haya buscado.
    void vaciarDevuelveLaMemoria() {
        auto Extracto = LeeExtractoEntero(QFINDTESTDATA("../fixtures/orden_ejemplos.n43"));
        QVERIFY(Extracto);
        TFiltroMovimientos Filtro;
        const size_t Nuevo = Filtro.Memoria();
        QVERIFY(Filtro.Indexa(*Extracto->Modelo(0), 100));
        QVERIFY(Filtro.Memoria() > Nuevo);
        Filtro.Vacia();
        QCOMPARE(Filtro.Memoria(), Nuevo);
    }
};

QTEST_GUILESS_MAIN(TPruebaFiltroMovimientos)
#include "tst_filtromovimientos.moc"
