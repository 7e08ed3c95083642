/*
 * Turns the data of an account and its movements into the text lines of a listing. LineasIniciales
 * opens it, LineaMovimiento and LineasConceptos give the lines of each movement, and LineasFinales
 * closes it. The LineaMovimiento overloads all end in ComponeLinea, so a movement just read and a
 * row of the model get the same layout. DatosDeCuenta prepares the account texts that the opening
 * and closing lines insert.
 */
#include "Listado.h"

#include "Conversiones.h"
#include "Divisas.h"

namespace Listado {

// These titles must follow the layout of ComponeLinea. With an office of 4 characters, dates of 8
// and concepts of 2 and 3, the debit amount fills positions 33 to 50, counting from 0, and
// "Importe Debe" also ends at 50; the credit amount and its title both end at 69.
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

namespace {

// Scales a count to hundredths, the unit FormateaCentimos takes: 1234 is passed as 123400.
QString Cantidad(qint64 Valor) {
    return FormateaCentimos(Valor * 100, false);
}

} // namespace

QStringList LineasIniciales(const TDatosListado& Datos) {
    QStringList Aviso;
    if (!Datos.Incompleto.isEmpty())
        Aviso << QStringLiteral("LISTADO INCOMPLETO: ") + Datos.Incompleto;
    // The three texts go in a single arg call, which replaces the markers in one pass: a "%2"
    // typed in the search stays as it is. simplified() also turns line breaks into blanks, so the
    // notice keeps to one line.
    if (const auto& Seleccion = Datos.Seleccion)
        Aviso << QStringLiteral("Solo los movimientos que contienen «%1» (%2 de %3)")
                     .arg(Seleccion->Palabras.simplified(), Cantidad(Seleccion->Impresos),
                          Cantidad(Seleccion->Total));
    if (!Aviso.isEmpty())
        Aviso << QString();
    return Aviso +
           QStringList{
               QStringLiteral("::DIVISA ") + Datos.Divisa +
                   QStringLiteral(":: Fichero original: ") + Datos.NombreFichero,
               QString(),
               QStringLiteral("C.C.C.: ") + Datos.CCC + QStringLiteral(" NOMBRE: ") + Datos.Nombre,
               QStringLiteral("Fecha Inicial: ") + Datos.FechaIni +
                   QStringLiteral("  Fecha Final: ") + Datos.FechaFin,
               QString(),
               QStringLiteral("Saldo Inicial: ") + Datos.SaldoIni,
               QString(),
               Cabecera1,
               Cabecera2,
               QString(),
           };
}

namespace {

// Añade Texto, con blancos delante hasta Ancho si es más corto.
void AnadeAlineado(QString& Linea, QStringView Texto, int Ancho) {
    // An amount of 8 characters gets 10 blanks in a width of 18, and an empty one gets 18, which
    // holds the place of the column. A text longer than the width isn't cut and pushes the rest of
    // the line to the right.
    if (Texto.size() < Ancho)
        Linea.resize(Linea.size() + Ancho - Texto.size(), QLatin1Char(' '));
    Linea.append(Texto);
}

// La línea de un movimiento en Linea: "%s %s %s %s %s %s %s %s %s %s" con el concepto
// común tras dos blancos, el propio tras uno y los importes alineados a la derecha en 18.
template <typename TCelda> void ComponeLinea(TCelda Celda, QString& Linea) {
    Linea.resize(0); // conserva su memoria
    Linea.reserve(120);
    const QChar B = QLatin1Char(' ');
    Linea.append(Celda(ColOficina)).append(B);
    Linea.append(Celda(ColFechaOperacion)).append(B);
    Linea.append(Celda(ColFechaValor)).append(B);
    Linea.append(QLatin1String("  ")).append(Celda(ColConceptoComun)).append(B);
    Linea.append(B).append(Celda(ColConceptoPropio)).append(B);
    AnadeAlineado(Linea, Celda(ColImporteDebe), AnchoImporte);
    Linea.append(B);
    AnadeAlineado(Linea, Celda(ColImporteHaber), AnchoImporte);
    Linea.append(B);
    Linea.append(Celda(ColDocumento)).append(B);
    Linea.append(Celda(ColReferencia1)).append(B);
    Linea.append(Celda(ColReferencia2));
}

} // namespace

QString LineaMovimiento(const TTextosFila& T) {
    QString Linea;
    ComponeLinea([&T](int C) { return QStringView(T[C]); }, Linea);
    return Linea;
}

void LineaMovimiento(const TMovimiento& M, QString& Linea) {
    TBufferImporte Buffer;
    const QStringView Importe = EscribeCentimos(M.Centimos, true, Buffer);
    // Both date views are in use at once, so each has its own buffer. The buffers must live until
    // ComponeLinea returns.
    TBufferFecha BufferOperacion, BufferValor;
    const QStringView FechaOperacion = EscribeFecha6a8(M.FechaOperacion.Original, BufferOperacion);
    const QStringView FechaValor = EscribeFecha6a8(M.FechaValor.Original, BufferValor);
    const auto Celda = [&](int C) -> QStringView {
        switch (C) {
        case ColOficina:
            return M.Oficina;
        case ColFechaOperacion:
            return FechaOperacion;
        case ColFechaValor:
            return FechaValor;
        case ColConceptoComun:
            return M.ConceptoComun;
        case ColConceptoPropio:
            return M.ConceptoPropio;
        case ColImporteDebe:
            // The amount goes to a single side, chosen by M.Debe; the other gets an empty view,
            // which AnadeAlineado turns into blanks.
            return M.Debe ? Importe : QStringView();
        case ColImporteHaber:
            return M.Debe ? QStringView() : Importe;
        case ColDocumento:
            return M.Documento;
        case ColReferencia1:
            return M.Referencia1;
        default:
            return M.Referencia2;
        }
    };
    ComponeLinea(Celda, Linea);
}

QString LineaMovimiento(const TModeloMovimientos& Modelo, int Fila) {
    return LineaMovimiento(Modelo.Textos(Fila));
}

QStringList LineasConceptos(const QStringList& Conceptos) {
    QStringList Lineas;
    for (const QString& Concepto : Conceptos)
        Lineas << QStringLiteral("     ") + Concepto;
    return Lineas;
}

QStringList LineasConceptos(const TModeloMovimientos& Modelo, int Fila) {
    const QByteArrayView Conceptos = Modelo.Guardado(Fila, GuConceptos);
    // Splitting an empty text would give one empty concept, and with it a line of five blanks.
    if (Conceptos.isEmpty())
        return {};
    return LineasConceptos(
        QString::fromUtf8(Conceptos.data(), Conceptos.size()).split(QLatin1Char('\n')));
}

QStringList LineasFinales(const TDatosListado& Datos) {
    QStringList Lineas{
        QString(),
        QStringLiteral("Saldo Final: ") + Datos.SaldoFin + QStringLiteral(" Total Debe: ") +
            Datos.TotalDebe + QStringLiteral(" Total Haber: ") + Datos.TotalHaber,
    };
    // These sums cover only the printed movements and come in hundredths, whereas the totals above
    // are account texts already formatted.
    if (const auto& Seleccion = Datos.Seleccion)
        Lineas << QStringLiteral("Movimientos impresos: %1 Suma Debe: %2 Suma Haber: %3")
                      .arg(Cantidad(Seleccion->Impresos),
                           FormateaCentimos(Seleccion->SumaDebe, true),
                           FormateaCentimos(Seleccion->SumaHaber, true));
    return Lineas;
}

} // namespace Listado

TDatosListado DatosDeCuenta(const QString& NombreFichero, const TCabeceraCuenta& Cabecera,
                            const TCuentaLeida* Leida) {
    const auto Numero = [](qint64 Valor) { return FormateaCentimos(Valor * 100, false); };
    const auto Importe = [](qint64 Centimos) { return FormateaCentimos(Centimos, true); };
    // Incompleto and Seleccion keep their empty defaults here; a caller that needs those notices
    // sets them afterwards.
    TDatosListado Datos;
    Datos.NombreFichero = NombreFichero;
    Datos.Divisa = DivisaListado(Cabecera.Divisa);
    Datos.CCC = Cabecera.CodigoCuenta();
    Datos.Nombre = Cabecera.Nombre;
    Datos.FechaIni = PasaFecha6a8(Cabecera.FechaInicial.Original);
    Datos.FechaFin = PasaFecha6a8(Cabecera.FechaFinal.Original);
    if (!Leida)
        return Datos;
    // A missing initial balance stays as an empty text, so it can be told from a balance of zero.
    if (Leida->Cabecera.SaldoInicial)
        Datos.SaldoIni = Importe(*Leida->Cabecera.SaldoInicial);
    if (const auto& Totales = Leida->Totales) {
        Datos.SaldoFin = Importe(Totales->SaldoFinal);
        Datos.NumDebe = Numero(Totales->ApuntesDebe);
        Datos.TotalDebe = Importe(Totales->TotalDebe);
        Datos.NumHaber = Numero(Totales->ApuntesHaber);
        Datos.TotalHaber = Importe(Totales->TotalHaber);
    }
    return Datos;
}
