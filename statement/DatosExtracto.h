#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

// El extracto leído, en valores con tipo: importes en céntimos, fechas como fechas y los
// códigos y textos tal como vienen. Los textos de pantalla se hacen donde se muestran.

// Una fecha AAMMDD del fichero: su valor, inválido si no es una fecha, y los caracteres
// tal como venían.
struct TFecha {
    QDate Valor;
    QString Original;
};

// Importe en otra divisa de un registro 24.
struct TEquivalencia {
    QString Divisa; // ISO 4217 numérico, tal como viene
    qint64 Centimos = 0;
};

// Un movimiento (registro 22) con sus conceptos (23) y su equivalencia (24).
struct TMovimiento {
    int Posicion = 0; // orden de su registro 22 en el fichero, base 1
    qint64 Linea = 0; // línea física del registro 22
    QString Oficina;
    TFecha FechaOperacion;
    TFecha FechaValor;
    QString ConceptoComun;
    QString ConceptoPropio;
    bool Debe = false;
    qint64 Centimos = 0; // nunca negativo: Debe elige el lado
    QString Documento;
    QString Referencia1;
    QString Referencia2;
    QStringList Conceptos; // en el orden del fichero, sin blancos a los lados, sin vacíos
    std::optional<TEquivalencia> Equivalencia;

    // Con signo: negativo si es del debe.
    qint64 Importe() const { return Debe ? -Centimos : Centimos; }
};

// Cabecera de una cuenta (registro 11).
struct TCabeceraCuenta {
    qint64 Linea = 0;
    QString Banco;
    QString Oficina;
    QString Cuenta;
    TFecha FechaInicial;
    TFecha FechaFinal;
    QString Divisa;                     // ISO 4217 numérico; vacío o "978", euros
    QString Nombre;                     // con los blancos del final, como viene
    std::optional<qint64> SaldoInicial; // con signo; vacío si el campo no se pudo leer

    // banco.oficina.cuenta
    QString CodigoCuenta() const { return Banco + u'.' + Oficina + u'.' + Cuenta; }
};

// Totales de una cuenta (registro 33).
struct TTotalesCuenta {
    qint64 Linea = 0;
    QString Banco;
    QString Oficina;
    QString Cuenta;
    qint64 ApuntesDebe = 0;
    qint64 TotalDebe = 0;
    qint64 ApuntesHaber = 0;
    qint64 TotalHaber = 0;
    qint64 SaldoFinal = 0; // con signo
};

// Lo que suman los movimientos leídos de una cuenta.
struct TSumasCuenta {
    qint64 ApuntesDebe = 0;
    qint64 TotalDebe = 0;
    qint64 ApuntesHaber = 0;
    qint64 TotalHaber = 0;
};

// Una cuenta acabada de leer: su cabecera, sus totales si los tiene, lo que suman sus
// movimientos y las diferencias entre lo uno y lo otro (vacías si todo cuadra).
struct TCuentaLeida {
    TCabeceraCuenta Cabecera;
    std::optional<TTotalesCuenta> Totales;
    TSumasCuenta Sumas;
    int PrimeraPosicion = 0; // la del primer movimiento; 0 si no tiene
    int NumMovimientos = 0;
    QStringList Diferencias;
};

// Por qué se detuvo una lectura antes del final del fichero.
struct TErrorCarga {
    bool Hay = false;
    qint64 Linea = 0; // línea física, base 1, contando las vacías
    QString Campo;    // qué se estaba leyendo
    QString Detalle;  // el error en sí
    QString Texto() const;
};

// Lo que se sabe del fichero entero al acabar de leerlo.
struct TFinExtracto {
    int RegistrosNoUsados = 0; // tipos desconocidos, 23 y 24 fuera de sitio, sin tipo
    QStringList Diferencias;   // las del fichero: registro 88, movimientos sin cuenta
    TErrorCarga Error;         // Hay si la lectura se detuvo
};

// Lo que la carga entrega al acabar: las cuentas acabadas, con sus totales y su
// comprobación, y lo del fichero entero.
struct TResumenExtracto {
    std::vector<TCuentaLeida> Cuentas;
    TFinExtracto Fin;
};
