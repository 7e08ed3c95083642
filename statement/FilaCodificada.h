#pragma once

#include "Codificacion.h"
#include "DatosExtracto.h"

#include <QByteArrayView>
#include <array>
#include <optional>
#include <string>

// Textos que se guardan de cada movimiento, tal como vienen en el fichero.
enum CampoGuardado {
    GuOficina,
    GuFechaOperacion, // AAMMDD
    GuFechaValor,
    GuConceptoComun,
    GuConceptoPropio,
    GuDocumento,
    GuReferencia1,
    GuReferencia2,
    GuConceptos, // los textos de los registros 23 separados por '\n'
    NumCamposGuardados
};

// Los textos de un movimiento cuyas líneas eran todas de un byte por carácter (ASCII,
// Windows-1252 o CP850), en los bytes del fichero: su registro 22 y sus conceptos, ya sin
// blancos a los lados y separados por '\n'.
struct TTextosUnByte {
    QByteArrayView Registro;
    QByteArrayView Conceptos;
    TCodificacion Juego; // Windows1252 o Cp850
};

// Un movimiento preparado para guardarse sin más trabajo: sus textos seguidos en UTF-8.
// Se hace en el hilo del cargador; en el principal solo se copian los bytes.
struct TFilaCodificada {
    static constexpr int MaximoConceptos = 65535; // bytes
    std::array<quint16, NumCamposGuardados> Longitud{};
    std::string Bytes;
    qint64 Centimos = 0;
    bool Debe = false;
    int Posicion = 0;
    std::optional<TEquivalencia> Equivalencia;

    static TFilaCodificada De(const TMovimiento& Movimiento);
    // Lo mismo sobre esta fila, reutilizando la memoria de sus bytes.
    void Codifica(const TMovimiento& Movimiento);
    // Lo mismo con los textos en bytes: de Tipos solo se toman la posición, el importe,
    // el lado y la equivalencia. Da la misma fila que con los textos ya en QString.
    void Codifica(const TMovimiento& Tipos, const TTextosUnByte& Textos);

private:
    void CopiaTipos(const TMovimiento& Tipos);
};
