#pragma once

#include <QIODevice>
#include <QString>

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
    QString& Texto() { return FTexto; }
    TSalidaTexto& operator<<(QStringView Texto);
    TSalidaTexto& operator<<(QLatin1StringView Texto);
    TSalidaTexto& operator<<(QChar C);
    // Bytes tal cual (la marca de orden de bytes, por ejemplo), tras vaciar el texto.
    void EscribeBytes(QByteArrayView Bytes);
    // Vuelca si ya hay bastante texto pendiente.
    void VuelcaSiLleno();
    void Vuelca();
    bool Fallo() const { return FFallo; }

private:
    QByteArray Codifica() const;

    QIODevice& FDestino;
    TJuego FJuego;
    QString FTexto;
    bool FFallo = false;
};
