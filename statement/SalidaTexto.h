#pragma once

#include "BufferTexto.h"

#include <QIODevice>
#include <string>

// Texto que se escribe en un dispositivo a trozos grandes, en UTF-8 o en Windows-1252
// (lo que no cabe en Windows-1252 sale como '?'). Recuerda si alguna escritura falló.
class TSalidaTexto {
public:
    enum class TJuego { Utf8, Windows1252 };

    explicit TSalidaTexto(QIODevice& Destino, TJuego Juego = TJuego::Utf8);
    ~TSalidaTexto();
    TSalidaTexto(const TSalidaTexto&) = delete;
    TSalidaTexto& operator=(const TSalidaTexto&) = delete;

    // El texto pendiente, para ir añadiendo; se vuelca solo al crecer.
    TBufferTexto& Texto() { return FTexto; }
    TSalidaTexto& operator<<(QStringView Texto) {
        FTexto += Texto;
        return *this;
    }
    TSalidaTexto& operator<<(std::u16string_view Texto) {
        FTexto += Texto;
        return *this;
    }
    TSalidaTexto& operator<<(std::string_view Ascii) {
        FTexto += Ascii;
        return *this;
    }
    TSalidaTexto& operator<<(char16_t C) {
        FTexto += C;
        return *this;
    }
    // Bytes tal cual (la marca de orden de bytes, por ejemplo), tras vaciar el texto.
    void EscribeBytes(QByteArrayView Bytes);
    // Vuelca si ya hay bastante texto pendiente.
    void VuelcaSiLleno();
    void Vuelca();
    bool Fallo() const { return FFallo; }

private:
    void Codifica();

    QIODevice& FDestino;
    TJuego FJuego;
    TBufferTexto FTexto;
    std::string FBytes; // el texto pendiente ya codificado, al volcarlo
    bool FFallo = false;
};
