/*
 * Opens an export destination and then completes or abandons it, hiding whether the bytes go
 * straight out or through a QSaveFile. A successful Abre leaves either FDirecto or FFichero set,
 * and the other methods choose their path by that pointer. The order is Abre, writing through
 * Dispositivo, then Confirma or Descarta. Failures in Abre and Confirma leave their message in
 * FError.
 */
#include "DestinoExportacion.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

TDestinoExportacion::TDestinoExportacion(const QString& Nombre) : FNombre(Nombre) {}

bool TDestinoExportacion::EsEspecial(const QString& Nombre) {
    // QFileInfo follows symbolic links, so a link to a device counts as special, while a name that
    // does not exist yet does not.
    const QFileInfo Info(Nombre);
    return Info.exists() && !Info.isFile() && !Info.isDir();
}

bool TDestinoExportacion::Abre() {
    // Tested first so that "-" is never looked up on disk as a file name.
    if (EsSalidaEstandar(FNombre)) {
        FDirecto = std::make_unique<QFile>();
        // A QFile opened on an existing FILE* does not close it, so stdout stays usable by the
        // rest of the process.
        if (FDirecto->open(stdout, QIODevice::WriteOnly))
            return true;
        FError = QStringLiteral("No se puede escribir en la salida estándar.");
        return false;
    }
    if (EsEspecial(FNombre)) {
        FDirecto = std::make_unique<QFile>(FNombre);
        if (FDirecto->open(QIODevice::WriteOnly))
            return true;
        // The reason has to be taken before reset() destroys the QFile that holds it. Passing both
        // values to one arg() call also keeps a "%2" inside the file name from being replaced.
        FError = QStringLiteral("No se puede escribir \"%1\" (%2).")
                     .arg(FNombre, FDirecto->errorString());
        FDirecto.reset();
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
    // Must run before the reset, because its last resort reads FFichero->errorString().
    FError = DescribeFalloAlAbrir();
    FFichero.reset();
    return false;
}

// Requires a successful Abre; before that there may be no device to return.
QIODevice& TDestinoExportacion::Dispositivo() {
    if (FDirecto)
        return *FDirecto;
    return *FFichero;
}

bool TDestinoExportacion::Confirma() {
    if (FDirecto) {
        const bool Estandar = EsSalidaEstandar(FNombre);
        // For standard output the C stream is flushed too, so a failure still pending in its
        // buffer shows up here and not at exit.
        const bool Bien = FDirecto->flush() && (!Estandar || std::fflush(stdout) == 0);
        // On standard output the failure may come from fflush, which leaves no text in FDirecto,
        // so no reason is given.
        if (!Bien)
            FError = FalloDeEscritura(Estandar ? QString() : FDirecto->errorString());
        return Bien;
    }
    // commit() no mira si falla el vaciado de lo último escrito, que aún está en la memoria
    // intermedia: daría por bueno un fichero cortado. Se vacía antes, y si falla no se
    // confirma.
    if (FFichero && FFichero->flush() && FFichero->commit())
        return true;
    FError = QStringLiteral("No se ha podido escribir \"%1\" entero (%2); puede que el disco "
                            "esté lleno. No queda ningún fichero a medias.")
                 .arg(FNombre, FFichero ? FFichero->errorString() : QString());
    // Destroying the unconfirmed QSaveFile discards its temporary file; the message above had to
    // read its error first.
    FFichero.reset();
    return false;
}

QString TDestinoExportacion::Nombre() const {
    return EsSalidaEstandar(FNombre) ? QStringLiteral("la salida estándar")
                                     : QStringLiteral("\"%1\"").arg(FNombre);
}

QString TDestinoExportacion::FalloDeEscritura(const QString& Motivo) const {
    if (!FDirecto)
        return QStringLiteral("No se ha podido escribir \"%1\": %2. Puede que el disco esté "
                              "lleno; no queda ningún fichero a medias y el que hubiera sigue "
                              "como estaba.")
            .arg(FNombre, Motivo);
    // An empty reason adds nothing, which avoids a pair of empty parentheses in the message.
    const QString Porque = Motivo.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(Motivo);
    return (EsSalidaEstandar(FNombre)
                ? QStringLiteral("No se ha podido escribir entera la salida estándar%1.")
                      .arg(Porque)
                : QStringLiteral("No se ha podido escribir entero \"%1\"%2.")
                      .arg(FNombre, Porque)) +
           QStringLiteral(" Lo que haya llegado está incompleto.");
}

// Only FFichero is dropped. FDirecto is kept, so EsDirecto() gives the same answer afterwards.
void TDestinoExportacion::Descarta() {
    if (FFichero)
        FFichero->cancelWriting();
    FFichero.reset(); // sin confirmar, QSaveFile borra lo escrito al lado
}

// Looks for the cause after the failure, from the missing folder to the permissions, and falls
// back on Qt's own text when none of them explains it. FFichero must still exist.
QString TDestinoExportacion::DescribeFalloAlAbrir() const {
    const QFileInfo Destino(FNombre);
    const QFileInfo Carpeta(Destino.absolutePath());
    if (!Carpeta.isDir())
        return QStringLiteral("No se puede escribir \"%1\": la carpeta \"%2\" no existe.")
            .arg(FNombre, QDir::toNativeSeparators(Carpeta.absoluteFilePath()));
    // exists() is needed because isWritable() is also false for a file that is not there, which
    // would be reported as lacking permission.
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
