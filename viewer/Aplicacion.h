#pragma once

#include <QApplication>
#include <QString>

// La aplicación: su estilo visual y el cuadro de error estándar.
class TAplicacion : public QApplication {
    Q_OBJECT
public:
    TAplicacion(int& argc, char** argv);

    // Ruta del programa, configuración regional, estilo, título de la barra de tareas e icono.
    void IniciaAplicacion();

    // Aplica el estilo de ese nombre, guardado en los recursos, sobre Fusion.
    // Si no se puede, lo dice y la aplicación sigue sin estilo.
    bool AplicaEstilo(const QString& Nombre);

    // Una excepción que escapa de un manejador de eventos acaba aquí.
    bool notify(QObject* Receptor, QEvent* Evento) override;

    // Muestra el mensaje de un error no atendido; el programa sigue.
    static void MuestraError(const QString& Mensaje);
};
