#pragma once

#include "Exportador.h"
#include "SalidaTexto.h"

#include <QDateTime>

enum class TVersionOfx {
    Xml211,  // OFX 2.1.1: XML en UTF-8
    Sgml102, // OFX 1.0.2: cabeceras de texto, SGML en Windows-1252
};

// OFX con un extracto bancario (STMTRS) por cuenta: la cuenta, su divisa, el periodo,
// cada movimiento como transacción y el saldo final como saldo contable. El FITID de cada
// una es su posición en el fichero y un resumen de su contenido: único en el fichero,
// igual en cada exportación del mismo fichero y distinto entre extractos distintos.
// Una lectura detenida no se exporta a OFX: quien lo usa descarta lo escrito.
class TExportaOfx : public TExportador {
public:
    // Ahora: la hora del servidor que declara el fichero (DTSERVER).
    TExportaOfx(QIODevice& Destino, TVersionOfx Version,
                const QDateTime& Ahora = QDateTime::currentDateTimeUtc());

    void EmpiezaExtracto() override;
    void EmpiezaCuenta(const TCabeceraCuenta& Cabecera, const TCuentaPrevia* Previa) override;
    void EscribeMovimiento(const TMovimiento& Movimiento) override;
    void AcabaCuenta(const TCuentaLeida* Leida) override;
    void AcabaExtracto(const TFinExtracto& Fin, TCodificacion Codificacion) override;
    QString Fallo() const override;

    // El identificador de la transacción de un movimiento de la cuenta.
    static void AgregaFitid(TBufferTexto& Destino, const QString& CodigoCuenta,
                            const TMovimiento& Movimiento);
    // El tipo de transacción según el concepto común y el signo.
    static std::string_view TipoTransaccion(QStringView ConceptoComun, bool Debe);

private:
    void EscribeCabeceraFichero();
    void Abre(std::u16string_view Etiqueta);
    void Cierra(std::u16string_view Etiqueta);
    void Elemento(std::u16string_view Etiqueta, QStringView Valor);
    void Fecha(std::u16string_view Etiqueta, const QDate& Valor);
    void Importe(std::u16string_view Etiqueta, qint64 Centimos);
    TBufferTexto& AbreValor(std::u16string_view Etiqueta);
    void CierraValor(std::u16string_view Etiqueta);
    void Estado();
    void NombreYNota(const TMovimiento& Movimiento);

    TSalidaTexto FSalida;
    TVersionOfx FVersion;
    std::string_view FFinLinea;
    QString FAhora;
    int FCuentas = 0;
    QString FCodigoCuenta;
    QDate FFechaFinal;    // la fecha del saldo contable
    qint64 FSaldo = 0;    // el inicial más los movimientos escritos
    TBufferTexto FNombre; // los de cada movimiento, sin pedir memoria cada vez
    TBufferTexto FNota;
};
