/*
 * Moves events from a reader to its consumer through a ring of batches shared by two threads. The
 * consumer fills the first batch itself; if that one doesn't reach Fin, a thread takes over the
 * reader and fills the rest. The counters, the stop flag and the exception are shared under
 * FCerrojo, while a batch's contents are used without it: between publication and release only the
 * consumer touches them.
 */
#include "LecturaAdelantada.h"

TLecturaAdelantada::TLecturaAdelantada(TLectorExtracto& Lector)
    : FLector(Lector), FCabeceraInicial(Lector.Cabecera()), FCabecera(&FCabeceraInicial) {}

TLecturaAdelantada::~TLecturaAdelantada() {
    if (!FHilo.joinable())
        return;
    {
        std::lock_guard Cerrojo(FCerrojo);
        // Set under the lock so that the thread can't miss the notice between testing its
        // condition and going to sleep. If it is filling a batch, it finishes that one before it
        // sees the flag.
        FParar = true;
    }
    FCambio.notify_all();
    FHilo.join();
}

TSuceso TLecturaAdelantada::Siguiente() {
    if (FAcabada)
        return TSuceso::Fin;
    // A used-up batch is released here and not with its last event, because the caller may still
    // hold references into it.
    while (!FTanda || FSuceso == FTanda->Sucesos.size())
        TomaTanda();
    const TSuceso Suceso = FTanda->Sucesos[FSuceso++];
    switch (Suceso) {
    case TSuceso::Cuenta:
        FCabecera = &FTanda->Cabeceras[FCabeceraTanda++];
        break;
    case TSuceso::Movimiento:
        FMovimiento = &FTanda->Movimientos[FMovimientoTanda++];
        break;
    case TSuceso::FinCuenta:
        FCuenta = &FTanda->Cuentas[FCuentaTanda++];
        break;
    case TSuceso::Fin:
        FAcabada = true;
        break;
    }
    return Suceso;
}

// Suelta la tanda dada y espera la siguiente.
void TLecturaAdelantada::TomaTanda() {
    if (!FTanda)
        return LeePrimeraTanda();
    std::unique_lock Cerrojo(FCerrojo);
    if (FTanda) {
        ++FSoltadas;
        FCambio.notify_all();
    }
    FCambio.wait(Cerrojo, [this] { return FTomadas < FPublicadas || FExcepcion; });
    // Equal counters mean that the exception ended the wait. Batches published before the failure
    // are therefore delivered first.
    if (FTomadas == FPublicadas)
        std::rethrow_exception(FExcepcion);
    FTanda = &FTandas[FTomadas++ % NumTandas];
    FSuceso = FMovimientoTanda = FCabeceraTanda = FCuentaTanda = 0;
}

// La primera tanda se lee aquí mismo: un extracto que cabe en ella no necesita otro hilo.
void TLecturaAdelantada::LeePrimeraTanda() {
    FTanda = &FTandas[0];
    LlenaTanda(*FTanda);
    // No lock is needed, as the thread doesn't exist yet. FSoltadas stays at 0 because this batch
    // is still in use.
    FPublicadas = FTomadas = 1;
    if (FTanda->Sucesos.back() != TSuceso::Fin)
        FHilo = std::thread(&TLecturaAdelantada::Lee, this);
}

void TLecturaAdelantada::Lee() {
    try {
        while (EsperaTandaLibre()) {
            TTanda& Tanda = FTandas[FPublicadas % NumTandas];
            LlenaTanda(Tanda);
            const bool Fin = Tanda.Sucesos.back() == TSuceso::Fin;
            Publica();
            if (Fin)
                return;
        }
    } catch (...) {
        std::lock_guard Cerrojo(FCerrojo);
        FExcepcion = std::current_exception();
        FCambio.notify_all();
    }
}

// Falso si hay que parar.
bool TLecturaAdelantada::EsperaTandaLibre() {
    std::unique_lock Cerrojo(FCerrojo);
    // With 4 published and 0 released the thread waits; one release leaves 3 in use, and batch
    // number 4 goes into slot 4 % 4 = 0.
    FCambio.wait(Cerrojo, [this] { return FParar || FPublicadas - FSoltadas < NumTandas; });
    return !FParar;
}

void TLecturaAdelantada::LlenaTanda(TTanda& Tanda) {
    Tanda.Sucesos.clear();
    Tanda.NumMovimientos = 0;
    Tanda.Cabeceras.clear();
    Tanda.Cuentas.clear();
    while (Tanda.Sucesos.size() < SucesosPorTanda) {
        const TSuceso Suceso = FLector.Siguiente();
        Tanda.Sucesos.push_back(Suceso);
        if (Suceso == TSuceso::Movimiento) {
            // Grows only when this slot needs more movements than in its earlier uses.
            if (Tanda.NumMovimientos == Tanda.Movimientos.size())
                Tanda.Movimientos.emplace_back();
            FLector.CambiaMovimiento(Tanda.Movimientos[Tanda.NumMovimientos++]);
        } else if (Suceso == TSuceso::Cuenta) {
            Tanda.Cabeceras.push_back(FLector.Cabecera());
        } else if (Suceso == TSuceso::FinCuenta) {
            Tanda.Cuentas.push_back(FLector.CuentaLeida());
        } else {
            return;
        }
    }
}

void TLecturaAdelantada::Publica() {
    {
        std::lock_guard Cerrojo(FCerrojo);
        ++FPublicadas;
    }
    FCambio.notify_all();
}
