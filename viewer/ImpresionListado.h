#pragma once

#include "Listado.h"

#include <functional>
#include <limits>
#include <optional>
#include <vector>

class TLienzoListado;
class TModeloMovimientos;

// Qué se imprime del listado.
struct TOpcionesImpresion {
    bool ConConceptos = false;
    int Desde = 1; // páginas, desde 1
    int Hasta = std::numeric_limits<int>::max();
    // Las filas del modelo que se imprimen, en ese orden; sin ellas, todas.
    std::optional<std::vector<int>> Filas;
    // Antes de cada página que se imprime; si devuelve false, la impresión se cancela.
    std::function<bool(int Pagina)> AlEmpezarPagina;
};

// Coloca en páginas las líneas del listado: el título, los movimientos en el orden
// actual del modelo y el cierre; cada página nueva empieza con las dos cabeceras.
// Las páginas solo se parten entre líneas enteras.
class TImpresionListado {
public:
    explicit TImpresionListado(TLienzoListado& Lienzo);

    // Falso si se canceló.
    bool Imprime(const TDatosListado& Datos, const TModeloMovimientos& Modelo,
                 const TOpcionesImpresion& Opciones = {});

    // Páginas que ocupa el listado con esa última línea por página (de esas filas, si se
    // dan).
    static int CuentaPaginas(const TDatosListado& Datos, const TModeloMovimientos& Modelo,
                             bool ConConceptos, int UltimaLinea,
                             const std::optional<std::vector<int>>& Filas = std::nullopt);

private:
    bool Escribe(const QString& Texto);
    bool EscribeTodas(const QStringList& Lineas);
    bool EnRango() const;

    TLienzoListado& FLienzo;
    TOpcionesImpresion FOpciones;
    int FLinea = 0;
    int FUltimaLinea = 0;
    int FPagina = 0;
    bool FHayPaginaImpresa = false;
};
