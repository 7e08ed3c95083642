#pragma once

#include "BufferTexto.h"
#include "Exportador.h"

#include <QSet>
#include <optional>
#include <string>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// Libro de hoja de cálculo (.xlsx) con libxlsxwriter en su modo de memoria constante: una
// hoja por cuenta con el nombre de su número; encima, la cuenta, el titular, el periodo,
// la divisa y los saldos inicial y final (de la primera lectura); luego las columnas del
// CSV con importes y saldos como números y fechas como fechas, la fila de títulos fija y
// con filtro; debajo, los totales del registro 33 y la comprobación.
class TExportaXlsx : public TExportador {
public:
    explicit TExportaXlsx(const QString& NombreFichero);
    ~TExportaXlsx() override;
    TExportaXlsx(const TExportaXlsx&) = delete;
    TExportaXlsx& operator=(const TExportaXlsx&) = delete;

    void EmpiezaCuenta(const TCabeceraCuenta& Cabecera, const TCuentaPrevia* Previa) override;
    void EscribeMovimiento(const TMovimiento& Movimiento) override;
    void AcabaCuenta(const TCuentaLeida* Leida) override;
    // Escribe el fichero.
    void AcabaExtracto(const TFinExtracto& Fin, TCodificacion Codificacion) override;
    QString Fallo() const override { return FFallo; }
    // La última fila escrita de cada hoja, en base 1, para comprobar el libro escrito.
    const QList<int>& UltimasFilas() const { return FUltimasFilas; }

    // Filas de la hoja antes de la de títulos de la tabla.
    static constexpr int FilasCabecera = 5;

private:
    QString NombreHoja(const TCabeceraCuenta& Cabecera);
    void PreparaTabla(qint64 Movimientos);
    void EscribeCabecera(const TCabeceraCuenta& Cabecera, const TCuentaPrevia* Previa);
    void EscribeTotales(const TCuentaLeida& Leida);
    void EscribeTextos(const QString& Titulo, const QStringList& Textos);
    void Texto(int Fila, int Columna, QStringView Valor, lxw_format* Formato = nullptr);
    void Limpio(int Fila, int Columna, QStringView Valor);
    void Importe(int Fila, int Columna, qint64 Centimos);
    void Numero(int Fila, int Columna, qint64 Valor);
    void Fecha(int Fila, int Columna, const TFecha& Valor);
    void Cierra();
    void MarcaFila(int Fila);

    lxw_workbook* FLibro = nullptr;
    lxw_worksheet* FHoja = nullptr;
    lxw_format* FNegrita = nullptr;
    lxw_format* FFecha = nullptr;
    lxw_format* FImporte = nullptr;
    QSet<QString> FNombresHoja; // en minúsculas: la hoja de cálculo no distingue
    QString FCuenta;
    QString FDivisa;
    std::optional<qint64> FSaldo; // vacío si no se sabe el inicial
    int FFila = 0;                // la siguiente que se escribe
    QList<int> FUltimasFilas;
    QString FFallo;
    TBufferTexto FLimpio; // el texto de cada celda, sin pedir memoria cada vez
    std::string FUtf8;
};
