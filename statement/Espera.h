#pragma once

#include <QtGlobal>
#include <atomic>

// Espera entre dos hilos a que cambie un contador atómico: primero unas vueltas cortas
// (el otro hilo suele contestar en pocos microsegundos) y después dormido en el futex
// del contador, para dejar el procesador a quien tenga que contestar. La duración de las
// vueltas se adapta: se acorta cuando no bastaron, como en una máquina ocupada, y se
// alarga de nuevo cuando bastan.
// Un solo hilo espera a la vez en cada objeto; el que cambia el contador llama a Avisa.
class TEspera {
public:
    // Vuelve cuando Valor deja de ser Anterior (cierto) o pasados NsMaximos (falso);
    // con NsMaximos negativo espera sin límite.
    bool Espera(const std::atomic<quint32>& Valor, quint32 Anterior, qint64 NsMaximos);
    // Despierta al que espera en Valor, si está dormido. Llamar tras cambiar Valor.
    void Avisa(std::atomic<quint32>& Valor);

private:
    bool DaVueltas(const std::atomic<quint32>& Valor, quint32 Anterior, qint64 NsMaximos);

    static constexpr qint64 VueltasMinimasNs = 2'000;
    static constexpr qint64 VueltasMaximasNs = 200'000;

    qint64 FVueltasNs = VueltasMaximasNs;
    alignas(64) std::atomic<bool> FDormido{false};
};
