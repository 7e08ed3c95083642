#pragma once

#include "DatosExtracto.h"
#include "Hilo.h"
#include "LectorExtracto.h"
#include "ModeloMovimientos.h"

#include <QString>
#include <memory>

// Posición de un movimiento: orden (base 1) de su registro 22 en el fichero.
using TPosicion = int;

// Quien recibe en el hilo principal lo que lee un cargador.
class TDestinoCarga {
public:
    virtual ~TDestinoCarga() = default;
    // Empieza una cuenta: los movimientos que sigan son suyos.
    virtual void MeteCuenta(const TCabeceraCuenta& Cabecera) = 0;
    virtual void MeteMovimiento(const TFilaCodificada& Fila) = 0;
    // Al final, una sola vez, si la carga no se abandonó.
    virtual void MeteResumen(const TResumenExtracto& Resumen) = 0;
};

// Cargador de movimientos: lee el fichero entero en su propio hilo y entrega cada
// movimiento, y al final el resumen, al hilo principal esperando cada entrega.
class TListaMovtos : public TThread {
    Q_OBJECT
public:
    // Sin Lector, abre el fichero él mismo al empezar.
    TListaMovtos(const QString& Nombre, TDestinoCarga* Destino,
                 std::unique_ptr<TLectorExtracto> Lector = nullptr);
    ~TListaMovtos() override;

    // Error que detuvo la carga; Hay es falso si se leyó el fichero entero.
    const TErrorCarga& Error() const { return FError; }
    const QString& Nombre() const { return FNombre; }

protected:
    void Execute() override;
    virtual void LeeFichero(const QString& Nombre) = 0;

    void EnviaCuenta(const TCabeceraCuenta& Cabecera);
    void EnviaElemento(const TFilaCodificada& Fila);
    void EnviaStats(const TResumenExtracto& Resumen);

    TErrorCarga FError;
    std::unique_ptr<TLectorExtracto> FLector;

private:
    void MeterCuenta(const TCabeceraCuenta& Cabecera);
    void MeterElemento(const TFilaCodificada& Fila);
    void MeterStats(const TResumenExtracto& Resumen);

    TDestinoCarga* FDestino;
    QString FNombre;
};

// Cargador de ficheros AEB43.
class TListaEur : public TListaMovtos {
    Q_OBJECT
public:
    using TListaMovtos::TListaMovtos;
    // Lee el fichero en el hilo que llama (sin hilo propio): para pruebas y herramientas.
    void LeeEnEsteHilo() { Execute(); }

protected:
    void LeeFichero(const QString& Nombre) override;

private:
    TFilaCodificada FFila; // la misma para cada movimiento: sin pedir memoria por fila
};
