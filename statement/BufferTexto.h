#pragma once

#include <QString>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

// Texto en UTF-16 que se compone a trozos pequeños: añadir es copiar en línea, sin
// llamadas ni comprobaciones de QString, y vaciarlo conserva la memoria. Lo usan los
// escritores de las exportaciones para cada campo de cada movimiento.
class TBufferTexto {
public:
    TBufferTexto() = default;
    explicit TBufferTexto(qsizetype Reserva) { Crece(Reserva); }

    TBufferTexto& operator+=(QStringView Texto) {
        Agrega(reinterpret_cast<const char16_t*>(Texto.data()), Texto.size());
        return *this;
    }
    // Los literales u"..."sv: su longitud se sabe al compilar.
    TBufferTexto& operator+=(std::u16string_view Texto) {
        Agrega(Texto.data(), static_cast<qsizetype>(Texto.size()));
        return *this;
    }
    // Texto ASCII.
    TBufferTexto& operator+=(std::string_view Ascii) {
        char16_t* Destino = Hueco(static_cast<qsizetype>(Ascii.size()));
        for (char C : Ascii)
            *Destino++ = static_cast<unsigned char>(C);
        return *this;
    }
    TBufferTexto& operator+=(char16_t C) {
        *Hueco(1) = C;
        return *this;
    }
    TBufferTexto& operator+=(QChar C) { return *this += C.unicode(); }

    void Agrega(const char16_t* Texto, qsizetype Longitud) {
        if (Longitud > 0) // un texto vacío puede no tener datos: memcpy no admite nulos
            std::memcpy(Hueco(Longitud), Texto, static_cast<size_t>(Longitud) * sizeof(char16_t));
    }
    // Sitio para Longitud caracteres al final, que pasan a ser del texto.
    char16_t* Hueco(qsizetype Longitud) {
        if (FCapacidad - FTamano < Longitud)
            Crece(Longitud);
        char16_t* Destino = FDatos.get() + FTamano;
        FTamano += Longitud;
        return Destino;
    }
    void Inserta(qsizetype Posicion, char16_t C);

    qsizetype Tamano() const { return FTamano; }
    bool Vacio() const { return FTamano == 0; }
    char16_t* Datos() { return FDatos.get(); }
    QStringView Vista() const { return QStringView(FDatos.get(), FTamano); }
    QString ComoQString() const { return Vista().toString(); }
    void Corta(qsizetype Tamano) { FTamano = std::min(FTamano, Tamano); }
    void Vacia() { FTamano = 0; }

private:
    void Crece(qsizetype Falta);

    std::unique_ptr<char16_t[]> FDatos;
    qsizetype FTamano = 0;
    qsizetype FCapacidad = 0;
};
