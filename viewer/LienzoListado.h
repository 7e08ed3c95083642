#pragma once

#include <QString>

// Donde se dibuja el listado: páginas de líneas numeradas desde 0.
class TLienzoListado {
public:
    virtual ~TLienzoListado();

    // Empieza el documento; false si la impresora no puede.
    virtual bool Empieza() = 0;
    // Acaba el documento y lo manda a la impresora; falso si no se pudo escribir entero.
    virtual bool Termina() = 0;
    // Última línea utilizable de cada página.
    virtual int UltimaLinea() const = 0;
    virtual void EscribeLinea(int Linea, const QString& Texto) = 0;
    virtual void NuevaPagina() = 0;
    // Abandona el documento a medias. Falso si lo ya dibujado puede salir igualmente:
    // la impresora no deja retirarlo.
    virtual bool Cancela() {
        Termina();
        return false;
    }
};
