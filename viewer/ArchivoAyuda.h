#pragma once

#include "hh_funcs.h"

#include <QByteArray>
#include <QString>

struct chmFile;

// Fichero de ayuda compilada (.chm) abierto con chmlib. Sólo lectura.
class TArchivoAyuda {
public:
    TArchivoAyuda() = default;
    ~TArchivoAyuda();
    TArchivoAyuda(const TArchivoAyuda&) = delete;
    TArchivoAyuda& operator=(const TArchivoAyuda&) = delete;

    // Falso si no existe o no es un .chm legible
    bool Abre(const QString& ruta);
    void Cierra();
    bool Abierto() const { return FArchivo != nullptr; }
    QString Ruta() const { return FRuta; }
    const TDatosSistema& Sistema() const { return FSistema; }

    // Contenido de un objeto por su ruta exacta ("/tema.htm"); vacío si no está
    QByteArray LeeObjeto(const QString& ruta) const;
    // Ruta del primer objeto existente de RutasPosibles(destino); vacía si ninguno
    QString BuscaObjeto(const QString& destino) const;
    // Objeto del tema asignado al contexto; vacío si el número no está en el mapa
    QString TemaDeContexto(quint32 contexto) const;
    QString TemaInicial() const;
    QList<TEntradaContenido> Contenido() const;

private:
    chmFile* FArchivo = nullptr;
    QString FRuta;
    TDatosSistema FSistema;
};
