#include "RecorridoExportacion.h"

#include "LecturaAdelantada.h"
#include "TextosExportacion.h"

TPrimeraLectura LeePrimeraLectura(TLectorExtracto& Lector) {
    TPrimeraLectura Lectura;
    for (TSuceso Suceso; (Suceso = Lector.Siguiente()) != TSuceso::Fin;) {
        if (Suceso == TSuceso::Cuenta)
            Lectura.Cuentas.push_back({TCuentaLeida{Lector.Cabecera(), {}, {}, 0, 0, {}}, false});
        else if (Suceso == TSuceso::Movimiento)
            ++Lectura.Cuentas.back().Leida.NumMovimientos;
        else
            Lectura.Cuentas.back() = {Lector.CuentaLeida(), true};
    }
    Lectura.Fin = Lector.FinLectura();
    return Lectura;
}

namespace {

bool MismosTotales(const std::optional<TTotalesCuenta>& A, const std::optional<TTotalesCuenta>& B) {
    if (!A || !B)
        return !A && !B;
    return A->ApuntesDebe == B->ApuntesDebe && A->TotalDebe == B->TotalDebe &&
           A->ApuntesHaber == B->ApuntesHaber && A->TotalHaber == B->TotalHaber &&
           A->SaldoFinal == B->SaldoFinal;
}

// Las cifras de la cuenta son las mismas en las dos lecturas: movimientos, sumas del debe
// y del haber, saldos y totales del registro 33. Un formato que pone delante las de la
// primera no debe contradecirse con lo que escribe de la segunda.
bool MismasCifras(const TCuentaLeida& Previa, const TCuentaLeida& Leida) {
    const TSumasCuenta& A = Previa.Sumas;
    const TSumasCuenta& B = Leida.Sumas;
    return Previa.NumMovimientos == Leida.NumMovimientos && A.ApuntesDebe == B.ApuntesDebe &&
           A.TotalDebe == B.TotalDebe && A.ApuntesHaber == B.ApuntesHaber &&
           A.TotalHaber == B.TotalHaber &&
           Previa.Cabecera.SaldoInicial == Leida.Cabecera.SaldoInicial &&
           MismosTotales(Previa.Totales, Leida.Totales) &&
           SaldoFinalCuenta(Previa) == SaldoFinalCuenta(Leida);
}

// Lleva cada suceso al exportador mientras lo leído coincida con la primera lectura; en
// cuanto difiere no le lleva nada más, tampoco el final: un formato que se escribe
// directamente en su destino (OFX en la salida estándar) queda sin cerrar, y ningún
// programa lo toma por un extracto entero.
class TEnvio {
public:
    TEnvio(TExportador& Exportador, const TPrimeraLectura* Previa)
        : FExportador(Exportador), FPrevia(Previa) {}

    void EmpiezaCuenta(const TCabeceraCuenta& Cabecera) {
        const TCuentaPrevia* Previa = nullptr;
        if (FPrevia) {
            const size_t Indice = FCuentas;
            Previa = Indice < FPrevia->Cuentas.size() ? &FPrevia->Cuentas[Indice] : nullptr;
            FResultado.CoincideConPrevia = FResultado.CoincideConPrevia && Previa;
        }
        ++FCuentas;
        FAbierta = true;
        if (FResultado.CoincideConPrevia)
            FExportador.EmpiezaCuenta(Cabecera, Previa);
    }
    void EscribeMovimiento(const TMovimiento& Movimiento) {
        if (FResultado.CoincideConPrevia)
            FExportador.EscribeMovimiento(Movimiento);
    }
    void AcabaCuenta(const TCuentaLeida* Leida) {
        if (FPrevia && Leida && FCuentas <= FPrevia->Cuentas.size()) {
            const TCuentaPrevia& Previa = FPrevia->Cuentas[FCuentas - 1];
            FResultado.CoincideConPrevia = FResultado.CoincideConPrevia && Previa.Acabada &&
                                           MismasCifras(Previa.Leida, *Leida);
        }
        if (Leida)
            FResultado.Diferencias << Leida->Diferencias;
        FAbierta = false;
        if (FResultado.CoincideConPrevia)
            FExportador.AcabaCuenta(Leida);
    }
    TEnvioExtracto Acaba(const TFinExtracto& Fin, TCodificacion Codificacion) {
        if (FAbierta)
            AcabaCuenta(nullptr);
        if (FPrevia)
            FResultado.CoincideConPrevia = FResultado.CoincideConPrevia &&
                                           FCuentas == FPrevia->Cuentas.size() &&
                                           Fin.Error.Hay == FPrevia->Fin.Error.Hay &&
                                           Fin.Error.Linea == FPrevia->Fin.Error.Linea;
        if (FResultado.CoincideConPrevia)
            FExportador.AcabaExtracto(Fin, Codificacion);
        FResultado.Diferencias << Fin.Diferencias;
        return FResultado;
    }

private:
    TExportador& FExportador;
    const TPrimeraLectura* FPrevia;
    size_t FCuentas = 0;
    bool FAbierta = false;
    TEnvioExtracto FResultado;
};

} // namespace

// El fichero se lee en otro hilo mientras el exportador escribe.
TEnvioExtracto EnviaExtracto(TLectorExtracto& LectorFichero, TExportador& Exportador,
                             const TPrimeraLectura* Previa) {
    TLecturaAdelantada Lector(LectorFichero);
    TEnvio Envio(Exportador, Previa);
    Exportador.EmpiezaExtracto();
    Envio.EmpiezaCuenta(Lector.Cabecera());
    for (TSuceso Suceso; (Suceso = Lector.Siguiente()) != TSuceso::Fin;) {
        if (Suceso == TSuceso::Cuenta)
            Envio.EmpiezaCuenta(Lector.Cabecera());
        else if (Suceso == TSuceso::Movimiento)
            Envio.EscribeMovimiento(Lector.Movimiento());
        else
            Envio.AcabaCuenta(&Lector.CuentaLeida());
    }
    return Envio.Acaba(LectorFichero.FinLectura(), LectorFichero.CodificacionLeida());
}
