#pragma once

#include "Extracto.h"

#include <memory>

// El extracto leído entero, sin hilo aparte; nulo si no se pudo leer.
inline std::unique_ptr<TExtracto> LeeExtractoEntero(const QString& Fichero) {
    auto Extracto = std::make_unique<TExtracto>(Fichero);
    if (!Extracto->LeeCabecera() || !Extracto->CargaEnEsteHilo())
        return nullptr;
    return Extracto;
}
