// El buscador de la ventana sobre la lista a la vista, sin ventana: cuándo indexa.
#include "Buscador.h"
#include "Extracto.h"
#include "ExtractoLeido.h"
#include "ModeloMovimientos.h"

#include <QTest>
#include <memory>

class TPruebaBuscador : public QObject {
    Q_OBJECT

private slots:
    // Tras buscar en una lista, la siguiente (otro extracto, o la misma vaciada y vuelta a
    // llenar) solo se indexa si sigue habiendo palabras escritas.
    void indexaSoloConPalabras_data() {
        QTest::addColumn<bool>("borrada"); // la búsqueda, antes del cambio de lista
        QTest::addColumn<bool>("otroExtracto");
        QTest::addColumn<int>("indexadas");
        QTest::newRow("otro extracto, búsqueda borrada") << true << true << 0;
        QTest::newRow("otro extracto, con búsqueda") << false << true << 3;
        QTest::newRow("lista vaciada, búsqueda borrada") << true << false << 0;
        QTest::newRow("lista vaciada, con búsqueda") << false << false << 6;
    }
    void indexaSoloConPalabras() {
        QFETCH(bool, borrada);
        QFETCH(bool, otroExtracto);
        QFETCH(int, indexadas);
        auto Primero = LeeExtractoEntero(QFINDTESTDATA("../fixtures/orden_ejemplos.n43"));
        auto Segundo = LeeExtractoEntero(QFINDTESTDATA("../fixtures/basico.n43"));
        QVERIFY(Primero && Segundo);
        TModeloMovimientos* Lista = Primero->Modelo(0);
        TBuscador Buscador;
        Buscador.PonOrigen(Lista);
        Buscador.Busca(QStringLiteral("ref"));
        Buscador.Acaba();
        QVERIFY(Buscador.Activo());
        if (borrada)
            Buscador.Busca(QString());
        if (otroExtracto) {
            Buscador.PonOrigen(Segundo->Modelo(0));
        } else {
            std::vector<TMovimiento> Movimientos;
            for (int Fila = 0; Fila < Lista->NumFilas(); ++Fila)
                Movimientos.push_back(Lista->Movimiento(Fila));
            Lista->Vacia();
            for (const TMovimiento& Movimiento : Movimientos)
                Lista->AnadeFila(Movimiento);
            Lista->AnunciaFilas();
        }
        Buscador.Acaba();
        QCOMPARE(Buscador.Indexadas(), indexadas);
        QCOMPARE(Buscador.Activo(), !borrada);
    }
};

QTEST_GUILESS_MAIN(TPruebaBuscador)
#include "tst_buscador.moc"
