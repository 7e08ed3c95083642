#include "DestinoExportacion.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

TDestinoExportacion::TDestinoExportacion(const QString& Nombre) : FNombre(Nombre) {}

bool TDestinoExportacion::Abre() {
    if (EsSalidaEstandar(FNombre)) {
        FSalidaEstandar = std::make_unique<QFile>();
        if (FSalidaEstandar->open(stdout, QIODevice::WriteOnly))
            return true;
        FError = QStringLiteral("No se puede escribir en la salida estándar.");
        return false;
    }
    if (QFileInfo(FNombre).isDir()) {
        FError =
            QStringLiteral("\"%1\" es una carpeta: el destino debe ser un fichero.").arg(FNombre);
        return false;
    }
    FFichero = std::make_unique<QSaveFile>(FNombre);
    if (FFichero->open(QIODevice::WriteOnly))
        return true;
    FError = DescribeFalloAlAbrir();
    FFichero.reset();
    return false;
}

QIODevice& TDestinoExportacion::Dispositivo() {
    if (FSalidaEstandar)
        return *FSalidaEstandar;
    return *FFichero;
}

bool TDestinoExportacion::Confirma() {
    if (FSalidaEstandar) {
        const bool Bien = FSalidaEstandar->flush() && std::fflush(stdout) == 0;
        if (!Bien)
            FError = QStringLiteral("No se ha podido escribir entera la salida estándar.");
        return Bien;
    }
    if (FFichero && FFichero->commit())
        return true;
    FError = QStringLiteral("No se ha podido escribir \"%1\" entero (%2); puede que el disco "
                            "esté lleno. No queda ningún fichero a medias.")
                 .arg(FNombre, FFichero ? FFichero->errorString() : QString());
    FFichero.reset();
    return false;
}

void TDestinoExportacion::Descarta() {
    if (FFichero)
        FFichero->cancelWriting();
    FFichero.reset(); // sin confirmar, QSaveFile borra lo escrito al lado
}

QString TDestinoExportacion::DescribeFalloAlAbrir() const {
    const QFileInfo Destino(FNombre);
    const QFileInfo Carpeta(Destino.absolutePath());
    if (!Carpeta.isDir())
        return QStringLiteral("No se puede escribir \"%1\": la carpeta \"%2\" no existe.")
            .arg(FNombre, QDir::toNativeSeparators(Carpeta.absoluteFilePath()));
    if (Destino.exists() && !Destino.isWritable())
        return QStringLiteral("No se puede escribir \"%1\": ya existe y no hay permiso para "
                              "cambiarlo.")
            .arg(FNombre);
    if (!Carpeta.isWritable())
        return QStringLiteral("No se puede escribir \"%1\": no hay permiso para crear ficheros "
                              "en la carpeta \"%2\".")
            .arg(FNombre, Carpeta.absoluteFilePath());
    return QStringLiteral("No se puede escribir \"%1\" (%2).")
        .arg(FNombre, FFichero->errorString());
}
