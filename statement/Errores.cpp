/*
 * Stores an error's text as QString and as UTF-8 bytes.
 */
#include "Errores.h"

// FMensajeUtf8 converts the member, because the parameter has already been moved from.
TErrorLumbre::TErrorLumbre(QString Mensaje)
    : FMensaje(std::move(Mensaje)), FMensajeUtf8(FMensaje.toUtf8()) {}
