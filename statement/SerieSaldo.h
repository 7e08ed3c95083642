#pragma once

#include "ReduccionSerie.h"

#include <QDate>
#include <QString>
#include <map>
#include <vector>

// Debe y haber de un mes, en céntimos (los dos positivos).
struct TMesSaldo {
    QDate Mes; // su día 1
    qint64 Debe = 0;
    qint64 Haber = 0;

    friend bool operator==(const TMesSaldo&, const TMesSaldo&) = default;
};

// El saldo de una cuenta a lo largo del tiempo: el inicial en la primera fecha del
// periodo y después el que deja cada movimiento, en el orden del fichero, contra su fecha
// de operación. Un movimiento sin fecha válida se pone en la última válida anterior (o en
// la primera que llegue, si no hubo ninguna) y cuenta igual. Se llena a medida que llegan
// los movimientos.
class TSerieSaldo {
public:
    TSerieSaldo(qint64 SaldoInicial, const QDate& FechaInicial);

    void Anade(const QDate& FechaOperacion, qint64 Importe, int Posicion);

    // El inicial y uno por movimiento, en el orden del fichero.
    const std::vector<TPuntoSaldo>& Puntos() const { return FPuntos; }
    // Los puntos que se ven en Columnas columnas de píxel (ver TReduccionSerie).
    std::vector<TPuntoSaldo> Reducida(int Columnas) const;
    // Falso mientras ningún punto tenga fecha.
    bool TieneFechas() const { return FSinFechaAlPrincipio == 0; }
    int MovimientosSinFecha() const { return FMovimientosSinFecha; }
    qint64 SaldoFinal() const { return FPuntos.back().Saldo; }
    const TPuntoSaldo& Minimo() const { return FPuntos[FMinimo]; }
    const TPuntoSaldo& Maximo() const { return FPuntos[FMaximo]; }
    // Debe y haber de cada mes, del primero al último, también los que no tienen nada.
    std::vector<TMesSaldo> Meses() const;
    // "Saldo mínimo: A el D · máximo: B el E · final: C", con los importes como los
    // muestra la ventana y las fechas en que se alcanzan por primera vez.
    QString Resumen() const;

    static QDate FechaDeDia(qint32 Dia) { return QDate::fromJulianDay(Dia); }

private:
    void PonFechaAlPrincipio(qint32 Dia);
    void SumaAlMes(qint32 Dia, qint64 Importe);
    qint64 ClaveMes(qint32 Dia);

    std::vector<TPuntoSaldo> FPuntos;
    qint32 FUltimoDia = 0;
    int FSinFechaAlPrincipio = 0; // puntos del principio que esperan la primera fecha
    int FMovimientosSinFecha = 0;
    size_t FMinimo = 0, FMaximo = 0;
    // Por año * 12 + mes - 1; lo de antes de la primera fecha espera en Pendiente.
    std::map<qint64, TMesSaldo> FMeses;
    TMesSaldo FPendiente;
    qint32 FDiaClave = 0; // el último día convertido a clave, y su clave
    qint64 FClave = -1;
};
