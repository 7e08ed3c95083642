/*
 * Keeps one temporary file open for the object's lifetime and rewrites it in place, so its name
 * stays the same between inputs; failing to create or write it aborts the process.
 */
#include "FicheroTemporal.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

TFicheroTemporal::TFicheroTemporal() {
    QByteArray Plantilla = QFile::encodeName(QDir::tempPath() + "/lumbre43-fuzz-XXXXXX.n43");
    // The 4 is the length of ".n43", the suffix mkstemps keeps while filling in the X's.
    FDescriptor = ::mkstemps(Plantilla.data(), 4);
    if (FDescriptor < 0) {
        std::perror("mkstemps");
        std::abort();
    }
    FNombre = QFile::decodeName(Plantilla);
}

TFicheroTemporal::~TFicheroTemporal() {
    ::close(FDescriptor);
    ::unlink(QFile::encodeName(FNombre).constData());
}

void TFicheroTemporal::Escribe(const uint8_t* Datos, size_t Tamano) {
    // Without this, a shorter input would keep the previous one's tail.
    if (::ftruncate(FDescriptor, 0) != 0) {
        std::perror("ftruncate");
        std::abort();
    }
    size_t Escritos = 0;
    while (Escritos < Tamano) {
        const ssize_t N = ::pwrite(FDescriptor, Datos + Escritos, Tamano - Escritos,
                                   static_cast<off_t>(Escritos));
        if (N <= 0) {
            std::perror("pwrite");
            std::abort();
        }
        Escritos += static_cast<size_t>(N);
    }
}
