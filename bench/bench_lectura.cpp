// Medidas de lectura: extractos generados de 100.000 y 1.000.000 de movimientos leídos
// por el cargador real con sus entregas al hilo principal, sin entregas, y el listado.
// Uso: bench_lectura [carpeta de trabajo]

#include "Conversiones.h"
#include "Extracto.h"
#include "GeneradorExtractos.h"
#include "Medidas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

// Carga con hilo propio y entregas por fila; vuelve cuando llega OnTerminate.
void CargaConEntregas(TExtracto& Extracto) {
    if (!Extracto.LeeCabecera())
        qFatal("no es un extracto");
    TListaEur* Cargador = Extracto.Carga();
    bool Acabado = false;
    Cargador->OnTerminate = [&Acabado](TThread*) { Acabado = true; };
    Cargador->Start();
    while (!Acabado)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// La misma lectura y conversión en este hilo: cada entrega es una llamada directa.
void CargaSinEntregas(TExtracto& Extracto) {
    if (!Extracto.LeeCabecera())
        qFatal("no es un extracto");
    Extracto.CargaEnEsteHilo();
}

void Mide(const QString& Fichero, qint64 Movimientos, int Veces) {
    std::printf("\n== %lld movimientos (%.1f MB) ==\n", static_cast<long long>(Movimientos),
                QFileInfo(Fichero).size() / 1e6);
    const double Base = LineaBase(Fichero, Veces);
    Informa("línea base: leer bytes y partir líneas", Base, Base);
    const double Con = Mediana(Veces, [&] {
        TExtracto Extracto(Fichero);
        CargaConEntregas(Extracto);
        if (Extracto.NumMovimientos() != Movimientos)
            qFatal("faltan filas");
    });
    Informa("cargador con entregas por fila", Con, Base);
    std::printf("%-44s %9.0f filas/s\n", "", Movimientos / Con);
    const double Sin = Mediana(Veces, [&] {
        TExtracto Extracto(Fichero);
        CargaSinEntregas(Extracto);
    });
    Informa("lectura y conversión sin entregas", Sin, Base);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication Aplicacion(argc, argv);
    LeeConfiguracionRegional();
    const QString Carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const int Veces = 3;
    for (qint64 Movimientos : {100'000LL, 1'000'000LL}) {
        const QString Fichero =
            QDir(Carpeta).filePath(QStringLiteral("lumbre43-%1.n43").arg(Movimientos));
        if (!QFileInfo::exists(Fichero))
            EscribeExtracto(Fichero, {Movimientos, 99'999, 43});
        Mide(Fichero, Movimientos, Veces);
        if (Movimientos == 1'000'000) {
            const QString Listado =
                QDir(QCoreApplication::applicationDirPath()).filePath("lumbre43-listado");
            const double Base = LineaBase(Fichero, Veces);
            const double T = Mediana(Veces, [&] {
                QProcess Proceso;
                Proceso.setStandardOutputFile(QProcess::nullDevice());
                Proceso.start(Listado, {Fichero});
                Proceso.waitForFinished(-1);
            });
            Informa("lumbre43-listado a /dev/null", T, Base);
        }
    }
    return 0;
}
