#pragma once

#include "BufferTexto.h"

#include <QIODevice>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// Texto que se escribe en un dispositivo a trozos grandes, en UTF-8 o en Windows-1252
// (cada carácter que no cabe en Windows-1252, también uno fuera del plano básico como un
// emoji, sale como un '?'). Recuerda si alguna escritura falló. Cuando el texto es largo,
// cada trozo lleno lo codifica y lo escribe un hilo propio mientras se compone el
// siguiente; Vuelca espera a que todo esté escrito. Sus dos textos crecen según hace
// falta: un texto corto no pide la memoria de un trozo entero.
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
    // Pasa el texto pendiente al hilo que escribe si ya hay bastante.
    void VuelcaSiLleno();
    // Escribe todo lo pendiente y espera a que esté escrito.
    void Vuelca();
    bool Fallo() const { return FFallo; }

private:
    void Entrega();
    void EsperaEscritor();
    void Escribe(const TBufferTexto& Texto);
    void Codifica(const TBufferTexto& Texto);
    void Escritor();
    void AdelantaGuardado();

    QIODevice& FDestino;
    TJuego FJuego;
    TBufferTexto FTexto;     // el que se compone
    TBufferTexto FEntregado; // el que escribe el hilo
    std::string FBytes;      // un trozo ya codificado
    std::atomic<bool> FFallo = false;
    qint64 FGuardadoHasta = 0; // lo que ya se pidió llevar al disco

    std::mutex FCerrojo;
    std::condition_variable FCambio;
    bool FHayEntrega = false; // FEntregado espera o se está escribiendo
    bool FAcabar = false;
    std::thread FHilo; // nace con el primer trozo lleno
};
