/*
 * Writes a statement as JSON piece by piece into a text buffer, without building a tree in memory.
 * The calls must come in document order: EmpiezaExtracto, then for each account EmpiezaCuenta, its
 * movements and AcabaCuenta, and finally AcabaExtracto. Each call leaves open the arrays and
 * objects that a later one closes. Commas depend on three flags: one for members of the current
 * object, one for accounts and one for movements.
 */
#include "ExportaJson.h"

#include "Divisas.h"
#include "TextosExportacion.h"

using namespace std::string_view_literals;

TExportaJson::TExportaJson(QIODevice& Destino, const QString& NombreFichero)
    : FSalida(Destino), FNombreFichero(NombreFichero) {}

void TExportaJson::EmpiezaExtracto() {
    AbreObjeto();
    Miembro(u"fichero"sv);
    Texto(FNombreFichero);
    Miembro(u"cuentas"sv);
    FSalida << u'[';
}

void TExportaJson::EmpiezaCuenta(const TCabeceraCuenta& C, const TCuentaPrevia*) {
    // FPrimeraCuenta is not reset anywhere, so one exporter object serves for one statement.
    SeparaElemento(FPrimeraCuenta);
    AbreObjeto();
    Miembro(u"banco"sv);
    TextoRecortado(C.Banco);
    Miembro(u"oficina"sv);
    TextoRecortado(C.Oficina);
    Miembro(u"cuenta"sv);
    TextoRecortado(C.Cuenta);
    Miembro(u"nombre"sv);
    TextoRecortado(C.Nombre);
    Miembro(u"divisa"sv);
    TextoRecortado(CodigoDivisa(C.Divisa));
    Miembro(u"fecha_inicial"sv);
    Fecha(C.FechaInicial.Valor);
    Miembro(u"fecha_final"sv);
    Fecha(C.FechaFinal.Valor);
    Miembro(u"saldo_inicial"sv);
    // An unknown opening balance is null, distinct from a real zero.
    if (C.SaldoInicial)
        Centimos(*C.SaldoInicial);
    else
        FSalida << u"null"sv;
    Miembro(u"movimientos"sv);
    FSalida << u'[';
    // Reset for each account; otherwise the second account's movements would begin with a comma.
    FPrimerMovimiento = true;
}

void TExportaJson::EscribeMovimiento(const TMovimiento& M) {
    SeparaElemento(FPrimerMovimiento);
    AbreObjeto();
    Miembro(u"posicion"sv);
    Numero(M.Posicion);
    Miembro(u"oficina"sv);
    TextoRecortado(M.Oficina);
    Miembro(u"fecha_operacion"sv);
    Fecha(M.FechaOperacion.Valor);
    Miembro(u"fecha_operacion_original"sv);
    // Texto rather than TextoRecortado: the original characters keep their outer blanks.
    Texto(M.FechaOperacion.Original);
    Miembro(u"fecha_valor"sv);
    Fecha(M.FechaValor.Valor);
    Miembro(u"fecha_valor_original"sv);
    Texto(M.FechaValor.Original);
    Miembro(u"concepto_comun"sv);
    TextoRecortado(M.ConceptoComun);
    Miembro(u"concepto_propio"sv);
    TextoRecortado(M.ConceptoPropio);
    Miembro(u"importe"sv);
    Centimos(M.Importe());
    Miembro(u"documento"sv);
    TextoRecortado(M.Documento);
    Miembro(u"referencia1"sv);
    TextoRecortado(M.Referencia1);
    Miembro(u"referencia2"sv);
    TextoRecortado(M.Referencia2);
    Miembro(u"conceptos"sv);
    Textos(M.Conceptos);
    Miembro(u"equivalencia"sv);
    if (M.Equivalencia)
        Equivalencia(*M.Equivalencia);
    else
        FSalida << u"null"sv;
    CierraObjeto();
    // Flushing after each movement keeps the buffer from growing with the length of the statement.
    FSalida.VuelcaSiLleno();
}

// Closes the movements array and then the account object. With a null Leida the members are still
// written, totals as null and diferencias as [], so the shape does not vary.
void TExportaJson::AcabaCuenta(const TCuentaLeida* Leida) {
    FSalida << u"\n]"sv;
    Miembro(u"totales"sv);
    if (Leida && Leida->Totales)
        Totales(*Leida->Totales);
    else
        FSalida << u"null"sv;
    Miembro(u"diferencias"sv);
    Textos(Leida ? Leida->Diferencias : QStringList());
    CierraObjeto();
}

// A reading error goes in as an ordinary member after the accounts array, and the root object is
// closed just the same. The final Vuelca is needed because VuelcaSiLleno may leave text pending.
void TExportaJson::AcabaExtracto(const TFinExtracto& Fin, TCodificacion Codificacion) {
    FSalida << u"\n]"sv;
    Miembro(u"codificacion"sv);
    Texto(NombreCodificacion(Codificacion));
    Miembro(u"diferencias"sv);
    Textos(Fin.Diferencias);
    Miembro(u"error"sv);
    if (Fin.Error.Hay)
        Error(Fin.Error);
    else
        FSalida << u"null"sv;
    CierraObjeto();
    FSalida << u'\n';
    FSalida.Vuelca();
}

// An empty string means no failure. The last write happens in AcabaExtracto, so a result taken
// earlier does not cover it.
QString TExportaJson::Fallo() const {
    return FSalida.Fallo() ? QStringLiteral("la escritura se cortó") : QString();
}

void TExportaJson::AbreObjeto() {
    FSalida << u'{';
    FPrimerMiembro = true;
}

void TExportaJson::CierraObjeto() {
    FSalida << u'}';
    // After closing, the current object is the parent, which already has a member: the next one
    // needs a comma. That is why one flag is enough for nested objects, with no stack.
    FPrimerMiembro = false;
}

// El nombre de un miembro del objeto abierto, tras la coma del anterior.
void TExportaJson::Miembro(std::u16string_view Nombre) {
    TBufferTexto& Destino = FSalida.Texto();
    if (!FPrimerMiembro)
        Destino += u',';
    FPrimerMiembro = false;
    Destino += u'"';
    // The name is copied without escaping, so it must be a literal free of quotes, backslashes and
    // control characters.
    Destino += Nombre;
    Destino += "\":";
}

// Cuentas y movimientos, uno por línea.
void TExportaJson::SeparaElemento(bool& Primero) {
    // The caller's flag is taken by reference and cleared here, so accounts and movements share
    // this code while counting separately.
    FSalida << (Primero ? u"\n"sv : u",\n"sv);
    Primero = false;
}

// Entre comillas, con comillas, barras y caracteres de control (C0, DEL y C1) escapados.
void TExportaJson::Texto(QStringView Valor) {
    static const char Hex[] = "0123456789abcdef";
    TBufferTexto& Destino = FSalida.Texto();
    Destino += u'"';
    const auto* Caracteres = reinterpret_cast<const char16_t*>(Valor.data());
    qsizetype I = 0;
    while (true) { // lo que va sin escapar se copia de una vez
        const qsizetype Tramo = SinControlesNi(Caracteres + I, Valor.size() - I, u'"', u'\\');
        Destino.Agrega(Caracteres + I, Tramo);
        I += Tramo;
        // Checked before reading the next character, so an empty text or one ending in a plain run
        // never reads past its end.
        if (I == Valor.size())
            break;
        const char16_t U = Caracteres[I++];
        if (U == u'"' || U == u'\\') {
            Destino += u'\\';
            Destino += U;
        } else {
            Destino += "\\u00";
            Destino += static_cast<char16_t>(Hex[U >> 4]);
            Destino += static_cast<char16_t>(Hex[U & 0xF]);
        }
    }
    Destino += u'"';
}

// Amounts go between quotes, so a JSON reader does not turn them into floating point: 123456 cents
// become "1234.56".
void TExportaJson::Centimos(qint64 Valor) {
    FSalida << u'"';
    AgregaCentimos(FSalida.Texto(), Valor);
    FSalida << u'"';
}

void TExportaJson::Numero(qint64 Valor) {
    AgregaEntero(FSalida.Texto(), Valor);
}

void TExportaJson::Fecha(const QDate& Valor) {
    // An invalid date becomes a bare null, without quotes.
    if (!Valor.isValid()) {
        FSalida << u"null"sv;
        return;
    }
    FSalida << u'"';
    AgregaFechaIso(FSalida.Texto(), Valor);
    FSalida << u'"';
}

void TExportaJson::Textos(const QStringList& Valores) {
    FSalida << u'[';
    for (qsizetype I = 0; I < Valores.size(); ++I) {
        // Array elements are not members, so the comma comes from the index and FPrimerMiembro
        // stays untouched. An empty list gives [], and a blank entry stays as "".
        if (I > 0)
            FSalida << u',';
        TextoRecortado(Valores[I]);
    }
    FSalida << u']';
}

// Call only right after Miembro, as the object written here is that member's value.
void TExportaJson::Equivalencia(const TEquivalencia& E) {
    AbreObjeto();
    Miembro(u"divisa"sv);
    TextoRecortado(CodigoDivisa(E.Divisa));
    Miembro(u"importe"sv);
    Centimos(E.Centimos);
    CierraObjeto();
}

void TExportaJson::Totales(const TTotalesCuenta& T) {
    AbreObjeto();
    Miembro(u"apuntes_debe"sv);
    Numero(T.ApuntesDebe);
    Miembro(u"total_debe"sv);
    Centimos(T.TotalDebe);
    Miembro(u"apuntes_haber"sv);
    Numero(T.ApuntesHaber);
    Miembro(u"total_haber"sv);
    Centimos(T.TotalHaber);
    Miembro(u"saldo_final"sv);
    Centimos(T.SaldoFinal);
    CierraObjeto();
}

void TExportaJson::Error(const TErrorCarga& E) {
    AbreObjeto();
    Miembro(u"linea"sv);
    Numero(E.Linea);
    Miembro(u"campo"sv);
    // An empty Campo means the error names no field, and is written as null instead of "".
    if (E.Campo.isEmpty())
        FSalida << u"null"sv;
    else
        Texto(E.Campo);
    Miembro(u"detalle"sv);
    Texto(E.Detalle);
    CierraObjeto();
}
