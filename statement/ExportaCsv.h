#pragma once

#include "Exportador.h"
#include "SalidaTexto.h"

#include <optional>

// CSV en UTF-8 con marca de orden de bytes, comillas como en el RFC 4180 y fin de línea
// CRLF: una fila de títulos y una por movimiento. Con coma decimal, campos separados por
// ";" e importes "-1234,56"; con punto, "," y "-1234.56"; sin separador de miles.
// Una lectura detenida acaba con una fila que lo dice.
class TExportaCsv : public TExportador {
public:
    TExportaCsv(QIODevice& Destino, QChar SeparadorDecimal);

    void EmpiezaExtracto() override;
    void EmpiezaCuenta(const TCabeceraCuenta& Cabecera, const TCuentaPrevia* Previa) override;
    void EscribeMovimiento(const TMovimiento& Movimiento) override;
    void AcabaCuenta(const TCuentaLeida* Leida) override;
    void AcabaExtracto(const TFinExtracto& Fin, TCodificacion Codificacion) override;
    QString Fallo() const override;

    static const QStringList Columnas;

private:
    void AgregaCampo(QStringView Texto);
    void AgregaFecha(const TFecha& Fecha);
    void EntrecomillaDesde(qsizetype Desde);
    void NeutralizaFormula(qsizetype Desde);
    void AgregaCentimos(qint64 Centimos);
    TBufferTexto& NuevoCampo();
    void AcabaFila();

    TSalidaTexto FSalida;
    QChar FSeparadorDecimal;
    QChar FSeparadorCampos;
    QString FCuenta;
    QString FDivisa;
    std::optional<qint64> FSaldo; // vacío si no se sabe el inicial
    bool FPrimerCampo = true;
};
