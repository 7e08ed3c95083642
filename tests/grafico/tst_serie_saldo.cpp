// La serie del saldo de una cuenta leída de un extracto: sus puntos, la suma de cada mes
// y la línea de resumen, también con fechas no válidas y con la lista ordenada.

#include "Conversiones.h"
#include "Extracto.h"
#include "ModeloMovimientos.h"
#include "Ordenacion.h"
#include "SeguidorSaldo.h"

#include <QTest>

namespace {

qint32 Dia(int Ano, int Mes, int DiaMes) {
    return static_cast<qint32>(QDate(Ano, Mes, DiaMes).toJulianDay());
}

// La cuenta Cuenta del extracto, leída entera y seguida hasta el final.
struct TCuentaSeguida {
    TExtracto Extracto;
    std::unique_ptr<TSeguidorSaldo> Seguidor;

    explicit TCuentaSeguida(const QString& Fichero) : Extracto(Fichero) {
        if (Extracto.LeeCabecera() && Extracto.CargaEnEsteHilo())
            Seguidor = std::make_unique<TSeguidorSaldo>(Extracto.Cabecera(0), Extracto.Modelo(0));
    }
};

} // namespace

class TPruebaSerieSaldo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ConfiguracionRegional = TConfiguracionRegional(); }
    void PuntosEnElOrdenDelFichero();
    void SumasDeCadaMes();
    void SinFechaValidaEnLaUltimaAnterior();
    void SinNingunaFechaAunEsperaLaPrimera();
    void Resumen_data();
    void Resumen();
    void CuentaLosSinFecha_data();
    void CuentaLosSinFecha();
    void SigueLasFilasQueLlegan();
};

// El inicial en la fecha inicial de la cabecera y uno por movimiento, aunque la lista
// esté ordenada de otro modo.
void TPruebaSerieSaldo::PuntosEnElOrdenDelFichero() {
    TCuentaSeguida Cuenta(QFINDTESTDATA("../fixtures/basico.n43"));
    QVERIFY(Cuenta.Seguidor);
    OrdenaLista(*Cuenta.Extracto.Modelo(0), ColImporteHaber, 1);
    QVERIFY(Cuenta.Seguidor->LeeFilasNuevas());
    const std::vector<TPuntoSaldo> Esperados = {{1234567, Dia(2024, 1, 1), 0},
                                                {1222017, Dia(2024, 1, 5), 1},
                                                {1322017, Dia(2024, 1, 10), 2},
                                                {1309467, Dia(2024, 1, 15), 3}};
    QCOMPARE(Cuenta.Seguidor->Serie().Puntos(), Esperados);
    QCOMPARE(Cuenta.Seguidor->TextoMovimiento(1), QStringLiteral("CONCEPTO COMPLEMENTARIO"));
    QCOMPARE(Cuenta.Seguidor->TextoMovimiento(3), QStringLiteral("RECIBO AGUA"));
}

void TPruebaSerieSaldo::SumasDeCadaMes() {
    TCuentaSeguida Cuenta(QFINDTESTDATA("../fixtures/basico.n43"));
    QVERIFY(Cuenta.Seguidor);
    Cuenta.Seguidor->LeeFilasNuevas();
    const std::vector<TMesSaldo> Esperados = {{QDate(2024, 1, 1), 25100, 100000}};
    QCOMPARE(Cuenta.Seguidor->Serie().Meses(), Esperados);
}

// 05/01/24, dos no válidas, 01/01/23 y otras dos no válidas: cada una en la última
// válida anterior, y los meses sin movimientos entre medias también salen.
void TPruebaSerieSaldo::SinFechaValidaEnLaUltimaAnterior() {
    TCuentaSeguida Cuenta(QFINDTESTDATA("../fixtures/orden_fechas_no_validas.n43"));
    QVERIFY(Cuenta.Seguidor);
    Cuenta.Seguidor->LeeFilasNuevas();
    const TSerieSaldo& Serie = Cuenta.Seguidor->Serie();
    QList<qint32> Dias;
    for (const TPuntoSaldo& Punto : Serie.Puntos())
        Dias << Punto.Dia;
    QCOMPARE(Dias, (QList<qint32>{Dia(2024, 1, 1), Dia(2024, 1, 5), Dia(2024, 1, 5),
                                  Dia(2023, 1, 1), Dia(2023, 1, 1), Dia(2023, 1, 1)}));
    QCOMPARE(Serie.MovimientosSinFecha(), 3);
    const std::vector<TMesSaldo> Meses = Serie.Meses();
    QCOMPARE(Meses.size(), size_t(13));
    QCOMPARE(Meses.front(), (TMesSaldo{QDate(2023, 1, 1), 37650, 0}));
    QCOMPARE(Meses[6], (TMesSaldo{QDate(2023, 7, 1), 0, 0}));
    QCOMPARE(Meses.back(), (TMesSaldo{QDate(2024, 1, 1), 25100, 0}));
}

// Sin fecha inicial ni en los primeros movimientos: todo va a la primera que llegue.
void TPruebaSerieSaldo::SinNingunaFechaAunEsperaLaPrimera() {
    TSerieSaldo Serie(500, QDate());
    Serie.Anade(QDate(), -700, 1);
    QVERIFY(!Serie.TieneFechas());
    QVERIFY(Serie.Meses().empty());
    QCOMPARE(Serie.Resumen(), QStringLiteral("Saldo mínimo: -2,00 el sin fecha · máximo: 5,00 el "
                                             "sin fecha · final: -2,00 (1 movimiento sin fecha "
                                             "válida)"));
    Serie.Anade(QDate(2024, 3, 5), 50, 2);
    for (const TPuntoSaldo& Punto : Serie.Puntos())
        QCOMPARE(Punto.Dia, Dia(2024, 3, 5));
    const std::vector<TMesSaldo> Esperados = {{QDate(2024, 3, 1), 700, 50}};
    QCOMPARE(Serie.Meses(), Esperados);
}

void TPruebaSerieSaldo::Resumen_data() {
    QTest::addColumn<QString>("Fichero");
    QTest::addColumn<QString>("Linea");
    QTest::newRow("ejemplo") << QStringLiteral(SAMPLES_DIR "/ejemplo.n43")
                             << QStringLiteral("Saldo mínimo: -112.347,44 el 29/06/24 · máximo: "
                                               "15.234,67 el 01/06/24 · final: -112.347,44");
    QTest::newRow("fechas no válidas")
        << QFINDTESTDATA("../fixtures/orden_fechas_no_validas.n43")
        << QStringLiteral("Saldo mínimo: 11.718,17 el 01/01/23 · máximo: 12.345,67 el 01/01/24 · "
                          "final: 11.718,17 (3 movimientos sin fecha válida)");
    QTest::newRow("básico") << QFINDTESTDATA("../fixtures/basico.n43")
                            << QStringLiteral("Saldo mínimo: 12.220,17 el 05/01/24 · máximo: "
                                              "13.220,17 el 10/01/24 · final: 13.094,67");
}

void TPruebaSerieSaldo::Resumen() {
    QFETCH(QString, Fichero);
    QFETCH(QString, Linea);
    TCuentaSeguida Cuenta(Fichero);
    QVERIFY(Cuenta.Seguidor);
    Cuenta.Seguidor->LeeFilasNuevas();
    QCOMPARE(Cuenta.Seguidor->Serie().Resumen(), Linea);
}

// El final de la línea de resumen, en singular o en plural y con los miles agrupados.
void TPruebaSerieSaldo::CuentaLosSinFecha_data() {
    QTest::addColumn<int>("SinFecha");
    QTest::addColumn<QString>("Final");
    QTest::newRow("ninguno") << 0 << QStringLiteral("final: 0,00");
    QTest::newRow("uno") << 1 << QStringLiteral("final: -0,01 (1 movimiento sin fecha válida)");
    QTest::newRow("dos") << 2 << QStringLiteral("final: -0,02 (2 movimientos sin fecha válida)");
    QTest::newRow("miles") << 1234
                           << QStringLiteral("final: -12,34 (1.234 movimientos sin fecha válida)");
}

void TPruebaSerieSaldo::CuentaLosSinFecha() {
    QFETCH(int, SinFecha);
    QFETCH(QString, Final);
    TSerieSaldo Serie(0, QDate(2024, 1, 1));
    for (int Posicion = 1; Posicion <= SinFecha; ++Posicion)
        Serie.Anade(QDate(), -1, Posicion);
    QVERIFY2(Serie.Resumen().endsWith(Final), qPrintable(Serie.Resumen()));
}

// Leer a trozos da lo mismo que leer de una vez, aunque entre medias se ordene la lista.
void TPruebaSerieSaldo::SigueLasFilasQueLlegan() {
    TExtracto Extracto(QStringLiteral(SAMPLES_DIR "/ejemplo.n43"));
    QVERIFY(Extracto.LeeCabecera());
    QVERIFY(Extracto.CargaEnEsteHilo());
    TModeloMovimientos* Completo = Extracto.Modelo(0);
    TModeloMovimientos Parcial;
    TSeguidorSaldo Seguidor(Extracto.Cabecera(0), &Parcial);
    QVERIFY(!Seguidor.LeeFilasNuevas());
    for (int Fila = 0; Fila < Completo->NumFilas(); ++Fila) {
        Parcial.AnadeFila(Completo->Movimiento(Fila));
        if (Fila % 7 == 3) {
            OrdenaLista(Parcial, ColImporteDebe, 1);
            QVERIFY(Seguidor.LeeFilasNuevas());
        }
    }
    Seguidor.LeeFilasNuevas();
    TSeguidorSaldo DeUnaVez(Extracto.Cabecera(0), Completo);
    DeUnaVez.LeeFilasNuevas();
    QCOMPARE(Seguidor.Serie().Puntos().size(), size_t(61));
    QCOMPARE(Seguidor.Serie().Puntos(), DeUnaVez.Serie().Puntos());
}

QTEST_GUILESS_MAIN(TPruebaSerieSaldo)
#include "tst_serie_saldo.moc"
