// El gráfico del saldo: solo y en la ventana, manejado como lo haría el usuario.

#include "Aplicacion.h"
#include "Conversiones.h"
#include "Datos.h"
#include "Extracto.h"
#include "GeneradorExtractos.h"
#include "GraficoSaldo.h"
#include "ModeloMovimientos.h"
#include "Principal.h"
#include "SerieSaldo.h"
#include "Tipos.h"

#include <QAbstractAxis>
#include <QAccessible>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

class TPruebaGraficoSaldo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void PulsarUnPuntoLoElige();
    void ResumenSeleccionableYConNombre();
    void GuardaPngYPdf();
    void OtraDivisaEnElEje();

private:
    QTemporaryDir FCarpeta;
};

void TPruebaGraficoSaldo::initTestCase() {
    ConfiguracionRegional = TConfiguracionRegional();
    QVERIFY(FCarpeta.isValid());
}

namespace {

// El extracto leído entero, sin hilo aparte.
std::unique_ptr<TExtracto> Lee(const QString& Fichero) {
    auto Extracto = std::make_unique<TExtracto>(Fichero);
    if (!Extracto->LeeCabecera() || !Extracto->CargaEnEsteHilo())
        return nullptr;
    return Extracto;
}

} // namespace

void TPruebaGraficoSaldo::PulsarUnPuntoLoElige() {
    auto Extracto = Lee(QFINDTESTDATA("../fixtures/basico.n43"));
    QVERIFY(Extracto);
    TGraficoSaldo Grafico;
    Grafico.resize(900, 600);
    Grafico.show();
    Grafico.Muestra(Extracto.get(), 0);
    QVERIFY(QTest::qWaitForWindowExposed(&Grafico));
    QCOMPARE(Grafico.PuntosDibujados().size(), size_t(4));
    QSignalSpy Elegidos(&Grafico, &TGraficoSaldo::PuntoElegido);
    const TPuntoSaldo Tercero = Grafico.PuntosDibujados()[2];
    QTest::mouseClick(Grafico.vwSaldo->viewport(), Qt::LeftButton, {},
                      Grafico.LugarDePunto(Tercero));
    QCOMPARE(Elegidos.size(), 1);
    QCOMPARE(Elegidos.front().front().toInt(), 2);
    QCOMPARE(Grafico.DescribePunto(Tercero),
             QStringLiteral("10/01/24\nSaldo: 13.220,17\nEMPRESA SÁNCHEZ"));
    // El saldo inicial no es un movimiento: no se elige nada.
    QTest::mouseClick(Grafico.vwSaldo->viewport(), Qt::LeftButton, {},
                      Grafico.LugarDePunto(Grafico.PuntosDibujados().front()));
    QCOMPARE(Elegidos.size(), 1);
}

void TPruebaGraficoSaldo::ResumenSeleccionableYConNombre() {
    auto Extracto = Lee(QFINDTESTDATA("../fixtures/orden_fechas_no_validas.n43"));
    QVERIFY(Extracto);
    TGraficoSaldo Grafico;
    Grafico.show();
    Grafico.Muestra(Extracto.get(), 0);
    QCOMPARE(Grafico.lblResumen->text(),
             QStringLiteral("Saldo mínimo: 11.718,17 el 01/01/23 · máximo: 12.345,67 el 01/01/24 · "
                            "final: 11.718,17 (3 movimientos sin fecha válida)"));
    QVERIFY(Grafico.lblResumen->textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY(Grafico.lblResumen->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    QAccessibleInterface* Accesible = QAccessible::queryAccessibleInterface(Grafico.lblResumen);
    QVERIFY(Accesible);
    QCOMPARE(Accesible->text(QAccessible::Name), QStringLiteral("Resumen del saldo"));
}

void TPruebaGraficoSaldo::GuardaPngYPdf() {
    auto Extracto = Lee(QStringLiteral(SAMPLES_DIR "/ejemplo.n43"));
    QVERIFY(Extracto);
    TGraficoSaldo Grafico;
    Grafico.resize(800, 600);
    Grafico.show();
    Grafico.Muestra(Extracto.get(), 0);
    const QString Png = FCarpeta.filePath(QStringLiteral("saldo.png"));
    QVERIFY(Grafico.Guarda(Png));
    QImage Imagen(Png);
    QVERIFY(!Imagen.isNull());
    QCOMPARE(Imagen.width(), Grafico.vwSaldo->width());
    const QString Pdf = FCarpeta.filePath(QStringLiteral("saldo.pdf"));
    QVERIFY(Grafico.Guarda(Pdf));
    QFile Fichero(Pdf);
    QVERIFY(Fichero.open(QIODevice::ReadOnly));
    QVERIFY(Fichero.read(5) == "%PDF-");
    QVERIFY(!Grafico.Guarda(FCarpeta.filePath(QStringLiteral("no/existe.png"))));
}

void TPruebaGraficoSaldo::OtraDivisaEnElEje() {
    auto Extracto = Lee(QStringLiteral(SAMPLES_DIR "/dolares_cp850.n43"));
    QVERIFY(Extracto);
    TGraficoSaldo Grafico;
    Grafico.show();
    Grafico.Muestra(Extracto.get(), 0);
    const QList<QAbstractAxis*> Ejes = Grafico.vwSaldo->chart()->axes(Qt::Vertical);
    QCOMPARE(Ejes.size(), 1);
    QVERIFY2(Ejes.front()->titleText().contains(QStringLiteral("Dólares")),
             qPrintable(Ejes.front()->titleText()));
}

QTEST_MAIN(TPruebaGraficoSaldo)
#include "tst_grafico_saldo.moc"
