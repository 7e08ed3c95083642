#pragma once

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <memory>

// Donde se escribe una exportación: la salida estándar ("-") o un fichero. El fichero se
// escribe al lado con otro nombre y solo al confirmar pasa a su sitio, en lugar del que
// hubiera: si algo falla no queda nada a medias y el anterior sigue como estaba. En un
// dispositivo o una tubería (/dev/null, una FIFO) se escribe directamente: cambiarlos por
// un fichero los estropearía.
class TDestinoExportacion {
public:
    explicit TDestinoExportacion(const QString& Nombre);

    static bool EsSalidaEstandar(const QString& Nombre) { return Nombre == QLatin1String("-"); }
    // Existe y no es un fichero normal ni una carpeta.
    static bool EsEspecial(const QString& Nombre);

    // Falso si ahí no se puede escribir; Error() dice por qué.
    bool Abre();
    QIODevice& Dispositivo();
    // Pone el fichero en su sitio. Falso si no se pudo escribir entero.
    bool Confirma();
    // Deja todo como estaba antes de abrir; lo ya escrito en la salida estándar, un
    // dispositivo o una tubería no se puede retirar.
    void Descarta();
    // Se escribe directamente, sin fichero al lado: la salida estándar o uno especial.
    bool EsDirecto() const { return FDirecto != nullptr; }
    // "la salida estándar" o el nombre entre comillas, para los mensajes.
    QString Nombre() const;
    // Que no se pudo escribir entero, con el motivo si lo hay. Un fichero normal no queda a
    // medias; en la salida estándar o uno especial lo que llegó no se puede retirar.
    QString FalloDeEscritura(const QString& Motivo) const;
    const QString& Error() const { return FError; }

private:
    QString DescribeFalloAlAbrir() const;

    QString FNombre;
    std::unique_ptr<QSaveFile> FFichero;
    std::unique_ptr<QFile> FDirecto; // la salida estándar o un fichero especial
    QString FError;
};
