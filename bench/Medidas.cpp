/*
 * Provides the reading baseline the benchmarks compare against, and process memory figures in
 * bytes taken from the Linux kernel.
 */
#include "Medidas.h"

#include <QFile>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

double LineaBase(const QString& Fichero, int Veces) {
    return Mediana(Veces, [&] {
        QFile F(Fichero);
        if (!F.open(QIODevice::ReadOnly))
            return;
        std::vector<char> Buffer(256 * 1024);
        qint64 Lineas = 0;
        for (;;) {
            const qint64 Leidos = F.read(Buffer.data(), Buffer.size());
            if (Leidos <= 0)
                break;
            const char* P = Buffer.data();
            const char* Fin = P + Leidos;
            // P moves past each newline found; at the end of the block memchr searches zero bytes
            // and returns null, ending the loop.
            while ((P = static_cast<const char*>(std::memchr(P, '\n', Fin - P)))) {
                ++Lineas;
                ++P;
            }
        }
        if (Lineas < 0)
            std::abort(); // que el compilador no se salte la cuenta
    });
}

qint64 MemoriaMaxima() {
    rusage Uso{};
    getrusage(RUSAGE_SELF, &Uso);
    // Linux gives ru_maxrss in kilobytes.
    return qint64(Uso.ru_maxrss) * 1024;
}

qint64 MemoriaActual() {
    QFile F("/proc/self/statm");
    if (!F.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> Campos = F.readAll().split(' ');
    // The second field of statm is the resident size in pages, hence the product.
    return Campos.size() > 1 ? Campos[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}
