/*
 * Takes a file's fingerprint with one stat() call, which follows symbolic links: a link is judged
 * by the file it points to.
 */
#include "HuellaFichero.h"

#include <QFile>
#include <sys/stat.h>

THuellaFichero HuellaDe(const QString& NombreFichero) {
    struct stat Estado {};
    if (::stat(QFile::encodeName(NombreFichero).constData(), &Estado) != 0)
        return {};
    return {static_cast<qint64>(Estado.st_size), static_cast<qint64>(Estado.st_mtim.tv_sec),
            static_cast<qint64>(Estado.st_mtim.tv_nsec), static_cast<quint64>(Estado.st_ino),
            static_cast<quint64>(Estado.st_dev)};
}
