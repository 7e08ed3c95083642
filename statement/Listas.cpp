#include "Listas.h"

#include "Errores.h"

TListaMovtos::TListaMovtos(const QString& Nombre, TDestinoCarga* Destino,
                           std::unique_ptr<TLectorExtracto> Lector)
    : FLector(std::move(Lector)), FDestino(Destino), FNombre(Nombre) {
    FreeOnTerminate = true;
    Priority = QThread::NormalPriority;
}

TListaMovtos::~TListaMovtos() = default;

void TListaMovtos::Execute() {
    while (!Terminated()) {
        try {
            LeeFichero(FNombre);
        } catch (const TErrorLumbre& Error) {
            FError = {true, 0, {}, Error.Mensaje()};
            Terminate();
        } catch (const std::exception& Error) {
            FError = {true, 0, {}, QString::fromLocal8Bit(Error.what())};
            Terminate();
        }
    }
}

void TListaMovtos::EnviaCuenta(const TCabeceraCuenta& Cabecera) {
    Synchronize([this, &Cabecera] { MeterCuenta(Cabecera); });
}

// La fila va ya codificada: en el hilo principal solo se copian sus bytes. Este hilo
// espera a que la copia acabe, así que basta con pasarla por referencia (y la llamada
// cabe en la std::function sin pedir memoria).
void TListaMovtos::EnviaElemento(const TFilaCodificada& Fila) {
    Synchronize([this, &Fila] { MeterElemento(Fila); });
}

void TListaMovtos::EnviaStats(const TResumenExtracto& Resumen) {
    Synchronize([this, &Resumen] { MeterStats(Resumen); });
}

// Las entregas de un cargador abandonado no cambian nada.
void TListaMovtos::MeterCuenta(const TCabeceraCuenta& Cabecera) {
    if (!Terminated() && FDestino)
        FDestino->MeteCuenta(Cabecera);
}

void TListaMovtos::MeterElemento(const TFilaCodificada& Fila) {
    if (!Terminated() && FDestino)
        FDestino->MeteMovimiento(Fila);
}

void TListaMovtos::MeterStats(const TResumenExtracto& Resumen) {
    if (!Terminated() && FDestino)
        FDestino->MeteResumen(Resumen);
}

void TListaEur::LeeFichero(const QString& Nombre) {
    if (!FLector) {
        FLector = std::make_unique<TLectorExtracto>();
        if (!FLector->Abre(Nombre))
            throw EEntradaSalida(
                QStringLiteral("No se puede abrir el fichero \"%1\".").arg(Nombre));
    }
    TResumenExtracto Resumen;
    TSuceso Suceso;
    while (!Terminated() && (Suceso = FLector->Siguiente()) != TSuceso::Fin) {
        if (Suceso == TSuceso::Cuenta)
            EnviaCuenta(FLector->Cabecera());
        else if (Suceso == TSuceso::Movimiento) {
            FLector->CodificaMovimiento(FFila);
            EnviaElemento(FFila);
        } else
            Resumen.Cuentas.push_back(FLector->CuentaLeida());
    }
    if (Terminated())
        return;
    Resumen.Fin = FLector->FinLectura();
    FError = Resumen.Fin.Error;
    // También tras un error: las cuentas acabadas antes siguen enteras.
    EnviaStats(Resumen);
    Terminate();
}
