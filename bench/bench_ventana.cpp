// Medidas de la ventana real abriendo extractos de 1.000.000 de movimientos, sin registros
// de conceptos y con ellos: cabecera a la vista, primera pantalla de filas, fin de la
// carga, el mayor tiempo sin atender eventos y la memoria por movimiento.
// La ventana se abre maximizada: en la pantalla de 800 x 800 que la plataforma offscreen da
// por omisión, o en la que diga QT_QPA_PLATFORM=offscreen:configfile=FICHERO.json.
// Uso: QT_QPA_PLATFORM=offscreen bench_ventana [carpeta de trabajo] [movimientos]

#include "Aplicacion.h"
#include "Conversiones.h"
#include "Datos.h"
#include "Extracto.h"
#include "GeneradorExtractos.h"
#include "Medidas.h"
#include "ModeloMovimientos.h"
#include "Principal.h"
#include "Tipos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTimer>

namespace {

struct TTiempos {
    double Cabecera = 0, PrimeraPantalla = 0, FinCarga = 0, MayorHueco = 0;
    qint64 MemoriaPorMovimiento = 0;
    QSize Ventana;
};

TTiempos MideApertura(const QString& Fichero, qint64 Movimientos) {
    TfrmPrincipal Ventana;
    Ventana.show();
    QCoreApplication::processEvents();
    const qint64 MemoriaVacia = MemoriaActual();
    const int Pantalla = Ventana.lvEuros->viewport()->height() /
                         Ventana.lvEuros->verticalHeader()->defaultSectionSize();

    TTiempos T;
    T.Ventana = Ventana.size();
    QElapsedTimer Reloj;
    Reloj.start();
    // Cada vuelta del bucle de eventos dispara este temporizador: el hueco mayor entre
    // dos disparos es lo que la ventana tarda como mucho en responder.
    QTimer Latido;
    qint64 UltimoLatido = 0;
    qint64 MayorHueco = 0;
    QObject::connect(&Latido, &QTimer::timeout, [&] {
        const qint64 Ahora = Reloj.nsecsElapsed();
        MayorHueco = std::max(MayorHueco, Ahora - UltimoLatido);
        UltimoLatido = Ahora;
    });
    Ventana.AbreLineaOrdenes({QStringLiteral("lumbre43"), Fichero});
    T.Cabecera = Reloj.nsecsElapsed() / 1e9;
    if (Ventana.statFechaIni->text().isEmpty())
        qFatal("sin cabecera");
    UltimoLatido = Reloj.nsecsElapsed();
    Latido.start(0);
    while (Ventana.Modelo()->rowCount() < Pantalla)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Ventana.lvEuros->viewport()->repaint();
    T.PrimeraPantalla = Reloj.nsecsElapsed() / 1e9;
    while (Ventana.CargasSinTerminar() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    T.FinCarga = Reloj.nsecsElapsed() / 1e9;
    Latido.stop();
    T.MayorHueco = MayorHueco / 1e9;
    if (Ventana.Extracto()->NumMovimientos() != Movimientos)
        qFatal("faltan filas");
    T.MemoriaPorMovimiento = (MemoriaActual() - MemoriaVacia) / Movimientos;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return T;
}

// Abre el extracto tres veces en la ventana e imprime las medianas.
void MideFichero(const QString& Fichero, qint64 Movimientos, const char* Clase) {
    std::printf("\n== ventana abriendo %lld movimientos %s (%.1f MB) ==\n",
                static_cast<long long>(Movimientos), Clase, QFileInfo(Fichero).size() / 1e6);
    const double Base = LineaBase(Fichero, 3);
    Informa("línea base: leer bytes y partir líneas", Base, Base);
    std::vector<TTiempos> Pasadas;
    for (int I = 0; I < 3; ++I)
        Pasadas.push_back(MideApertura(Fichero, Movimientos));
    auto MedianaDe = [&Pasadas](auto Campo) {
        std::vector<double> Valores;
        for (const TTiempos& P : Pasadas)
            Valores.push_back(static_cast<double>(P.*Campo));
        std::sort(Valores.begin(), Valores.end());
        return Valores[Valores.size() / 2];
    };
    std::printf("%-44s %4d x %d\n", "ventana", Pasadas.front().Ventana.width(),
                Pasadas.front().Ventana.height());
    std::printf("%-44s %9.1f ms\n", "cabecera a la vista", MedianaDe(&TTiempos::Cabecera) * 1e3);
    std::printf("%-44s %9.1f ms\n", "primera pantalla de filas",
                MedianaDe(&TTiempos::PrimeraPantalla) * 1e3);
    Informa("todas las filas (FinCarga)", MedianaDe(&TTiempos::FinCarga), Base);
    std::printf("%-44s %9.1f ms\n", "mayor tiempo sin atender eventos",
                MedianaDe(&TTiempos::MayorHueco) * 1e3);
    // Solo la primera pasada: después la memoria liberada se reutiliza y no se ve.
    std::printf("%-44s %9lld bytes (primera pasada)\n", "memoria residente por movimiento",
                static_cast<long long>(Pasadas.front().MemoriaPorMovimiento));
    std::printf("%-44s %9.1f MB\n", "memoria residente máxima", MemoriaMaxima() / 1e6);
}

} // namespace

int main(int argc, char* argv[]) {
    TAplicacion Aplicacion(argc, argv);
    LeeConfiguracionRegional();
    FijaRutaAplicacion();
    TdmDatos Datos;
    const QString Carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const qint64 Movimientos = argc > 2 ? QByteArray(argv[2]).toLongLong() : 1'000'000;
    for (const bool Conceptos : {false, true}) {
        const QString Fichero = ExtractoDeMedida(Carpeta, Movimientos, Conceptos);
        MideFichero(Fichero, Movimientos, Conceptos ? "con conceptos" : "sin conceptos");
    }
    return 0;
}
