#pragma once

#include "Exportador.h"
#include "SalidaTexto.h"

// JSON en UTF-8 con la forma que describe docs/exportacion.md: importes como textos con
// punto y dos decimales, fechas ISO (o null) con sus seis caracteres al lado, textos
// sin blancos a los lados y los caracteres de control escapados. Un movimiento por línea.
class TExportaJson : public TExportador {
public:
    TExportaJson(QIODevice& Destino, const QString& NombreFichero);

    void EmpiezaExtracto() override;
    void EmpiezaCuenta(const TCabeceraCuenta& Cabecera, const TCuentaPrevia* Previa) override;
    void EscribeMovimiento(const TMovimiento& Movimiento) override;
    void AcabaCuenta(const TCuentaLeida* Leida) override;
    void AcabaExtracto(const TFinExtracto& Fin, TCodificacion Codificacion) override;
    QString Fallo() const override;

private:
    void AbreObjeto();
    void CierraObjeto();
    void Miembro(std::u16string_view Nombre);
    void SeparaElemento(bool& Primero);
    void Texto(QStringView Valor);
    void TextoRecortado(QStringView Valor) { Texto(Valor.trimmed()); }
    void Centimos(qint64 Valor);
    void Numero(qint64 Valor);
    void Fecha(const QDate& Valor);
    void Textos(const QStringList& Valores);
    void Equivalencia(const TEquivalencia& Equivalencia);
    void Totales(const TTotalesCuenta& Totales);
    void Error(const TErrorCarga& Error);

    TSalidaTexto FSalida;
    QString FNombreFichero;
    bool FPrimerMiembro = true; // en el objeto abierto
    bool FPrimeraCuenta = true;
    bool FPrimerMovimiento = true; // de la cuenta abierta
};
