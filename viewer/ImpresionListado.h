#pragma once

#include "Listado.h"

class TLienzoListado;
class TModeloMovimientos;

// Coloca en páginas las líneas del listado: el título, los movimientos en el orden
// actual del modelo y el cierre; cada página nueva empieza con las dos cabeceras.
// Las páginas solo se parten entre líneas enteras.
class TImpresionListado {
public:
    explicit TImpresionListado(TLienzoListado& Lienzo);

    // Con ConConceptos, tras cada movimiento sus conceptos, uno por línea.
    void Imprime(const TDatosListado& Datos, const TModeloMovimientos& Modelo,
                 bool ConConceptos = false);

private:
    void Escribe(const QString& Texto);
    void EscribeTodas(const QStringList& Lineas);
    // Si Linea ya no cabe en la página, salta de página, repite las cabeceras y la deja
    // en la primera libre.
    void SiguienteLinea(int& Linea, int UltimaLinea);

    TLienzoListado& FLienzo;
    int FLinea = 0;
    int FUltimaLinea = 0;
};
