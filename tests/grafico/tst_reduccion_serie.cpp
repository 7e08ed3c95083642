// La reducción de la serie del saldo a unas columnas de píxel: de cada columna quedan su
// primer punto, el más bajo, el más alto y el último, en su orden, aunque las fechas vayan
// adelante y atrás.

#include "ReduccionSerie.h"

#include <QTest>
#include <map>

using TSerie = std::vector<TPuntoSaldo>;
Q_DECLARE_METATYPE(TSerie)

namespace {

// Puntos con día y saldo; la posición es el orden en la serie.
TSerie Serie(std::initializer_list<std::pair<qint32, qint64>> Pares) {
    TSerie Puntos;
    for (const auto& [Dia, Saldo] : Pares)
        Puntos.push_back({Saldo, Dia, static_cast<qint32>(Puntos.size())});
    return Puntos;
}

// Diente de sierra de N puntos, uno por día, con un pico y un valle sueltos.
TSerie Sierra(int N, int Pico, int Valle) {
    TSerie Puntos;
    for (int I = 0; I < N; ++I) {
        qint64 Saldo = (I % 7) * 100;
        if (I == Pico)
            Saldo = 1'000'000;
        if (I == Valle)
            Saldo = -1'000'000;
        Puntos.push_back({Saldo, 2'460'000 + I, I});
    }
    return Puntos;
}

// N puntos por fecha valor en un año, cada uno con la de operación de cero a tres días
// antes, como los pagos con tarjeta: casi cada punto cae en otra columna que el anterior.
TSerie FechasQueVanYVuelven(int N) {
    TSerie Puntos;
    qint64 Saldo = 0;
    for (int I = 0; I < N; ++I) {
        Saldo += (I * 7919) % 10'001 - 5000;
        Puntos.push_back({Saldo, 2'460'000 + I * 365 / N - (I * 13) % 4, I});
    }
    return Puntos;
}

bool Contiene(const TSerie& Puntos, const TPuntoSaldo& Punto) {
    return std::find(Puntos.begin(), Puntos.end(), Punto) != Puntos.end();
}

} // namespace

class TPruebaReduccionSerie : public QObject {
    Q_OBJECT
private slots:
    void ConservaExtremosDeCadaColumna_data();
    void ConservaExtremosDeCadaColumna();
    void ReduceComoSeEspera_data();
    void ReduceComoSeEspera();
};

void TPruebaReduccionSerie::ConservaExtremosDeCadaColumna_data() {
    QTest::addColumn<TSerie>("Puntos");
    QTest::addColumn<int>("Columnas");
    QTest::newRow("un punto") << Serie({{10, 5}}) << 100;
    QTest::newRow("muchos el mismo día") << Serie({{10, 5}, {10, -3}, {10, 9}, {10, 1}}) << 100;
    QTest::newRow("más columnas que días") << Sierra(50, 20, 30) << 1000;
    QTest::newRow("pico y valle en columnas llenas") << Sierra(100'000, 54'321, 77'777) << 100;
    QTest::newRow("pico al principio, valle al final") << Sierra(5000, 0, 4999) << 10;
    QTest::newRow("una sola columna") << Sierra(1000, 500, 3) << 1;
    QTest::newRow("fechas que vuelven atrás")
        << Serie({{20, 0}, {10, 50}, {20, -50}, {10, 7}, {30, 8}}) << 2;
    QTest::newRow("fechas que van y vuelven, muchos puntos")
        << FechasQueVanYVuelven(200'000) << 1000;
}

// Para cada columna: primero, mínimo, máximo y último de todos los puntos que caen en ella
// están, y no más de cuatro por columna; la reducción es una subsecuencia de la serie que
// empieza y acaba como ella.
void TPruebaReduccionSerie::ConservaExtremosDeCadaColumna() {
    QFETCH(TSerie, Puntos);
    QFETCH(int, Columnas);
    const TSerie Reducida = TReduccionSerie::Reduce(Puntos, Columnas);
    QCOMPARE(Reducida.front(), Puntos.front());
    QCOMPARE(Reducida.back(), Puntos.back());
    QVERIFY(Reducida.size() <= Puntos.size());
    for (size_t I = 1; I < Reducida.size(); ++I)
        QVERIFY(Reducida[I - 1].Posicion < Reducida[I].Posicion);
    const auto [DiaMinimo, DiaMaximo] = std::minmax_element(
        Puntos.begin(), Puntos.end(), [](auto& A, auto& B) { return A.Dia < B.Dia; });
    const qint64 Ancho = qint64(DiaMaximo->Dia) - DiaMinimo->Dia + 1;
    std::map<qint64, TSerie> PorColumna;
    for (const TPuntoSaldo& Punto : Puntos)
        PorColumna[(qint64(Punto.Dia) - DiaMinimo->Dia) * Columnas / Ancho].push_back(Punto);
    // Con empate vale el primero que lo alcanza.
    auto PorSaldo = [](auto& A, auto& B) { return A.Saldo < B.Saldo; };
    for (const auto& [Columna, Suyos] : PorColumna) {
        const TPuntoSaldo Notables[] = {
            Suyos.front(), *std::min_element(Suyos.begin(), Suyos.end(), PorSaldo),
            *std::max_element(Suyos.begin(), Suyos.end(), PorSaldo), Suyos.back()};
        for (const TPuntoSaldo& Notable : Notables)
            QVERIFY2(Contiene(Reducida, Notable), qPrintable(QString::number(Notable.Posicion)));
    }
    QVERIFY2(Reducida.size() <= 4 * PorColumna.size(),
             qPrintable(QStringLiteral("%1 puntos en %2 columnas")
                            .arg(Reducida.size())
                            .arg(PorColumna.size())));
}

void TPruebaReduccionSerie::ReduceComoSeEspera_data() {
    QTest::addColumn<TSerie>("Puntos");
    QTest::addColumn<int>("Columnas");
    QTest::addColumn<QList<int>>("Quedan"); // posiciones
    QTest::newRow("sin nada que quitar")
        << Serie({{0, 1}, {1, 2}, {2, 3}}) << 3 << QList<int>{0, 1, 2};
    QTest::newRow("el máximo antes que el mínimo")
        << Serie({{0, 5}, {0, 9}, {0, 6}, {0, 1}, {0, 4}, {1, 0}}) << 2
        << QList<int>{0, 1, 3, 4, 5};
    QTest::newRow("el primero es el mínimo")
        << Serie({{0, 1}, {0, 3}, {0, 9}, {0, 2}, {1, 0}}) << 2 << QList<int>{0, 2, 3, 4};
    QTest::newRow("empate: el primero que lo alcanza")
        << Serie({{0, 0}, {0, 7}, {0, 7}, {0, 3}, {1, 0}}) << 2 << QList<int>{0, 1, 3, 4};
    QTest::newRow("fechas que van y vuelven")
        << Serie({{0, 5}, {1, 9}, {0, 1}, {1, 3}, {0, 4}, {1, 8}, {0, 6}, {1, 2}}) << 2
        << QList<int>{0, 1, 2, 6, 7};
    QTest::newRow("serie vacía") << TSerie{} << 10 << QList<int>{};
}

void TPruebaReduccionSerie::ReduceComoSeEspera() {
    QFETCH(TSerie, Puntos);
    QFETCH(int, Columnas);
    QFETCH(QList<int>, Quedan);
    QList<int> Posiciones;
    for (const TPuntoSaldo& Punto : TReduccionSerie::Reduce(Puntos, Columnas))
        Posiciones << Punto.Posicion;
    QCOMPARE(Posiciones, Quedan);
}

QTEST_GUILESS_MAIN(TPruebaReduccionSerie)
#include "tst_reduccion_serie.moc"
