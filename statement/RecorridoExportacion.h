#pragma once

#include "Exportador.h"
#include "LectorExtracto.h"

#include <vector>

// Una primera lectura del fichero entero que solo guarda sus cuentas (cabecera, número de
// movimientos, totales y comprobación) y el final: lo que necesitan saber antes de escribir
// los formatos que ponen los totales delante o que no se escriben de una lectura detenida.
struct TPrimeraLectura {
    std::vector<TCuentaPrevia> Cuentas;
    TFinExtracto Fin;
};

TPrimeraLectura LeePrimeraLectura(TLectorExtracto& Lector);

struct TEnvioExtracto {
    // Falso: el fichero cambió desde la primera lectura (otras cuentas, otros movimientos u
    // otras cifras de alguna).
    bool CoincideConPrevia = true;
    QStringList Diferencias; // las de todas las cuentas y las del fichero
};

// Lleva al exportador lo que da el lector, que acaba de dar su primera cuenta, hasta el
// final del fichero, sin guardar los movimientos. Con Previa, cada cuenta va con la suya;
// si lo leído deja de coincidir con ella, el exportador no recibe nada más (ni el final:
// lo que haya escrito queda sin cerrar).
TEnvioExtracto EnviaExtracto(TLectorExtracto& Lector, TExportador& Exportador,
                             const TPrimeraLectura* Previa = nullptr);
