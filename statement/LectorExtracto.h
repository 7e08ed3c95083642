#pragma once

#include "DatosExtracto.h"
#include "FilaCodificada.h"
#include "LectorLineas.h"

#include <deque>
#include <variant>
#include <vector>

struct TLineaCampos;

// Lo que va encontrando la lectura de un extracto, en el orden del fichero.
enum class TSuceso {
    Cuenta,     // empieza una cuenta: Cabecera()
    Movimiento, // un movimiento entero, con sus conceptos: Movimiento()
    FinCuenta,  // la cuenta acabó y se ha comprobado: CuentaLeida()
    Fin         // no hay más: FinLectura(), con el error si la lectura se detuvo
};

// Lee un extracto AEB43 de principio a fin, una sola vez, y lo da como sucesos con tipo.
// Sin ventanas ni hilos: la ventana, las herramientas y las exportaciones lo usan igual.
// Los movimientos anteriores al primer registro 11 se dan tras la cabecera de la primera
// cuenta. Un fichero sin registro 11 da Fin sin ninguna Cuenta antes.
class TLectorExtracto {
public:
    explicit TLectorExtracto(TCodificacion Codificacion = TCodificacion::Automatica);

    // Falso si no existe, no es un fichero regular o no se puede abrir.
    bool Abre(const QString& NombreFichero);
    void AbreBytes(const QByteArray& Bytes);

    // El siguiente suceso. Nunca lanza: un error detiene la lectura y sale en Fin.
    TSuceso Siguiente();

    const TCabeceraCuenta& Cabecera() const;
    const TMovimiento& Movimiento() const;
    // El movimiento recién dado, preparado para guardarse en una lista. Si todas sus líneas
    // eran de un byte por carácter, sus textos pasan de los bytes a la fila sin QString.
    void CodificaMovimiento(TFilaCodificada& Fila) const;
    const TCuentaLeida& CuentaLeida() const;
    const TFinExtracto& FinLectura() const { return FFin; }
    // Se lleva el movimiento recién dado sin copiarlo: lo cambia por Otro, cuya memoria el
    // lector reutiliza para uno de los siguientes. Después, Movimiento() ya no vale.
    void CambiaMovimiento(TMovimiento& Otro);

    TCodificacion CodificacionLeida() const { return FLector.CodificacionLeida(); }
    std::shared_ptr<const TProgresoLectura> Progreso() const { return FLector.Progreso(); }

private:
    // Un movimiento en lectura. Si todas sus líneas son de un byte por carácter, sus textos
    // se guardan en bytes y solo se pasan a Datos cuando alguien pide el movimiento entero.
    struct TMovimientoLeido {
        TMovimiento Datos;          // lo que tiene tipo, siempre; los textos, si Decodificado
        bool UnByte = false;        // Registro y Conceptos tienen sus textos
        bool Decodificado = false;  // Datos tiene sus textos
        qsizetype NumConceptos = 0; // los suyos; la lista de Datos puede tener más, reciclados
        std::string Registro;       // el registro 22, hasta el último carácter útil
        std::string Conceptos;      // sin blancos a los lados, separados por '\n'
    };

    // Un movimiento se da por puntero: a uno de los dos que se leen por turnos, o a uno
    // de los anteriores a la primera cuenta. Sigue ahí hasta la siguiente llamada.
    struct TLeido {
        TSuceso Suceso;
        std::variant<TCabeceraCuenta, TMovimientoLeido*, TCuentaLeida> Datos;
    };

    void LeeHastaSuceso();
    bool TrataLineaUnByte();
    void TrataLinea(const TLineaCampos& Linea);
    void LeeCabecera(const TLineaCampos& Linea);
    void LeeMovimiento(const TLineaCampos& Linea);
    void LeeMovimientoUnByte(QByteArrayView Linea, qint64 Centimos);
    void SumaImporte(qint64 Centimos);
    void LeeConcepto(const TLineaCampos& Linea);
    void LeeConceptoUnByte(QByteArrayView Linea);
    void LeeEquivalencia(const TLineaCampos& Linea);
    void LeeTotales(const TLineaCampos& Linea);
    void LeeFinFichero(const TLineaCampos& Linea);
    void EntregaMovimiento();
    void EntregaSinCuenta();
    TMovimientoLeido& EmpiezaMovimiento();
    void DecodificaTextos(TMovimientoLeido& Movimiento) const;
    void AcabaCuenta();
    void AcabaFichero();

    TLectorLineas FLector;
    int FAnoActual;
    std::vector<TLeido> FPendientes; // los que quedan, desde FPrimeroPendiente
    size_t FPrimeroPendiente = 0;
    TLeido FActual{TSuceso::Fin, TCabeceraCuenta{}};
    bool FAcabado = false;

    // Se lee en uno mientras el otro, ya dado, sigue a la vista: así se reutiliza la
    // memoria de sus textos sin copiar ni mover nada.
    TMovimientoLeido FMovimientos[2];
    TMovimientoLeido* FMovimiento = nullptr; // el leído, a la espera de sus 23 y 24
    int FTurno = 0;                          // el de FMovimientos que se leerá después
    QString FLinea;
    std::optional<TCuentaLeida> FCuenta; // la cuenta en curso
    bool FHuboCuenta = false;
    // Los anteriores al primer registro 11; no se mueven una vez dados.
    std::deque<TMovimientoLeido> FSinCuenta;
    int FPosicion = 0;
    qint64 FSumaImportes = 0; // la de todos los movimientos leídos, del debe y del haber
    qint64 FRegistros = 0;    // registros con tipo leídos, para el registro 88
    bool FHay88 = false;
    const QString* FCampo = nullptr; // el que se está convirtiendo, para el error
    TFinExtracto FFin;
};
