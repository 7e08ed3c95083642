#pragma once

#include "Hilo.h"
#include "ModeloMovimientos.h"

#include <QString>
#include <functional>

// Destino de un texto del resumen (saldos, apuntes, totales): quien lo muestra.
using TDestinoTexto = std::function<void(const QString&)>;

// Posición de un movimiento: orden (base 1) de su registro 22 en el fichero.
using TPosicion = int;

// Por qué se detuvo una carga antes del final del fichero.
struct TErrorCarga {
    bool Hay = false;
    qint64 Linea = 0; // línea física, base 1, contando las vacías
    QString Campo;    // qué se estaba leyendo
    QString Detalle;  // el error en sí
    QString Texto() const;
};

// Cargador de movimientos: lee el fichero entero en su propio hilo y entrega cada
// movimiento, y al final el resumen, al hilo principal esperando cada entrega.
class TListaMovtos : public TThread {
    Q_OBJECT
public:
    TListaMovtos(const QString& Nombre, TModeloMovimientos* LV, TDestinoTexto SSI,
                 TDestinoTexto SSF, TDestinoTexto SND, TDestinoTexto STD, TDestinoTexto SNH,
                 TDestinoTexto STH);

    // Error que detuvo la carga; Hay es falso si se leyó el fichero entero.
    const TErrorCarga& Error() const { return FError; }
    const QString& Nombre() const { return FNombre; }

protected:
    void Execute() override;
    virtual void LeeFichero(const QString& Nombre) = 0;

    void EnviaElemento(const QString& Ofic, const QString& FOper, const QString& FValor,
                       const QString& CComun, const QString& CPropio, const QString& Debe,
                       const QString& Haber, const QString& Doc, const QString& Ref1,
                       const QString& Ref2, TPosicion Posic);
    void EnviaStats(const QString& SIni, const QString& SFin, const QString& NDebe,
                    const QString& TDebe, const QString& NHaber, const QString& THaber);

    TErrorCarga FError;

private:
    void MeterElemento();
    void MeterStats();

    TModeloMovimientos* FLV;
    TDestinoTexto FSSI, FSSF, FSND, FSTD, FSNH, FSTH;
    QString FNombre;
    QString FOfic, FFOper, FFValor, FCComun, FCPropio, FDebe, FHaber, FDoc, FRef1, FRef2;
    QString FSIni, FSFin, FNDebe, FTDebe, FNHaber, FTHaber;
    TPosicion FPosic = 0;
    TFilaCodificada FFila; // la fila ya en UTF-8, preparada en este hilo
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
    struct TEstado;
    void TrataLinea(const QString& Linea, TEstado& Estado);
};
