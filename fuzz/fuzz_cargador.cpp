// libFuzzer: el cargador de movimientos leído sin hilo (TListaEur::LeeEnEsteHilo) sobre
// los bytes de la entrada, en memoria. Ningún movimiento se pierde: cada registro 22
// anterior a una parada da una fila en su cuenta, con las posiciones 1..n en el orden
// del fichero, y cada cuenta acabada suma lo que suman sus filas.

#include "Conversiones.h"
#include "Listas.h"
#include "ModeloMovimientos.h"
#include "Oraculo.h"

#include <QCoreApplication>
#include <memory>
#include <vector>

namespace {

// Guarda lo que entrega el cargador, cuenta a cuenta, como lo haría la ventana.
class TDestinoPrueba : public TDestinoCarga {
public:
    std::vector<std::unique_ptr<TModeloMovimientos>> Cuentas;
    std::optional<TResumenExtracto> Resumen;

    void MeteCuenta(const TCabeceraCuenta&) override {
        Cuentas.push_back(std::make_unique<TModeloMovimientos>());
    }
    void MeteMovimiento(const TFilaCodificada& Fila) override {
        Exige(!Cuentas.empty(), "movimiento sin cuenta");
        Cuentas.back()->AnadeFila(Fila);
    }
    void MeteResumen(const TResumenExtracto& R) override {
        Exige(!Resumen, "dos resúmenes");
        Resumen = R;
    }
};

// Cuántas líneas de cada tipo hay entre las leídas.
int Cuenta(const QList<QByteArrayView>& Lineas, qsizetype Hasta, int Tipo) {
    int N = 0;
    for (qsizetype I = 0; I < Hasta; ++I)
        N += TipoEsperado(Lineas[I]) == Tipo;
    return N;
}

void CompruebaSumas(const TCuentaLeida& Leida, const TModeloMovimientos& Filas) {
    TSumasCuenta Sumas;
    for (int F = 0; F < Filas.NumFilas(); ++F) {
        (Filas.EsDebe(F) ? Sumas.ApuntesDebe : Sumas.ApuntesHaber) += 1;
        (Filas.EsDebe(F) ? Sumas.TotalDebe : Sumas.TotalHaber) += Filas.Centimos(F);
    }
    Exige(Sumas.ApuntesDebe == Leida.Sumas.ApuntesDebe &&
              Sumas.TotalDebe == Leida.Sumas.TotalDebe &&
              Sumas.ApuntesHaber == Leida.Sumas.ApuntesHaber &&
              Sumas.TotalHaber == Leida.Sumas.TotalHaber,
          "sumas de la cuenta");
    Exige(Leida.NumMovimientos == Filas.NumFilas(), "movimientos de la cuenta");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication Aplicacion(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Datos, size_t Tamano) {
    const QList<QByteArrayView> Esperadas = LineasEsperadas(Datos, Tamano);
    auto Lector = std::make_unique<TLectorExtracto>();
    // Sin copia: leer más allá de la entrada toca la zona roja de ASan tras ella.
    Lector->AbreBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(Datos),
                                              static_cast<qsizetype>(Tamano)));
    TDestinoPrueba Destino;
    TListaEur Lista(QStringLiteral("memoria"), &Destino, std::move(Lector));
    Lista.LeeEnEsteHilo();
    const TErrorCarga& Error = Lista.Error();
    Exige(Destino.Resumen.has_value(), "resumen sin entregar");

    // Las líneas leídas: todas, o hasta la anterior a la que detuvo la lectura.
    const qsizetype Leidas = Error.Hay ? Error.Linea - 1 : Esperadas.size();
    int Cuentas = Cuenta(Esperadas, Leidas, 11);
    if (Error.Hay) {
        Exige(Error.Linea >= 1 && Error.Linea <= Esperadas.size(), "línea del error");
        const int Tipo = TipoEsperado(Esperadas[Error.Linea - 1]);
        Exige(Tipo == 11 || Tipo == 22 || Tipo == 33, "error en un registro que no se lee");
        Exige(!Error.Campo.isEmpty(), "error sin campo");
        Cuentas += Tipo == 11; // la cabecera se da aunque su saldo no se lea
    }
    Exige(static_cast<int>(Destino.Cuentas.size()) == Cuentas, "cuentas perdidas o de más");
    const int Movimientos = Cuentas > 0 ? Cuenta(Esperadas, Leidas, 22) : 0;
    int Posicion = 0;
    for (const auto& Filas : Destino.Cuentas) {
        for (int F = 0; F < Filas->NumFilas(); ++F) {
            Exige(Filas->Posicion(F) == ++Posicion, "posiciones fuera de orden");
            Exige(Filas->Centimos(F) >= 0, "importe negativo");
            Exige(Caracteres(Filas->Texto(F, ColOficina)) <= 4, "oficina de más de 4 caracteres");
            Exige(Caracteres(Filas->Texto(F, ColReferencia2)) <= 16, "referencia 2 de más de 16");
        }
    }
    Exige(Posicion == Movimientos, "filas perdidas o de más");
    const std::vector<TCuentaLeida>& Acabadas = Destino.Resumen->Cuentas;
    Exige(Acabadas.size() <= Destino.Cuentas.size(), "cuentas acabadas de más");
    for (size_t C = 0; C < Acabadas.size(); ++C)
        CompruebaSumas(Acabadas[C], *Destino.Cuentas[C]);
    if (!Error.Hay)
        Exige(Acabadas.size() == Destino.Cuentas.size(), "cuenta sin acabar");
    return 0;
}
