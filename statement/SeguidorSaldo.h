#pragma once

#include "SerieSaldo.h"

#include <QPointer>
#include <memory>

class TModeloMovimientos;
struct TCabeceraCuenta;

// Lleva la serie del saldo de una cuenta al día con su modelo: lee los movimientos que
// han llegado desde la última vez, en el orden del fichero, sea cual sea el orden de la
// lista. Los movimientos de un modelo llegan con posiciones crecientes.
class TSeguidorSaldo {
public:
    TSeguidorSaldo(const TCabeceraCuenta& Cabecera, TModeloMovimientos* Modelo);

    // Verdadero si ha leído algo nuevo. Si el modelo se vació, vuelve a empezar.
    bool LeeFilasNuevas();
    const TSerieSaldo& Serie() const { return *FSerie; }
    TModeloMovimientos* Modelo() const { return FModelo; }
    // El concepto del movimiento de esa posición o, si no tiene, su referencia 2.
    QString TextoMovimiento(int Posicion) const;

private:
    void Empieza();
    int PrimeraPosicion() const;
    void LeeFila(int Fila, int AnoHoy);

    qint64 FSaldoInicial;
    QDate FFechaInicial;
    QPointer<TModeloMovimientos> FModelo;
    std::unique_ptr<TSerieSaldo> FSerie;
    int FLeidas = 0;
    int FSiguientePosicion = -1;
};
