// libFuzzer: el cargador de movimientos leído sin hilo (TListaEur::LeeEnEsteHilo) sobre
// un fichero con los bytes de la entrada. Ningún movimiento se pierde: cada registro 22
// anterior a una parada da una fila, con las posiciones 1..n en el orden del fichero.

#include "Conversiones.h"
#include "FicheroTemporal.h"
#include "Listas.h"
#include "ModeloMovimientos.h"
#include "Oraculo.h"

#include <QCoreApplication>

namespace {

const QString LadoVacio(14, QLatin1Char(' '));

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication Aplicacion(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Datos, size_t Tamano) {
    static TFicheroTemporal Fichero;
    Fichero.Escribe(Datos, Tamano);
    const QList<QByteArray> Esperadas = LineasEsperadas(Datos, Tamano);

    TModeloMovimientos Modelo;
    QStringList Resumen(6);
    bool Entregado = false;
    auto Destino = [&](int I) {
        return [&, I](const QString& Texto) {
            Resumen[I] = Texto;
            Entregado = true;
        };
    };
    TListaEur Lista(Fichero.Nombre(), &Modelo, Destino(0), Destino(1), Destino(2), Destino(3),
                    Destino(4), Destino(5));
    Lista.LeeEnEsteHilo();
    const TErrorCarga& Error = Lista.Error();

    // Las líneas leídas: todas, o hasta la anterior a la que detuvo la lectura.
    const qsizetype Leidas = Error.Hay ? Error.Linea - 1 : Esperadas.size();
    if (Error.Hay) {
        Exige(Error.Linea >= 1 && Error.Linea <= Esperadas.size(), "línea del error");
        const int Tipo = TipoEsperado(Esperadas[Error.Linea - 1]);
        Exige(Tipo == 11 || Tipo == 22 || Tipo == 33, "error en un registro que no se lee");
        Exige(!Error.Campo.isEmpty(), "error sin campo");
        Exige(!Entregado, "resumen entregado tras una parada");
    } else {
        Exige(Entregado, "resumen sin entregar");
    }
    int Movimientos = 0;
    bool Hay11 = false, Hay33 = false;
    for (qsizetype I = 0; I < Leidas; ++I) {
        const int Tipo = TipoEsperado(Esperadas[I]);
        Movimientos += Tipo == 22;
        Hay11 = Hay11 || Tipo == 11;
        Hay33 = Hay33 || Tipo == 33;
    }
    Exige(Modelo.NumFilas() == Movimientos, "filas perdidas o de más");
    for (int F = 0; F < Modelo.NumFilas(); ++F) {
        Exige(Modelo.Posicion(F) == F + 1, "posiciones fuera de orden");
        const QString Debe = Modelo.Texto(F, ColImporteDebe);
        const QString Haber = Modelo.Texto(F, ColImporteHaber);
        Exige((Debe == LadoVacio) != (Haber == LadoVacio), "un solo lado del importe");
        Exige(!Debe.isEmpty() && !Haber.isEmpty(), "lado del importe vacío");
        Exige(Modelo.Texto(F, ColOficina).size() <= 4, "oficina de más de 4 caracteres");
        Exige(Modelo.Texto(F, ColReferencia2).size() <= 16, "referencia 2 de más de 16");
    }
    if (!Error.Hay) {
        Exige(Resumen[0].isEmpty() != Hay11, "saldo inicial");
        for (int I = 1; I < 6; ++I) {
            if (I != 2 && I != 4)
                Exige(Resumen[I].isEmpty() != Hay33, "totales y saldo final");
        }
    }
    return 0;
}
