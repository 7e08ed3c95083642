/*
 * Lays out a listing line by line over the pages of a canvas, and works out how many pages it
 * fills without drawing it. Imprime resets the position and sends the opening lines, the movements
 * and the closing lines through Escribe, which alone decides when a page starts. A false from the
 * page callback stops the whole run. CuentaPaginas repeats that layout as arithmetic, so a change
 * in one has to be made in the other.
 */
#include "ImpresionListado.h"

#include "LienzoListado.h"
#include "ModeloMovimientos.h"

TImpresionListado::TImpresionListado(TLienzoListado& Lienzo) : FLienzo(Lienzo) {}

bool TImpresionListado::Imprime(const TDatosListado& Datos, const TModeloMovimientos& Modelo,
                                const TOpcionesImpresion& Opciones) {
    FOpciones = Opciones;
    FUltimaLinea = FLienzo.UltimaLinea();
    FLinea = 0;
    FPagina = 0;
    FHayPaginaImpresa = false;
    if (!EscribeTodas(Listado::LineasIniciales(Datos)))
        return false;
    const auto& Filas = FOpciones.Filas;
    const int Cuantas = Filas ? static_cast<int>(Filas->size()) : Modelo.NumFilas();
    // Stops as soon as a page beyond the range has started; the closing lines still pass through
    // Escribe, but are not drawn.
    for (int N = 0; N < Cuantas && FPagina <= FOpciones.Hasta; ++N) {
        const int Fila = Filas ? (*Filas)[size_t(N)] : N;
        if (!Escribe(Listado::LineaMovimiento(Modelo, Fila)))
            return false;
        if (FOpciones.ConConceptos && !EscribeTodas(Listado::LineasConceptos(Modelo, Fila)))
            return false;
    }
    return EscribeTodas(Listado::LineasFinales(Datos));
}

bool TImpresionListado::EnRango() const {
    return FPagina >= FOpciones.Desde && FPagina <= FOpciones.Hasta;
}

// El salto se da al escribir, no antes: tras el cierre no queda una página con solo
// las cabeceras. Tras las cabeceras repetidas no va línea en blanco. Las páginas fuera
// del rango se colocan igual, pero no se dibujan.
bool TImpresionListado::Escribe(const QString& Texto) {
    const bool Empieza = FPagina == 0 || FLinea > FUltimaLinea;
    if (Empieza) {
        ++FPagina;
        // Rows 0 and 1 of later pages hold the repeated headings.
        FLinea = FPagina == 1 ? 0 : 2;
        if (EnRango()) {
            if (FOpciones.AlEmpezarPagina && !FOpciones.AlEmpezarPagina(FPagina))
                return false;
            // The jump waits for a second drawn page: a range starting at page 3 does not begin
            // with a blank sheet.
            if (FHayPaginaImpresa)
                FLienzo.NuevaPagina();
            FHayPaginaImpresa = true;
            if (FPagina > 1) {
                FLienzo.EscribeLinea(0, Listado::Cabecera1);
                FLienzo.EscribeLinea(1, Listado::Cabecera2);
            }
        }
    }
    if (EnRango())
        FLienzo.EscribeLinea(FLinea, Texto);
    ++FLinea;
    return true;
}

bool TImpresionListado::EscribeTodas(const QStringList& Lineas) {
    for (const QString& Linea : Lineas) {
        if (!Escribe(Linea))
            return false;
    }
    return true;
}

int TImpresionListado::CuentaPaginas(const TDatosListado& Datos, const TModeloMovimientos& Modelo,
                                     bool ConConceptos, int UltimaLinea,
                                     const std::optional<std::vector<int>>& Filas) {
    const int Cuantas = Filas ? static_cast<int>(Filas->size()) : Modelo.NumFilas();
    qint64 Lineas =
        Listado::LineasIniciales(Datos).size() + Cuantas + Listado::LineasFinales(Datos).size();
    if (ConConceptos) {
        for (int N = 0; N < Cuantas; ++N)
            Lineas += Listado::LineasConceptos(Modelo, Filas ? (*Filas)[size_t(N)] : N).size();
    }
    // La primera página lleva las líneas 0..Ultima; las demás, 2..Ultima tras las cabeceras.
    const qint64 Primera = UltimaLinea + 1;
    // Rows 2 to UltimaLinea are UltimaLinea - 1 lines; the minimum of 1 avoids dividing by zero.
    const qint64 Siguientes = std::max(1, UltimaLinea - 1);
    if (Lineas <= Primera)
        return 1;
    // Rounds up. With UltimaLinea 59, the first page holds 60 lines and the others 58: 118 lines
    // take 2 pages and 119 take 3.
    return static_cast<int>(1 + (Lineas - Primera + Siguientes - 1) / Siguientes);
}
