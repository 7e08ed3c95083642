// Medidas del gráfico del saldo de una cuenta de 1.000.000 de movimientos: la serie leída
// del modelo (con la lista en el orden del fichero y ordenada), su reducción a columnas de
// píxel (también con fechas que van y vuelven), las sumas de cada mes y del clic al gráfico
// dibujado. Línea base: recorrer los importes de todas las filas del modelo.
// Uso: QT_QPA_PLATFORM=offscreen bench_grafico [movimientos]

#include "Conversiones.h"
#include "DatosExtracto.h"
#include "GraficoSaldo.h"
#include "Medidas.h"
#include "ModeloMovimientos.h"
#include "Ordenacion.h"
#include "SeguidorSaldo.h"

#include <QApplication>
#include <QChartView>
#include <random>

namespace {

// Una cuenta de varios años con unos 300 movimientos por día, importes al azar.
void LlenaCuenta(TModeloMovimientos& Modelo, qint64 Movimientos) {
    std::mt19937 Azar(43);
    QDate Fecha(2016, 1, 4);
    TMovimiento M;
    M.ConceptoComun = QStringLiteral("02");
    M.ConceptoPropio = QStringLiteral("123");
    M.Oficina = QStringLiteral("0418");
    for (qint64 I = 0; I < Movimientos; ++I) {
        if (I % 300 == 299)
            Fecha = Fecha.addDays(1);
        M.Posicion = static_cast<int>(I + 1);
        M.FechaOperacion = {Fecha, Fecha.toString(QStringLiteral("yyMMdd"))};
        M.FechaValor = M.FechaOperacion;
        M.Debe = Azar() % 2 == 0;
        M.Centimos = 1 + Azar() % 999'999;
        M.Referencia2 = QStringLiteral("REF%1").arg(I);
        Modelo.AnadeFila(M);
    }
}

qint64 SumaImportes(const TModeloMovimientos& Modelo) {
    qint64 Suma = 0;
    for (int Fila = 0; Fila < Modelo.NumFilas(); ++Fila)
        Suma += Modelo.EsDebe(Fila) ? -Modelo.Centimos(Fila) : Modelo.Centimos(Fila);
    return Suma;
}

double MideSerie(const TCabeceraCuenta& Cabecera, TModeloMovimientos& Modelo) {
    return Mediana(3, [&] {
        TSeguidorSaldo Seguidor(Cabecera, &Modelo);
        Seguidor.LeeFilasNuevas();
    });
}

// Del clic (un gráfico nuevo que lee toda la cuenta) a los dos gráficos pintados.
double MidePrimerDibujo(const TCabeceraCuenta& Cabecera, TModeloMovimientos& Modelo) {
    return Mediana(3, [&] {
        TGraficoSaldo Grafico;
        Grafico.resize(1100, 700);
        Grafico.show();
        Grafico.MuestraModelo(Cabecera, &Modelo);
        Grafico.vwSaldo->viewport()->repaint();
        Grafico.vwMeses->viewport()->repaint();
    });
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication Aplicacion(argc, argv);
    LeeConfiguracionRegional();
    const qint64 Movimientos = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1'000'000;
    TModeloMovimientos Modelo;
    LlenaCuenta(Modelo, Movimientos);
    TCabeceraCuenta Cabecera;
    Cabecera.FechaInicial.Valor = QDate(2016, 1, 1);
    Cabecera.SaldoInicial = 1'234'567;

    std::printf("== gráfico del saldo de una cuenta de %lld movimientos ==\n",
                static_cast<long long>(Movimientos));
    qint64 Suma = 0;
    const double Base = Mediana(3, [&] { Suma += SumaImportes(Modelo); });
    Informa("línea base: recorrer los importes", Base, Base);
    Informa("serie del saldo (orden del fichero)", MideSerie(Cabecera, Modelo), Base);
    TSeguidorSaldo Seguidor(Cabecera, &Modelo);
    Seguidor.LeeFilasNuevas();
    const TSerieSaldo& Serie = Seguidor.Serie();
    if (Serie.SaldoFinal() != 1'234'567 + Suma / 3)
        qFatal("el saldo final no cuadra");
    size_t Puntos = 0;
    Informa("reducción a 1000 columnas de píxel",
            Mediana(3, [&] { Puntos = Serie.Reducida(TGraficoSaldo::Columnas).size(); }), Base);
    // Con la fecha de operación de cero a tres días antes, como en un fichero ordenado por
    // fecha valor con pagos de tarjeta.
    std::vector<TPuntoSaldo> VanYVuelven = Serie.Puntos();
    std::mt19937 Azar(7);
    for (TPuntoSaldo& Punto : VanYVuelven)
        Punto.Dia -= static_cast<qint32>(Azar() % 4);
    size_t PuntosVanYVuelven = 0;
    const auto ReduceVanYVuelven = [&] {
        PuntosVanYVuelven = TReduccionSerie::Reduce(VanYVuelven, TGraficoSaldo::Columnas).size();
    };
    Informa("reducción, fechas que van y vuelven", Mediana(3, ReduceVanYVuelven), Base);
    size_t Meses = 0;
    Informa("debe y haber de cada mes", Mediana(3, [&] { Meses = Serie.Meses().size(); }), Base);
    Informa("del clic al gráfico pintado", MidePrimerDibujo(Cabecera, Modelo), Base);
    OrdenaLista(Modelo, ColImporteDebe, 0);
    Informa("serie del saldo (lista ordenada)", MideSerie(Cabecera, Modelo), Base);
    std::printf("%-44s %9zu\n", "puntos dibujados", Puntos);
    std::printf("%-44s %9zu\n", "puntos dibujados, fechas que van y vuelven", PuntosVanYVuelven);
    std::printf("%-44s %9zu\n", "meses", Meses);
    return 0;
}
