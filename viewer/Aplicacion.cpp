/*
 * Prepares the application's global look and language, and stops exceptions thrown by event
 * handlers from ending the program. IniciaAplicacion does the start-up steps in order; TraduceQt
 * and AplicaEstilo can also be called on their own later. Both a missing style and a caught
 * exception end in MuestraError, which shows a critical message over the active window.
 */
#include "Aplicacion.h"

#include "Conversiones.h"
#include "Errores.h"
#include "Mensaje.h"
#include "Tipos.h"
#include "TraduccionQt.h"

#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QStyleFactory>

TAplicacion::TAplicacion(int& argc, char** argv) : QApplication(argc, argv) {}

void TAplicacion::IniciaAplicacion() {
    FijaRutaAplicacion();
    LeeConfiguracionRegional();
    TraduceQt();
    AplicaEstilo(QStringLiteral("Aqua Light Slate"));
    // Título de la barra de tareas. Sin nombre para mostrar: Qt lo añadiría al de la ventana.
    setApplicationName(QStringLiteral("Lumbre 43 ( Visor de norma AEB43 )"));
    setDesktopFileName(QStringLiteral("lumbre43"));
    setWindowIcon(QIcon(QStringLiteral(":/imagenes/lumbre43.png")));
}

bool TAplicacion::TraduceQt(const QLocale& Idioma) {
    return InstalaTraduccionQt(FTraduccionQt, Idioma);
}

bool TAplicacion::AplicaEstilo(const QString& Nombre) {
    QFile Hoja(QStringLiteral(":/estilos/%1.qss").arg(Nombre));
    // The sheet is opened before anything changes, so an unknown name leaves the current look as
    // it was.
    if (!Hoja.open(QIODevice::ReadOnly | QIODevice::Text)) {
        MuestraError(QStringLiteral("No se puede aplicar el estilo \"%1\": no está en los "
                                    "recursos del programa.")
                         .arg(Nombre));
        return false;
    }
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    setStyleSheet(QString::fromUtf8(Hoja.readAll()));
    return true;
}

bool TAplicacion::notify(QObject* Receptor, QEvent* Evento) {
    try {
        return QApplication::notify(Receptor, Evento);
    } catch (const TErrorLumbre& Error) {
        MuestraError(Error.Mensaje());
    } catch (const std::exception& Error) {
        // what() returns plain bytes, read here in the local encoding; TErrorLumbre already
        // carries a QString.
        MuestraError(QString::fromLocal8Bit(Error.what()));
    } catch (...) {
        MuestraError(QStringLiteral("Error desconocido."));
    }
    // After an exception the event is reported as not handled and the event loop goes on.
    return false;
}

void TAplicacion::MuestraError(const QString& Mensaje) {
    MuestraMensaje(activeWindow(), QMessageBox::Critical, applicationName(), Mensaje);
}
