#pragma once

#include "LectorExtracto.h"

#include <array>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

// Los sucesos de un TLectorExtracto, leídos en un hilo propio unos cientos por delante de
// quien los usa, para que leer y escribir lo leído vayan a la vez; los primeros cientos se
// leen sin hilo, y un extracto pequeño no lo crea. Se dan igual que los da el lector, con
// la misma vida: lo dado vale hasta la siguiente llamada a Siguiente.
// Los movimientos pasan de un hilo a otro por tandas, cambiados y no copiados: la memoria
// de sus textos da vueltas entre el lector y las tandas, y no se pide nada por suceso.
// Cuando Siguiente da Fin, el lector ya no se toca: su FinLectura se puede consultar.
class TLecturaAdelantada {
public:
    // Empieza a leer donde esté Lector; hasta el primer suceso, Cabecera() es la suya.
    explicit TLecturaAdelantada(TLectorExtracto& Lector);
    ~TLecturaAdelantada();
    TLecturaAdelantada(const TLecturaAdelantada&) = delete;
    TLecturaAdelantada& operator=(const TLecturaAdelantada&) = delete;

    TSuceso Siguiente();
    const TCabeceraCuenta& Cabecera() const { return *FCabecera; }
    const TMovimiento& Movimiento() const { return *FMovimiento; }
    const TCuentaLeida& CuentaLeida() const { return *FCuenta; }

private:
    static constexpr size_t NumTandas = 4;
    static constexpr size_t SucesosPorTanda = 256;

    struct TTanda {
        std::vector<TSuceso> Sucesos;
        std::vector<TMovimiento> Movimientos; // se reutilizan: solo cuentan NumMovimientos
        size_t NumMovimientos = 0;
        std::vector<TCabeceraCuenta> Cabeceras;
        std::vector<TCuentaLeida> Cuentas;
    };

    // En el hilo que lee.
    void Lee();
    bool EsperaTandaLibre();
    void LlenaTanda(TTanda& Tanda);
    void Publica();
    // En el de quien usa los sucesos.
    void TomaTanda();
    void LeePrimeraTanda();

    TLectorExtracto& FLector;
    TCabeceraCuenta FCabeceraInicial;
    std::array<TTanda, NumTandas> FTandas;

    std::mutex FCerrojo;
    std::condition_variable FCambio;
    size_t FPublicadas = 0; // tandas llenas desde el principio
    size_t FSoltadas = 0;   // tandas ya usadas y libres otra vez
    bool FParar = false;
    std::exception_ptr FExcepcion;

    TTanda* FTanda = nullptr; // la que se está dando
    size_t FTomadas = 0;
    size_t FSuceso = 0, FMovimientoTanda = 0, FCabeceraTanda = 0, FCuentaTanda = 0;
    bool FAcabada = false;
    const TCabeceraCuenta* FCabecera;
    const TMovimiento* FMovimiento = nullptr;
    const TCuentaLeida* FCuenta = nullptr;

    std::thread FHilo; // nace tras la primera tanda, si el extracto no acaba en ella
};
