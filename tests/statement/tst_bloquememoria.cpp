// Los bloques donde se guardan los textos de las filas: los grandes, alineados, y lo que
// queda de ellos al soltar lo que sobra.

#include "BloqueMemoria.h"

#include <QTest>
#include <cstdint>
#include <cstring>

class TPruebaBloqueMemoria : public QObject {
    Q_OBJECT

private slots:
    void SueltaDesde_data() {
        QTest::addColumn<qsizetype>("tamano");
        QTest::addColumn<qsizetype>("usado");
        QTest::addColumn<qsizetype>("seConserva"); // bytes del principio que no cambian
        constexpr qsizetype Grande = TBloqueMemoria::TamanoGrande;
        QTest::newRow("grande, nada usado") << Grande << qsizetype(0) << qsizetype(0);
        // A page with even one byte in use is kept whole: 1 rounds up to 4096 here, and 5000 two
        // rows below rounds up to 8192.
        QTest::newRow("grande, un byte") << Grande << qsizetype(1) << qsizetype(4096);
        QTest::newRow("grande, una página") << Grande << qsizetype(4096) << qsizetype(4096);
        QTest::newRow("grande, página y pico") << Grande << qsizetype(5000) << qsizetype(8192);
        QTest::newRow("grande, lleno") << Grande << Grande << Grande;
        QTest::newRow("pequeño: no suelta nada")
            << qsizetype(65536) << qsizetype(1) << qsizetype(65536);
    }
    void SueltaDesde() {
        QFETCH(qsizetype, tamano);
        QFETCH(qsizetype, usado);
        QFETCH(qsizetype, seConserva);
        TBloqueMemoria Bloque(tamano);
        QCOMPARE(Bloque.Tamano(), tamano);
        // The start of a large block must be a multiple of the block's own size; smaller blocks
        // carry no such promise.
        if (tamano == TBloqueMemoria::TamanoGrande)
            QCOMPARE(reinterpret_cast<std::uintptr_t>(Bloque.Datos()) % tamano, 0u);
        // A non-zero filling makes released memory recognisable, since that part has to read back
        // as zero.
        std::memset(Bloque.Datos(), 0x5A, static_cast<size_t>(tamano));
        Bloque.SueltaDesde(usado);
        const char* Datos = Bloque.Datos();
        // One byte in 512 is sampled. With 5000 used, offsets 0 to 7680 must still hold 0x5A and
        // those from 8192 on must be zero.
        for (qsizetype I = 0; I < tamano; I += 512)
            QCOMPARE(Datos[I], I < seConserva ? '\x5A' : '\0');
        // Lo soltado se puede volver a escribir.
        std::memset(Bloque.Datos(), 0x33, static_cast<size_t>(tamano));
        QCOMPARE(Datos[tamano - 1], '\x33');
    }

    void SeMueveSinCopiar() {
        TBloqueMemoria Bloque(TBloqueMemoria::TamanoGrande);
        char* Datos = Bloque.Datos();
        Datos[0] = 'x';
        TBloqueMemoria Otro(std::move(Bloque));
        // The same address shows that ownership passed on without copying the bytes, and the
        // moved-from block has to be left with a null pointer.
        QCOMPARE(Otro.Datos(), Datos);
        QCOMPARE(Bloque.Datos(), nullptr);
        TBloqueMemoria Tercero(16);
        // Move assignment lands on a block that already owns 16 bytes, and must replace both its
        // data and its size.
        Tercero = std::move(Otro);
        QCOMPARE(Tercero.Datos()[0], 'x');
        QCOMPARE(Tercero.Tamano(), TBloqueMemoria::TamanoGrande);
    }
};

QTEST_GUILESS_MAIN(TPruebaBloqueMemoria)
#include "tst_bloquememoria.moc"
