#pragma once

#include <QApplication>
#include <QLocale>
#include <QString>
#include <QTranslator>

// La aplicación: su estilo visual, el idioma de los textos de Qt y el cuadro de error estándar.
class TAplicacion : public QApplication {
    Q_OBJECT
public:
    TAplicacion(int& argc, char** argv);

    // Ruta del programa, configuración regional, idioma de los diálogos de Qt, estilo,
    // título de la barra de tareas e icono.
    void IniciaAplicacion();

    // Los textos propios de Qt (botones estándar, diálogos de abrir e imprimir) en el
    // idioma dado, en lugar de los que hubiera. Falso si Qt no los tiene en ese idioma:
    // quedan en inglés.
    bool TraduceQt(const QLocale& Idioma = QLocale::system());

    // Aplica el estilo de ese nombre, guardado en los recursos, sobre Fusion.
    // Si no se puede, lo dice y la aplicación sigue sin estilo.
    bool AplicaEstilo(const QString& Nombre);

    // Una excepción que escapa de un manejador de eventos acaba aquí.
    bool notify(QObject* Receptor, QEvent* Evento) override;

    // Muestra el mensaje de un error no atendido; el programa sigue.
    static void MuestraError(const QString& Mensaje);

private:
    QTranslator FTraduccionQt;
};
