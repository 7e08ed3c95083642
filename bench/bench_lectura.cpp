// Medidas de lectura: extractos generados de 100.000 y 1.000.000 de movimientos, con
// registros de conceptos y sin ellos, leídos por el cargador real con sus entregas al hilo
// principal, sin entregas, solo por el lector con tipo, y el listado. También el suelo de
// las entregas: un millón de entregas vacías, sin leer nada.
// Uso: bench_lectura [carpeta de trabajo]

#include "Conversiones.h"
#include "Extracto.h"
#include "GeneradorExtractos.h"
#include "Hilo.h"
#include "Medidas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

// Ejecuta Orden con la salida a /dev/null y espera a que acabe; su uso de recursos en Uso.
void EjecutaEsperando(char* const Orden[], rusage& Uso, int Salida = -1) {
    posix_spawn_file_actions_t Acciones;
    posix_spawn_file_actions_init(&Acciones);
    if (Salida >= 0)
        posix_spawn_file_actions_adddup2(&Acciones, Salida, 1);
    else
        posix_spawn_file_actions_addopen(&Acciones, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&Acciones, 2, "/dev/null", O_WRONLY, 0);
    pid_t Hijo = 0;
    if (posix_spawn(&Hijo, Orden[0], &Acciones, nullptr, Orden, environ) != 0)
        qFatal("no se puede ejecutar %s", Orden[0]);
    posix_spawn_file_actions_destroy(&Acciones);
    int Estado = 0;
    wait4(Hijo, &Estado, 0, &Uso);
}

// Con "--memoria-de PROGRAMA FICHERO", este proceso (pequeño, recién empezado) ejecuta
// PROGRAMA FICHERO y escribe su memoria residente máxima en bytes. Así no cuenta la de
// quien mide: un hijo lanzado desde un proceso grande hereda su memoria hasta el exec.
constexpr const char* MemoriaDe = "--memoria-de";

int InformaMemoriaDe(char* Programa, char* Fichero) {
    char* Orden[] = {Programa, Fichero, nullptr};
    rusage Uso{};
    EjecutaEsperando(Orden, Uso);
    std::printf("%lld\n", static_cast<long long>(Uso.ru_maxrss) * 1024);
    return 0;
}

// Ejecuta el listado del fichero con la salida a /dev/null; devuelve su memoria residente
// máxima en bytes.
qint64 EjecutaListado(const QString& Listado, const QString& Fichero) {
    QByteArray Yo = QFile::encodeName(QCoreApplication::applicationFilePath());
    QByteArray Opcion(MemoriaDe), Programa = QFile::encodeName(Listado),
                                  Argumento = QFile::encodeName(Fichero);
    char* Orden[] = {Yo.data(), Opcion.data(), Programa.data(), Argumento.data(), nullptr};
    int Tubo[2];
    if (pipe(Tubo) != 0)
        qFatal("sin tubería");
    rusage Uso{};
    EjecutaEsperando(Orden, Uso, Tubo[1]);
    ::close(Tubo[1]);
    char Texto[32] = {};
    const ssize_t Leidos = ::read(Tubo[0], Texto, sizeof Texto - 1);
    ::close(Tubo[0]);
    return Leidos > 0 ? std::atoll(Texto) : 0;
}

// Solo el lector con tipo: cada suceso, sin guardarlo.
void SoloLector(const QString& Fichero, qint64 Movimientos) {
    TLectorExtracto Lector;
    if (!Lector.Abre(Fichero))
        qFatal("no se puede abrir %s", qPrintable(Fichero));
    qint64 Leidos = 0;
    for (TSuceso Suceso; (Suceso = Lector.Siguiente()) != TSuceso::Fin;)
        Leidos += Suceso == TSuceso::Movimiento;
    if (Leidos != Movimientos)
        qFatal("faltan movimientos");
}

// Un hilo que solo hace entregas vacías: lo menos que cuestan, sin leer ni guardar nada.
class TEntregasVacias : public TThread {
public:
    explicit TEntregasVacias(qint64 Veces) : FVeces(Veces) {}

protected:
    void Execute() override {
        qint64 Hechas = 0;
        for (qint64 I = 0; I < FVeces; ++I)
            Synchronize([&Hechas] { ++Hechas; });
        if (Hechas != FVeces)
            qFatal("entregas perdidas");
    }

private:
    qint64 FVeces;
};

double MideEntregasVacias(qint64 Veces, int Pasadas) {
    return Mediana(Pasadas, [&] {
        TEntregasVacias Hilo(Veces);
        bool Acabado = false;
        Hilo.OnTerminate = [&Acabado](TThread*) { Acabado = true; };
        Hilo.Start();
        while (!Acabado)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });
}

void Mide(const QString& Fichero, qint64 Movimientos, int Veces) {
    std::printf("\n== %lld movimientos, %s (%.1f MB) ==\n", static_cast<long long>(Movimientos),
                Fichero.contains(QLatin1String("sin-conceptos")) ? "sin conceptos"
                                                                 : "con conceptos",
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
    Informa("solo el lector con tipo (sin modelo)",
            Mediana(Veces, [&] { SoloLector(Fichero, Movimientos); }), Base);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 4 && qstrcmp(argv[1], MemoriaDe) == 0)
        return InformaMemoriaDe(argv[2], argv[3]);
    QCoreApplication Aplicacion(argc, argv);
    LeeConfiguracionRegional();
    const QString Carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const int Veces = 3;
    const QString Listado =
        QDir(QCoreApplication::applicationDirPath()).filePath("lumbre43-listado");
    const struct {
        qint64 Movimientos;
        bool Conceptos;
    } Casos[] = {{100'000, true}, {1'000'000, true}, {1'000'000, false}};
    for (const auto& Caso : Casos) {
        const QString Fichero = ExtractoDeMedida(Carpeta, Caso.Movimientos, Caso.Conceptos);
        Mide(Fichero, Caso.Movimientos, Veces);
        const double Base = LineaBase(Fichero, Veces);
        qint64 Memoria = 0;
        const double T =
            Mediana(Veces, [&] { Memoria = std::max(Memoria, EjecutaListado(Listado, Fichero)); });
        Informa("lumbre43-listado a /dev/null", T, Base);
        std::printf("%-44s %9.1f MB de memoria residente máxima\n", "", Memoria / 1e6);
    }
    std::printf("\n== suelo de las entregas ==\n");
    const double Suelo = MideEntregasVacias(1'000'000, Veces);
    std::printf("%-44s %9.3f s  (%.0f entregas/s)\n", "1.000.000 entregas vacías", Suelo,
                1'000'000 / Suelo);
    return 0;
}
