/*
 * Holds the buffer's two slower operations: inserting in the middle and moving to a larger array.
 */
#include "BufferTexto.h"

#include <algorithm>

void TBufferTexto::Inserta(qsizetype Posicion, char16_t C) {
    // Goes first because it may replace the array. It also raises FTamano, hence the -1 below:
    // inserting at 1 in three characters moves two.
    Hueco(1);
    char16_t* Datos = FDatos.get();
    std::memmove(Datos + Posicion + 1, Datos + Posicion,
                 static_cast<size_t>(FTamano - 1 - Posicion) * sizeof(char16_t));
    Datos[Posicion] = C;
}

// Al menos el doble: añadir sigue costando lo mismo por carácter.
void TBufferTexto::Crece(qsizetype Falta) {
    const qsizetype Capacidad = std::max({FCapacidad * 2, FTamano + Falta, qsizetype(64)});
    auto Nuevos = std::make_unique_for_overwrite<char16_t[]>(static_cast<size_t>(Capacidad));
    if (FTamano > 0)
        std::memcpy(Nuevos.get(), FDatos.get(), static_cast<size_t>(FTamano) * sizeof(char16_t));
    FDatos = std::move(Nuevos);
    FCapacidad = Capacidad;
}
