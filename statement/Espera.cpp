/*
 * Makes one thread wait for an atomic counter to change, first spinning and then sleeping in a
 * Linux futex. Espera adapts the spin time and raises FDormido around each sleep; Avisa reads that
 * mark and skips the system call when nobody sleeps.
 */
#include "Espera.h"

#include <QElapsedTimer>
#include <algorithm>
#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LUMBRE_PAUSA() _mm_pause()
#else
#define LUMBRE_PAUSA() ((void)0)
#endif

namespace {

static_assert(sizeof(std::atomic<quint32>) == sizeof(quint32) &&
                  std::atomic<quint32>::is_always_lock_free,
              "el futex trabaja sobre el propio contador");

quint32* DireccionDe(const std::atomic<quint32>& Valor) {
    return reinterpret_cast<quint32*>(const_cast<std::atomic<quint32>*>(&Valor));
}

// Duerme mientras Valor siga siendo Anterior, como mucho Ns (negativo: sin límite).
void DuermeEnFutex(const std::atomic<quint32>& Valor, quint32 Anterior, qint64 Ns) {
    // With a negative Ns this value is meaningless, but the call then gets a null timeout. The
    // kernel compares Valor with Anterior again before sleeping, so a change just before the call
    // returns at once. The result is ignored because Espera rechecks everything.
    timespec Plazo{static_cast<time_t>(Ns / 1'000'000'000), static_cast<long>(Ns % 1'000'000'000)};
    ::syscall(SYS_futex, DireccionDe(Valor), FUTEX_WAIT_PRIVATE, Anterior,
              Ns >= 0 ? &Plazo : nullptr, nullptr, 0);
}

} // namespace

bool TEspera::DaVueltas(const std::atomic<quint32>& Valor, quint32 Anterior, qint64 NsMaximos) {
    QElapsedTimer Reloj;
    Reloj.start();
    for (unsigned I = 1;; ++I) {
        if (Valor.load() != Anterior)
            return true;
        // The clock is read once every 8 turns to keep the loop cheap, so even a limit of 0 looks
        // at Valor 8 times.
        if (I % 8 == 0 && Reloj.nsecsElapsed() >= NsMaximos)
            return false;
        LUMBRE_PAUSA();
    }
}

bool TEspera::Espera(const std::atomic<quint32>& Valor, quint32 Anterior, qint64 NsMaximos) {
    QElapsedTimer Reloj;
    Reloj.start();
    const bool ConLimite = NsMaximos >= 0;
    if (DaVueltas(Valor, Anterior, ConLimite ? std::min(FVueltasNs, NsMaximos) : FVueltasNs)) {
        FVueltasNs = std::min(FVueltasNs * 2, VueltasMaximasNs);
        return true;
    }
    // Repeated failures go 200000, 100000, 50000... 3125 and then 2000, where the floor holds; one
    // success at 2000 doubles it to 4000.
    FVueltasNs = std::max(FVueltasNs / 2, VueltasMinimasNs);
    for (;;) {
        // Reloj started before the spinning, so that time counts against the limit. Recomputing on
        // each pass keeps early wake-ups from extending the wait.
        const qint64 Quedan = ConLimite ? NsMaximos - Reloj.nsecsElapsed() : -1;
        if (ConLimite && Quedan <= 0)
            return false;
        // Avisa mira la marca después de cambiar Valor; aquí se mira Valor después de
        // poner la marca: uno de los dos ve lo del otro y no se pierde ningún aviso.
        FDormido.store(true);
        if (Valor.load() == Anterior)
            DuermeEnFutex(Valor, Anterior, Quedan);
        FDormido.store(false);
        if (Valor.load() != Anterior)
            return true;
    }
}

void TEspera::Avisa(std::atomic<quint32>& Valor) {
    if (FDormido.load())
        ::syscall(SYS_futex, DireccionDe(Valor), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}
