#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

// Un fichero temporal propio que se reescribe con cada entrada del fuzzer.
class TFicheroTemporal {
public:
    TFicheroTemporal();
    ~TFicheroTemporal();
    TFicheroTemporal(const TFicheroTemporal&) = delete;
    TFicheroTemporal& operator=(const TFicheroTemporal&) = delete;

    // Deja en el fichero exactamente esos bytes.
    void Escribe(const uint8_t* Datos, size_t Tamano);
    const QString& Nombre() const { return FNombre; }

private:
    int FDescriptor = -1;
    QString FNombre;
};
