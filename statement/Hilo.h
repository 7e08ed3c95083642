#pragma once

#include <QObject>
#include <QThread>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class TThread;
using TNotifyEvent = std::function<void(TThread* Sender)>;

// Hilo al estilo de la VCL sobre QThread: se crea suspendido, Start lo arranca,
// Terminate solo levanta la marca Terminated, OnTerminate se lanza en el hilo
// principal al acabar Execute, y FreeOnTerminate lo libera después.
// El objeto se crea y se libera en el hilo principal.
class TThread : public QObject {
    Q_OBJECT
public:
    TThread();
    ~TThread() override;

    void Start();
    void Terminate() { FTerminated.store(true); }
    bool Terminated() const { return FTerminated.load(); }
    // Espera a que acabe Execute (no a OnTerminate).
    void WaitFor();
    bool Finished() const;

    bool FreeOnTerminate = false;
    QThread::Priority Priority = QThread::NormalPriority;
    TNotifyEvent OnTerminate;

    // Excepción que escapó de Execute, si la hubo.
    std::exception_ptr FatalException() const { return FFatalException; }

protected:
    virtual void Execute() = 0;

    // Ejecuta Llamada en el hilo principal y espera a que termine.
    // Desde el hilo principal la ejecuta directamente.
    static void Synchronize(const std::function<void()>& Llamada);

private:
    class THiloQt;
    void Termina();

    std::unique_ptr<THiloQt> FHilo;
    std::atomic<bool> FTerminated{false};
    std::exception_ptr FFatalException;
};
