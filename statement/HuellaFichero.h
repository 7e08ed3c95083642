#pragma once

#include <QString>

// Lo que cambia cuando un fichero se reescribe o se sustituye por otro con el mismo
// nombre: su tamaño, su hora de modificación (en nanosegundos) y su nodo. La de un
// fichero que no se puede mirar es la de "ninguno".
struct THuellaFichero {
    qint64 Tamano = -1;
    qint64 Segundos = 0;
    qint64 Nanosegundos = 0;
    quint64 Nodo = 0;
    quint64 Dispositivo = 0;

    bool operator==(const THuellaFichero&) const = default;
};

THuellaFichero HuellaDe(const QString& NombreFichero);
