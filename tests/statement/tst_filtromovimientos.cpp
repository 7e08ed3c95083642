// La búsqueda por palabras de los movimientos de una lista, sin ventanas: la memoria que
// devuelve el índice al vaciarse.
#include "Extracto.h"
#include "FiltroMovimientos.h"
#include "ModeloMovimientos.h"

#include <QTest>
#include <memory>

namespace {

// El extracto leído entero, sin hilo aparte.
std::unique_ptr<TExtracto> Lee(const QString& Fichero) {
    auto Extracto = std::make_unique<TExtracto>(Fichero);
    if (!Extracto->LeeCabecera() || !Extracto->CargaEnEsteHilo())
        return nullptr;
    return Extracto;
}

} // namespace

class TPruebaFiltroMovimientos : public QObject {
    Q_OBJECT

private slots:
    // Vaciar el índice devuelve su memoria: no se queda reservada la del extracto más
    // grande que se haya buscado.
    void vaciarDevuelveLaMemoria() {
        auto Extracto = Lee(QFINDTESTDATA("../fixtures/orden_ejemplos.n43"));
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
