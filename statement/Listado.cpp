#include "Listado.h"

namespace Listado {

const QString Cabecera1 = QStringLiteral("Ofic F.Operac F.Valor  Cpto Cpto       Importe Debe      "
                                         "Importe Haber  NºDocumen Referencia 1 Referencia 2");
const QString Cabecera2 = QStringLiteral("                       Comn Ppio");

namespace {
constexpr int AnchoImporte = 18;
}

QString RellenaEspacios(const QString& Texto, int Ancho, bool PorLaIzquierda) {
    if (Texto.size() >= Ancho)
        return Texto;
    const QString Blancos(Ancho - Texto.size(), QLatin1Char(' '));
    return PorLaIzquierda ? Blancos + Texto : Texto + Blancos;
}

QStringList LineasIniciales(const TDatosListado& Datos) {
    return {
        QStringLiteral("::DIVISA EN EUROS:: Fichero original: ") + Datos.NombreFichero,
        QString(),
        QStringLiteral("C.C.C.: ") + Datos.CCC + QStringLiteral(" NOMBRE: ") + Datos.Nombre,
        QStringLiteral("Fecha Inicial: ") + Datos.FechaIni + QStringLiteral("  Fecha Final: ") +
            Datos.FechaFin,
        QString(),
        QStringLiteral("Saldo Inicial: ") + Datos.SaldoIni,
        QString(),
        Cabecera1,
        Cabecera2,
        QString(),
    };
}

QString LineaMovimiento(const TTextosFila& T) {
    const QChar B = QLatin1Char(' ');
    return T[ColOficina] + B + T[ColFechaOperacion] + B + T[ColFechaValor] + B +
           QStringLiteral("  ") + T[ColConceptoComun] + B + B + T[ColConceptoPropio] + B +
           RellenaEspacios(T[ColImporteDebe], AnchoImporte, true) + B +
           RellenaEspacios(T[ColImporteHaber], AnchoImporte, true) + B + T[ColDocumento] + B +
           T[ColReferencia1] + B + T[ColReferencia2];
}

QString LineaMovimiento(const TModeloMovimientos& Modelo, int Fila) {
    TTextosFila Textos;
    for (int C = 0; C < NumColumnas; ++C)
        Textos[C] = Modelo.Texto(Fila, C);
    return LineaMovimiento(Textos);
}

QStringList LineasFinales(const TDatosListado& Datos) {
    return {
        QString(),
        QStringLiteral("Saldo Final: ") + Datos.SaldoFin + QStringLiteral(" Total Debe: ") +
            Datos.TotalDebe + QStringLiteral(" Total Haber: ") + Datos.TotalHaber,
    };
}

} // namespace Listado
