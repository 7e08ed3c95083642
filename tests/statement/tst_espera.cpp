#include "Espera.h"

#include <QElapsedTimer>
#include <QTest>
#include <chrono>
#include <thread>

// La espera entre hilos: despierta al que duerme, respeta el plazo y no pierde avisos.
class TPruebaEspera : public QObject {
    Q_OBJECT

    // Vencerlo sería un aviso perdido: el que espera solo vio el cambio al acabar el plazo.
    static constexpr qint64 PlazoHolgado = 5'000'000'000;

private slots:
    void DespiertaAlQueEspera_data() {
        QTest::addColumn<int>("retrasoMs");
        QTest::newRow("durante las vueltas") << 0;
        QTest::newRow("ya dormido") << 50;
    }

    void DespiertaAlQueEspera() {
        QFETCH(int, retrasoMs);
        std::atomic<quint32> Valor{0};
        TEspera Espera;
        std::thread Otro([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(retrasoMs));
            Valor.store(1);
            Espera.Avisa(Valor);
        });
        QElapsedTimer Reloj;
        Reloj.start();
        const bool Cambio = Espera.Espera(Valor, 0, PlazoHolgado);
        const qint64 Esperado = Reloj.nsecsElapsed();
        Otro.join();
        QVERIFY(Cambio);
        QVERIFY(Esperado < PlazoHolgado);
    }

    void SinCambioVenceElPlazo() {
        std::atomic<quint32> Valor{7};
        TEspera Espera;
        QVERIFY(!Espera.Espera(Valor, 7, 5'000'000));
        QVERIFY(Espera.Espera(Valor, 6, 0)); // ya distinto: vuelve sin esperar
    }

    // Dos hilos que se pasan el turno muchas veces, como el cargador y la ventana.
    void PeloteoSinAvisosPerdidos() {
        constexpr quint32 Vueltas = 100'000;
        std::atomic<quint32> Pedidas{0}, Hechas{0};
        TEspera EsperaPrincipal, EsperaHilo;
        std::atomic<int> Perdidos{0};
        std::thread Hilo([&] {
            for (quint32 I = 0; I < Vueltas; ++I) {
                Pedidas.store(I + 1);
                EsperaPrincipal.Avisa(Pedidas);
                if (!EsperaHilo.Espera(Hechas, I, PlazoHolgado))
                    ++Perdidos;
            }
        });
        for (quint32 I = 0; I < Vueltas; ++I) {
            if (!EsperaPrincipal.Espera(Pedidas, I, PlazoHolgado))
                ++Perdidos;
            Hechas.store(I + 1);
            EsperaHilo.Avisa(Hechas);
        }
        Hilo.join();
        QCOMPARE(Perdidos.load(), 0);
        QCOMPARE(Hechas.load(), Vueltas);
    }
};

QTEST_GUILESS_MAIN(TPruebaEspera)
#include "tst_espera.moc"
