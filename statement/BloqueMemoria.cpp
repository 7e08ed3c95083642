/*
 * Obtains and releases raw memory by one of two routes, chosen by size alone: exactly TamanoGrande
 * bytes come from mmap, other sizes from malloc. FTamano later selects munmap or free, so pointer
 * and size must travel together, and a move takes both.
 */
#include "BloqueMemoria.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace {

// TamanoGrande bytes alineados a TamanoGrande: se pide el doble y se devuelve lo que sobra
// a los lados.
char* MapeaAlineado() {
    constexpr size_t Tamano = TBloqueMemoria::TamanoGrande;
    void* Mapa =
        ::mmap(nullptr, 2 * Tamano, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Mapa == MAP_FAILED)
        throw std::bad_alloc();
    auto* Inicio = static_cast<char*>(Mapa);
    const auto Direccion = reinterpret_cast<std::uintptr_t>(Inicio);
    // The outer modulo turns a full Tamano into 0 when the address is already aligned. An address
    // 0x1FF000 past a boundary gives 0x1000.
    const size_t Antes = (Tamano - Direccion % Tamano) % Tamano;
    // The head can be empty, and munmap rejects a zero length; the tail cannot, since Antes is
    // below Tamano.
    if (Antes > 0)
        ::munmap(Inicio, Antes);
    ::munmap(Inicio + Antes + Tamano, Tamano - Antes);
#ifdef MADV_HUGEPAGE
    ::madvise(Inicio + Antes, Tamano, MADV_HUGEPAGE); // si no se puede, páginas normales
#endif
    return Inicio + Antes;
}

} // namespace

TBloqueMemoria::TBloqueMemoria(qsizetype Tamano) : FTamano(Tamano) {
    if (Tamano == TamanoGrande) {
        FDatos = MapeaAlineado();
        return;
    }
    FDatos = static_cast<char*>(std::malloc(static_cast<size_t>(Tamano)));
    if (!FDatos)
        throw std::bad_alloc();
}

TBloqueMemoria::~TBloqueMemoria() {
    Libera();
}

TBloqueMemoria::TBloqueMemoria(TBloqueMemoria&& Otro) noexcept
    : FDatos(std::exchange(Otro.FDatos, nullptr)), FTamano(std::exchange(Otro.FTamano, 0)) {}

TBloqueMemoria& TBloqueMemoria::operator=(TBloqueMemoria&& Otro) noexcept {
    // Without this test a self-move would free the block it has to keep.
    if (this != &Otro) {
        Libera();
        FDatos = std::exchange(Otro.FDatos, nullptr);
        FTamano = std::exchange(Otro.FTamano, 0);
    }
    return *this;
}

void TBloqueMemoria::SueltaDesde(qsizetype Usado) {
    if (FTamano != TamanoGrande)
        return;
    constexpr qsizetype Pagina = 4096;
    // Rounds up to spare the page with the last used byte: 4097 gives 8192.
    const qsizetype Desde = (Usado + Pagina - 1) / Pagina * Pagina;
    if (Desde < FTamano)
        ::madvise(FDatos + Desde, static_cast<size_t>(FTamano - Desde), MADV_DONTNEED);
}

void TBloqueMemoria::Libera() {
    if (!FDatos)
        return;
    if (FTamano == TamanoGrande)
        ::munmap(FDatos, static_cast<size_t>(FTamano));
    else
        std::free(FDatos);
    FDatos = nullptr;
}
