#include "Aplicacion.h"

#include "Errores.h"

#include <QFile>
#include <QMessageBox>
#include <QStyleFactory>

TAplicacion::TAplicacion(int& argc, char** argv) : QApplication(argc, argv) {}

bool TAplicacion::AplicaEstilo(const QString& Nombre) {
    QFile Hoja(QStringLiteral(":/estilos/%1.qss").arg(Nombre));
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
        MuestraError(QString::fromLocal8Bit(Error.what()));
    } catch (...) {
        MuestraError(QStringLiteral("Error desconocido."));
    }
    return false;
}

void TAplicacion::MuestraError(const QString& Mensaje) {
    QMessageBox::critical(activeWindow(), applicationName(), Mensaje);
}
