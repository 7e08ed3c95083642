#pragma once

#include "Codificacion.h"
#include "DatosExtracto.h"

#include <QString>

// Lo que una primera lectura rápida del fichero sabe de una cuenta antes de escribirla,
// para los formatos que ponen sus totales antes que sus movimientos.
struct TCuentaPrevia {
    TCuentaLeida Leida;   // cabecera y número de movimientos; totales y comprobación si Acabada
    bool Acabada = false; // falso: la lectura se detuvo dentro de ella
};

// Escribe un extracto en un formato a medida que se lee, en el orden del fichero, sin
// guardar sus movimientos. Quien lo usa llama a EmpiezaExtracto, luego por cada cuenta a
// EmpiezaCuenta, EscribeMovimiento por cada uno y AcabaCuenta, y al final a AcabaExtracto.
class TExportador {
public:
    virtual ~TExportador() = default;

    virtual void EmpiezaExtracto() {}
    // Previa: la misma cuenta según la primera lectura; nula si no la hubo.
    virtual void EmpiezaCuenta(const TCabeceraCuenta& Cabecera, const TCuentaPrevia* Previa) = 0;
    virtual void EscribeMovimiento(const TMovimiento& Movimiento) = 0;
    // Leida: la cuenta acabada y comprobada; nula si la lectura se detuvo dentro de ella.
    virtual void AcabaCuenta(const TCuentaLeida* Leida) = 0;
    // Codificacion: la que resultó al leer el fichero entero.
    virtual void AcabaExtracto(const TFinExtracto& Fin, TCodificacion Codificacion) = 0;

    // Vacío si todo se ha podido escribir; si no, qué falló, para el usuario.
    virtual QString Fallo() const = 0;
};
