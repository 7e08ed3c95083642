// Medidas de la exportación: un extracto generado de 1.000.000 de movimientos con conceptos
// (registros 23) y equivalencias (24) exportado por lumbre43-exporta a cada formato; de
// cada uno, el tiempo y la memoria máxima del proceso, al lado de la línea base (leer los
// bytes del fichero y partir sus líneas) y de un proceso que solo lee el extracto.
// Uso: bench_exportacion [carpeta de trabajo]

#include "GeneradorExtractos.h"
#include "LectorExtracto.h"
#include "Medidas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

const char* const SoloLectura = "--solo-lectura";

struct TMedidaProceso {
    double Segundos = 0;
    qint64 MemoriaMaxima = 0; // bytes
};

// Ejecuta el programa y espera a que acabe: su tiempo y su memoria residente máxima.
TMedidaProceso EjecutaMidiendo(const QStringList& Orden) {
    std::vector<QByteArray> Argumentos;
    for (const QString& A : Orden)
        Argumentos.push_back(QFile::encodeName(A));
    std::vector<char*> Punteros;
    for (QByteArray& A : Argumentos)
        Punteros.push_back(A.data());
    Punteros.push_back(nullptr);
    QElapsedTimer Reloj;
    Reloj.start();
    // Sus avisos no van entre las medidas.
    posix_spawn_file_actions_t Acciones;
    posix_spawn_file_actions_init(&Acciones);
    posix_spawn_file_actions_addopen(&Acciones, 2, "/dev/null", O_WRONLY, 0);
    pid_t Hijo = 0;
    const int Fallo = posix_spawn(&Hijo, Punteros[0], &Acciones, nullptr, Punteros.data(), environ);
    posix_spawn_file_actions_destroy(&Acciones);
    if (Fallo != 0)
        qFatal("no se puede ejecutar %s", Punteros[0]);
    int Estado = 0;
    rusage Uso{};
    wait4(Hijo, &Estado, 0, &Uso);
    TMedidaProceso Medida{Reloj.nsecsElapsed() / 1e9, qint64(Uso.ru_maxrss) * 1024};
    if (!WIFEXITED(Estado) || WEXITSTATUS(Estado) != 0)
        qFatal("%s acabó con estado %d", Punteros[0], Estado);
    return Medida;
}

// Mediana del tiempo y la mayor de las memorias de Veces ejecuciones.
TMedidaProceso MideVeces(int Veces, const QStringList& Orden) {
    TMedidaProceso Peor;
    const double Segundos = Mediana(Veces, [&] {
        Peor.MemoriaMaxima = std::max(Peor.MemoriaMaxima, EjecutaMidiendo(Orden).MemoriaMaxima);
    });
    Peor.Segundos = Segundos;
    return Peor;
}

// Lo que hace el hijo de --solo-lectura: leer el extracto entero sin guardar nada.
int LeeSolo(const QString& Fichero) {
    TLectorExtracto Lector;
    if (!Lector.Abre(Fichero))
        return 2;
    qint64 Movimientos = 0;
    for (TSuceso Suceso; (Suceso = Lector.Siguiente()) != TSuceso::Fin;)
        Movimientos += Suceso == TSuceso::Movimiento;
    return Movimientos > 0 ? 0 : 3;
}

double Megas(qint64 Bytes) {
    return Bytes / 1e6;
}

void InformaMemoria(const TMedidaProceso& Medida, const TMedidaProceso& Lectura,
                    double LimiteSegundos) {
    std::printf("%-44s %9.1f MB (%+.1f MB sobre la lectura sola); límites %.0f s y +50 MB\n", "",
                Megas(Medida.MemoriaMaxima), Megas(Medida.MemoriaMaxima - Lectura.MemoriaMaxima),
                LimiteSegundos);
}

void Mide(const QString& Fichero, const QString& Carpeta) {
    const QString Aqui = QCoreApplication::applicationDirPath();
    const QString Exporta = QDir(Aqui).filePath("lumbre43-exporta");
    const int Veces = 3;
    std::printf("\n== 1000000 movimientos con conceptos y equivalencias (%.1f MB) ==\n",
                QFileInfo(Fichero).size() / 1e6);
    const double Base = LineaBase(Fichero, Veces);
    Informa("línea base: leer bytes y partir líneas", Base, Base);
    const TMedidaProceso Lectura = MideVeces(Veces, {QCoreApplication::applicationFilePath(),
                                                     QString::fromLatin1(SoloLectura), Fichero});
    Informa("solo leer el extracto (otro proceso)", Lectura.Segundos, Base);
    std::printf("%-44s %9.1f MB\n", "", Megas(Lectura.MemoriaMaxima));
    const struct {
        const char* Formato;
        double Limite;
        int Veces;
    } Formatos[] = {{"csv", 2, Veces},
                    {"json", 2, Veces},
                    {"ofx", 3, Veces},
                    {"ofx1", 3, Veces},
                    {"xlsx", 20, 1}};
    for (const auto& F : Formatos) {
        const QString Destino = QDir(Carpeta).filePath(
            QStringLiteral("lumbre43-exportado.%1").arg(QLatin1String(F.Formato)));
        const TMedidaProceso Medida =
            MideVeces(F.Veces, {Exporta, "--formato", QLatin1String(F.Formato), Fichero, Destino});
        Informa(qPrintable(QStringLiteral("lumbre43-exporta --formato %1").arg(F.Formato)),
                Medida.Segundos, Base);
        InformaMemoria(Medida, Lectura, F.Limite);
        QFile::remove(Destino);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication Aplicacion(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], SoloLectura) == 0)
        return LeeSolo(QFile::decodeName(argv[2]));
    const QString Carpeta = argc > 1 ? QFile::decodeName(argv[1]) : QDir::tempPath();
    const QString Fichero = QDir(Carpeta).filePath("lumbre43-1000000-equivalencias.n43");
    if (!QFileInfo::exists(Fichero))
        EscribeExtracto(Fichero, {1'000'000, 99'999, 43, true});
    Mide(Fichero, Carpeta);
    return 0;
}
