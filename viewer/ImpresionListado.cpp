#include "ImpresionListado.h"

#include "LienzoListado.h"
#include "ModeloMovimientos.h"

TImpresionListado::TImpresionListado(TLienzoListado& Lienzo) : FLienzo(Lienzo) {}

void TImpresionListado::Imprime(const TDatosListado& Datos, const TModeloMovimientos& Modelo,
                                bool ConConceptos) {
    FUltimaLinea = FLienzo.UltimaLinea();
    FLinea = 0;
    EscribeTodas(Listado::LineasIniciales(Datos));
    for (int Fila = 0; Fila < Modelo.NumFilas(); ++Fila) {
        Escribe(Listado::LineaMovimiento(Modelo, Fila));
        if (ConConceptos)
            EscribeTodas(Listado::LineasConceptos(Modelo, Fila));
    }
    EscribeTodas(Listado::LineasFinales(Datos));
}

void TImpresionListado::Escribe(const QString& Texto) {
    SiguienteLinea(FLinea, FUltimaLinea);
    FLienzo.EscribeLinea(FLinea, Texto);
    ++FLinea;
}

void TImpresionListado::EscribeTodas(const QStringList& Lineas) {
    for (const QString& Linea : Lineas)
        Escribe(Linea);
}

// El salto se da al escribir, no antes: tras el cierre no queda una página con solo
// las cabeceras. Tras las cabeceras repetidas no va línea en blanco.
void TImpresionListado::SiguienteLinea(int& Linea, int UltimaLinea) {
    if (Linea <= UltimaLinea)
        return;
    FLienzo.NuevaPagina();
    FLienzo.EscribeLinea(0, Listado::Cabecera1);
    FLienzo.EscribeLinea(1, Listado::Cabecera2);
    Linea = 2;
}
