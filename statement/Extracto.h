#pragma once

#include "Codificacion.h"
#include "DatosExtracto.h"
#include "HuellaFichero.h"
#include "Listas.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class TModeloMovimientos;

// Por qué un fichero no se abrió como extracto.
enum class TFalloCabecera { Ninguno, NoSePuedeLeer, NoEsExtracto, ErrorLectura };

// Texto para el usuario: qué fichero y por qué no se muestra.
QString DescribeFalloCabecera(TFalloCabecera Fallo, const QString& NombreFichero);

// Un extracto abierto. Lee el fichero una sola vez: hasta la primera cabecera de cuenta
// en el hilo que lo abre, y el resto con un cargador que entrega aquí cada cuenta, cada
// movimiento (en el modelo de su cuenta) y al final el resumen con tipo.
// No tiene ventanas: la ventana lo muestra, y nada de él se lee de vuelta de ella.
class TExtracto : public QObject, public TDestinoCarga {
    Q_OBJECT
public:
    TExtracto(const QString& Nombre, TCodificacion Codificacion = TCodificacion::Automatica,
              QObject* Padre = nullptr);
    ~TExtracto() override;

    // Lee hasta la primera cabecera de cuenta. Falso si el fichero no se puede leer o no
    // es un extracto; entonces Fallo() dice por qué.
    bool LeeCabecera();
    TFalloCabecera Fallo() const { return FFallo; }
    QString TextoFallo() const;

    // Arranca el cargador del resto del fichero; quien llama pone su OnTerminate.
    TListaEur* Carga();
    // Lee el resto en el hilo que llama, sin hilo aparte: para herramientas y pruebas.
    // Falso si la lectura se detuvo.
    bool CargaEnEsteHilo();
    // Bytes leídos del fichero y su tamaño al abrirlo; se pueden mirar durante la carga.
    qint64 BytesLeidos() const;
    qint64 TamanoFichero() const;
    // Movimientos de todas las cuentas.
    qint64 NumMovimientos() const;
    // La carga en curso deja de entregar nada aquí.
    void AbandonaCarga();

    const QString& Nombre() const { return FNombre; }
    // Verdadero si el fichero ya no es el que se abrió: reescrito, sustituido o borrado.
    bool HaCambiado() const;
    TCodificacion Codificacion() const { return FCodificacion; }

    int NumCuentas() const { return static_cast<int>(FCuentas.size()); }
    const TCabeceraCuenta& Cabecera(int Cuenta) const;
    TModeloMovimientos* Modelo(int Cuenta) const;
    // La cuenta leída entera con sus totales y su comprobación; nulo hasta el final de la
    // carga o si la lectura se detuvo dentro de ella.
    const TCuentaLeida* CuentaLeida(int Cuenta) const;

    // Verdadero cuando ha llegado el resumen.
    bool Acabado() const { return FResumen.has_value(); }
    const TResumenExtracto* Resumen() const { return FResumen ? &*FResumen : nullptr; }

signals:
    void CuentaNueva(int Cuenta);
    void ResumenRecibido();

private:
    struct TCuenta {
        TCabeceraCuenta Cabecera;
        TModeloMovimientos* Modelo;
        const TCuentaLeida* Leida = nullptr;
    };

    void MeteCuenta(const TCabeceraCuenta& Cabecera) override;
    void MeteMovimiento(const TFilaCodificada& Fila) override;
    void MeteResumen(const TResumenExtracto& Resumen) override;

    QString FNombre;
    TCodificacion FCodificacion;
    TFalloCabecera FFallo = TFalloCabecera::Ninguno;
    THuellaFichero FHuella; // la del fichero al abrirlo
    QString FErrorLectura;
    std::unique_ptr<TLectorExtracto> FLector; // hasta que se lo lleva el cargador
    std::shared_ptr<const TProgresoLectura> FProgreso;
    QPointer<TListaEur> FCarga; // se libera sola al acabar
    std::vector<TCuenta> FCuentas;
    std::optional<TResumenExtracto> FResumen;
};
