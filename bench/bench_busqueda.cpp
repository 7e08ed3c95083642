// Medida de la búsqueda de la ventana con 1.000.000 de movimientos con conceptos: el
// índice de textos plegados (una vez, por tramos) y cada búsqueda de lo escrito, que la
// ventana hace por tramos de 12 ms; la suma de los tramos es lo que tarda en responder.
// Al final, el índice de la lista ordenada al revés del fichero.
#include "Extracto.h"
#include "FiltroMovimientos.h"
#include "GeneradorExtractos.h"
#include "Medidas.h"
#include "ModeloMovimientos.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <numeric>

int main(int argc, char* argv[]) {
    QCoreApplication Aplicacion(argc, argv);
    QTemporaryDir Carpeta;
    const QString Fichero = Carpeta.filePath(QStringLiteral("millon.n43"));
    TOpcionesGenerador Opciones;
    Opciones.Movimientos = 1'000'000;
    Opciones.PorCuenta = 1'000'000;
    if (!EscribeExtracto(Fichero, Opciones))
        return 1;
    TExtracto Extracto(Fichero);
    if (!Extracto.LeeCabecera() || !Extracto.CargaEnEsteHilo())
        return 1;
    // Todas en una cuenta, como la peor lista de la ventana.
    const TModeloMovimientos& Modelo = *Extracto.Modelo(0);
    std::printf("filas de la cuenta: %d\n", Modelo.NumFilas());
    std::printf("línea base (leer el fichero): %.3f s\n", LineaBase(Fichero, 3));

    TFiltroMovimientos Filtro;
    const double Indice = Mediana(1, [&] {
        while (!Filtro.Indexa(Modelo, 2000)) {
        }
    });
    std::printf("índice de textos plegados: %.3f s (%.2f µs por fila)\n", Indice,
                Indice * 1e6 / Modelo.NumFilas());
    for (const char* Texto : {"r", "recibo", "RECIBO luz", "ñ", "0000001234", "nada-de-nada"}) {
        int Coinciden = 0;
        const double Busqueda = Mediana(5, [&] {
            Filtro.Busca(QString::fromUtf8(Texto));
            while (!Filtro.AvanzaBusqueda(50'000)) {
            }
            Coinciden = 0;
            for (int Fila = 0; Fila < Modelo.NumFilas(); ++Fila)
                Coinciden += Filtro.Coincide(Modelo.Posicion(Fila));
        });
        std::printf("buscar «%s»: %.1f ms, %d filas\n", Texto, Busqueda * 1e3, Coinciden);
    }
    // La lista al revés del fichero: cada fila llega con una posición menor que todas.
    std::vector<int> AlReves(size_t(Modelo.NumFilas()));
    std::iota(AlReves.rbegin(), AlReves.rend(), 0);
    Extracto.Modelo(0)->Reordena(AlReves);
    TFiltroMovimientos Reves;
    const double IndiceReves = Mediana(1, [&] {
        while (!Reves.Indexa(Modelo, 2000)) {
        }
    });
    std::printf("índice con la lista al revés: %.3f s (%.2f µs por fila)\n", IndiceReves,
                IndiceReves * 1e6 / Modelo.NumFilas());
    return 0;
}
