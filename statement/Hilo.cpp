#include "Hilo.h"

#include "Espera.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <chrono>
#include <mutex>

namespace {

// Atiende en el hilo principal las llamadas síncronas de los hilos secundarios.
// Un hilo deja su llamada en la única casilla y espera; el hilo principal, una vez
// despierto, sigue atendiendo las llamadas que vengan durante un presupuesto de tiempo
// y después vuelve a su bucle de eventos para que la ventana responda.
class TServidorLlamadas : public QObject {
public:
    static TServidorLlamadas& Instancia();

    // Desde un hilo secundario: ejecuta Llamada en el principal y espera a que acabe.
    void Llama(const std::function<void()>& Llamada);
    // Desde el hilo principal: atiende lo que esté pendiente, sin esperar a más.
    void AtiendePendientes();

protected:
    bool event(QEvent* Evento) override;

private:
    static constexpr qint64 PresupuestoNs = 2'000'000;
    // Lo que el hilo principal espera otra llamada antes de volver a su bucle de eventos.
    static constexpr qint64 EsperaPrincipalNs = 2'000'000;
    static const QEvent::Type EventoLlamada;

    bool HayPeticion() const { return FPedidas.load() != FHechas.load(); }
    void Atiende();
    bool EsperaPeticion(qint64 NsMaximos);
    void Despierta();

    std::mutex FTurno; // una petición a la vez, de cualquier hilo
    const std::function<void()>* FLlamada = nullptr;
    std::exception_ptr FExcepcion;
    // Cada contador en su propia línea de caché: un hilo escribe uno y espera al otro.
    alignas(64) std::atomic<quint32> FPedidas{0};
    alignas(64) std::atomic<quint32> FHechas{0};
    alignas(64) std::atomic<bool> FSirviendo{false};
    TEspera FEsperaPrincipal;        // el hilo principal, a que llegue una petición
    TEspera FEsperaHilo;             // el hilo que pide, a que esté hecha
    std::atomic<quint32> FAvisos{0}; // avisos publicados por Despierta
};

const QEvent::Type TServidorLlamadas::EventoLlamada =
    static_cast<QEvent::Type>(QEvent::registerEventType());

TServidorLlamadas& TServidorLlamadas::Instancia() {
    static TServidorLlamadas* Servidor = nullptr;
    static std::once_flag Creado;
    std::call_once(Creado, [] {
        Servidor = new TServidorLlamadas;
        if (QCoreApplication::instance())
            Servidor->moveToThread(QCoreApplication::instance()->thread());
    });
    return *Servidor;
}

void TServidorLlamadas::Despierta() {
    auto* Aviso = new QEvent(EventoLlamada);
    // Qt entrega el evento con su propio cerrojo; este contador deja además la entrega a la
    // vista de ThreadSanitizer, que no ve dentro de Qt.
    FAvisos.fetch_add(1, std::memory_order_release);
    QCoreApplication::postEvent(this, Aviso);
}

void TServidorLlamadas::Llama(const std::function<void()>& Llamada) {
    std::lock_guard<std::mutex> Turno(FTurno);
    FLlamada = &Llamada;
    FExcepcion = nullptr;
    const quint32 Anterior = FHechas.load();
    FPedidas.store(Anterior + 1);
    FEsperaPrincipal.Avisa(FPedidas);
    if (!FSirviendo.exchange(true))
        Despierta();
    FEsperaHilo.Espera(FHechas, Anterior, -1);
    if (FExcepcion)
        std::rethrow_exception(FExcepcion);
}

void TServidorLlamadas::Atiende() {
    try {
        (*FLlamada)();
    } catch (...) {
        FExcepcion = std::current_exception();
    }
    FHechas.store(FHechas.load() + 1);
    FEsperaHilo.Avisa(FHechas);
}

bool TServidorLlamadas::EsperaPeticion(qint64 NsMaximos) {
    return FEsperaPrincipal.Espera(FPedidas, FHechas.load(), NsMaximos);
}

void TServidorLlamadas::AtiendePendientes() {
    while (HayPeticion())
        Atiende();
}

bool TServidorLlamadas::event(QEvent* Evento) {
    FAvisos.load(std::memory_order_acquire);
    if (Evento->type() != EventoLlamada)
        return QObject::event(Evento);
    QElapsedTimer Reloj;
    Reloj.start();
    for (;;) {
        const qint64 Quedan = PresupuestoNs - Reloj.nsecsElapsed();
        if (HayPeticion()) {
            // Agotado el tiempo, se sigue tras atender la ventana. Solo se avisa a sí mismo
            // con una petición pendiente: su hilo sigue parado hasta que se atienda, así que
            // el aviso queda ordenado, también para ThreadSanitizer, con lo que ese hilo
            // haga después.
            if (Quedan <= 0) {
                Despierta();
                return true;
            }
            Atiende();
            continue;
        }
        if (Quedan > 0 && EsperaPeticion(std::min(Quedan, EsperaPrincipalNs)))
            continue;
        FSirviendo.store(false);
        // Una petición llegada justo ahora puede no haber avisado: se recoge aquí.
        if (!HayPeticion() || FSirviendo.exchange(true))
            return true;
    }
}

bool EnHiloPrincipal() {
    const QCoreApplication* Aplicacion = QCoreApplication::instance();
    return !Aplicacion || QThread::currentThread() == Aplicacion->thread();
}

} // namespace

class TThread::THiloQt : public QThread {
public:
    explicit THiloQt(TThread* Dueno) : FDueno(Dueno) {}

protected:
    void run() override {
        try {
            FDueno->Execute();
        } catch (...) {
            FDueno->FFatalException = std::current_exception();
        }
    }

private:
    TThread* FDueno;
};

// El QThread se crea al arrancar: quien solo llama a Execute en su hilo no lo paga.
TThread::TThread() {
    TServidorLlamadas::Instancia();
}

TThread::~TThread() {
    if (FHilo && FHilo->isRunning()) {
        Terminate();
        WaitFor();
    }
}

void TThread::Start() {
    if (!FHilo) {
        FHilo = std::make_unique<THiloQt>(this);
        connect(FHilo.get(), &QThread::finished, this, &TThread::Termina, Qt::QueuedConnection);
    }
    FHilo->start(Priority);
}

bool TThread::Finished() const {
    return FHilo && FHilo->isFinished();
}

void TThread::WaitFor() {
    if (!FHilo)
        return;
    // Atiende mientras tanto las llamadas del hilo, que si no esperaría para siempre.
    while (!FHilo->wait(QDeadlineTimer(std::chrono::milliseconds(1)))) {
        if (EnHiloPrincipal())
            TServidorLlamadas::Instancia().AtiendePendientes();
    }
}

void TThread::Termina() {
    FHilo->wait();
    if (OnTerminate)
        OnTerminate(this);
    if (FreeOnTerminate)
        deleteLater();
}

void TThread::Synchronize(const std::function<void()>& Llamada) {
    if (EnHiloPrincipal())
        Llamada();
    else
        TServidorLlamadas::Instancia().Llama(Llamada);
}
