#include "ExportaJson.h"

#include "Divisas.h"
#include "TextosExportacion.h"

namespace {

bool NecesitaEscape(char16_t U) {
    return U == u'"' || U == u'\\' || U < 0x20 || (U >= 0x7F && U <= 0x9F);
}

} // namespace

TExportaJson::TExportaJson(QIODevice& Destino, const QString& NombreFichero)
    : FSalida(Destino), FNombreFichero(NombreFichero) {}

void TExportaJson::EmpiezaExtracto() {
    AbreObjeto();
    Miembro(QLatin1String("fichero"));
    Texto(FNombreFichero);
    Miembro(QLatin1String("cuentas"));
    FSalida << QLatin1Char('[');
}

void TExportaJson::EmpiezaCuenta(const TCabeceraCuenta& C, const TCuentaPrevia*) {
    SeparaElemento(FPrimeraCuenta);
    AbreObjeto();
    Miembro(QLatin1String("banco"));
    TextoRecortado(C.Banco);
    Miembro(QLatin1String("oficina"));
    TextoRecortado(C.Oficina);
    Miembro(QLatin1String("cuenta"));
    TextoRecortado(C.Cuenta);
    Miembro(QLatin1String("nombre"));
    TextoRecortado(C.Nombre);
    Miembro(QLatin1String("divisa"));
    TextoRecortado(CodigoDivisa(C.Divisa));
    Miembro(QLatin1String("fecha_inicial"));
    Fecha(C.FechaInicial.Valor);
    Miembro(QLatin1String("fecha_final"));
    Fecha(C.FechaFinal.Valor);
    Miembro(QLatin1String("saldo_inicial"));
    if (C.SaldoInicial)
        Centimos(*C.SaldoInicial);
    else
        FSalida << QLatin1String("null");
    Miembro(QLatin1String("movimientos"));
    FSalida << QLatin1Char('[');
    FPrimerMovimiento = true;
}

void TExportaJson::EscribeMovimiento(const TMovimiento& M) {
    SeparaElemento(FPrimerMovimiento);
    AbreObjeto();
    Miembro(QLatin1String("posicion"));
    Numero(M.Posicion);
    Miembro(QLatin1String("oficina"));
    TextoRecortado(M.Oficina);
    Miembro(QLatin1String("fecha_operacion"));
    Fecha(M.FechaOperacion.Valor);
    Miembro(QLatin1String("fecha_operacion_original"));
    Texto(M.FechaOperacion.Original);
    Miembro(QLatin1String("fecha_valor"));
    Fecha(M.FechaValor.Valor);
    Miembro(QLatin1String("fecha_valor_original"));
    Texto(M.FechaValor.Original);
    Miembro(QLatin1String("concepto_comun"));
    TextoRecortado(M.ConceptoComun);
    Miembro(QLatin1String("concepto_propio"));
    TextoRecortado(M.ConceptoPropio);
    Miembro(QLatin1String("importe"));
    Centimos(M.Importe());
    Miembro(QLatin1String("documento"));
    TextoRecortado(M.Documento);
    Miembro(QLatin1String("referencia1"));
    TextoRecortado(M.Referencia1);
    Miembro(QLatin1String("referencia2"));
    TextoRecortado(M.Referencia2);
    Miembro(QLatin1String("conceptos"));
    Textos(M.Conceptos);
    Miembro(QLatin1String("equivalencia"));
    if (M.Equivalencia)
        Equivalencia(*M.Equivalencia);
    else
        FSalida << QLatin1String("null");
    CierraObjeto();
    FSalida.VuelcaSiLleno();
}

void TExportaJson::AcabaCuenta(const TCuentaLeida* Leida) {
    FSalida << QLatin1String("\n]");
    Miembro(QLatin1String("totales"));
    if (Leida && Leida->Totales)
        Totales(*Leida->Totales);
    else
        FSalida << QLatin1String("null");
    Miembro(QLatin1String("diferencias"));
    Textos(Leida ? Leida->Diferencias : QStringList());
    CierraObjeto();
}

void TExportaJson::AcabaExtracto(const TFinExtracto& Fin, TCodificacion Codificacion) {
    FSalida << QLatin1String("\n]");
    Miembro(QLatin1String("codificacion"));
    Texto(NombreCodificacion(Codificacion));
    Miembro(QLatin1String("diferencias"));
    Textos(Fin.Diferencias);
    Miembro(QLatin1String("error"));
    if (Fin.Error.Hay)
        Error(Fin.Error);
    else
        FSalida << QLatin1String("null");
    CierraObjeto();
    FSalida << QLatin1Char('\n');
    FSalida.Vuelca();
}

QString TExportaJson::Fallo() const {
    return FSalida.Fallo() ? QStringLiteral("falló la escritura") : QString();
}

void TExportaJson::AbreObjeto() {
    FSalida << QLatin1Char('{');
    FPrimerMiembro = true;
}

void TExportaJson::CierraObjeto() {
    FSalida << QLatin1Char('}');
    FPrimerMiembro = false;
}

// El nombre de un miembro del objeto abierto, tras la coma del anterior.
void TExportaJson::Miembro(QLatin1StringView Nombre) {
    if (!FPrimerMiembro)
        FSalida << QLatin1Char(',');
    FPrimerMiembro = false;
    FSalida << QLatin1Char('"') << Nombre << QLatin1String("\":");
}

// Cuentas y movimientos, uno por línea.
void TExportaJson::SeparaElemento(bool& Primero) {
    FSalida << QLatin1String(Primero ? "\n" : ",\n");
    Primero = false;
}

// Entre comillas, con comillas, barras y caracteres de control (C0, DEL y C1) escapados.
void TExportaJson::Texto(QStringView Valor) {
    static const char Hex[] = "0123456789abcdef";
    QString& Destino = FSalida.Texto();
    Destino += QLatin1Char('"');
    qsizetype Tramo = 0; // lo que va sin escapar se copia de una vez
    for (qsizetype I = 0; I < Valor.size(); ++I) {
        const char16_t U = Valor[I].unicode();
        if (!NecesitaEscape(U))
            continue;
        Destino += Valor.mid(Tramo, I - Tramo);
        Tramo = I + 1;
        if (U == u'"' || U == u'\\') {
            Destino += QLatin1Char('\\');
            Destino += QChar(U);
        } else {
            Destino += QLatin1String("\\u00");
            Destino += QLatin1Char(Hex[U >> 4]);
            Destino += QLatin1Char(Hex[U & 0xF]);
        }
    }
    Destino += Valor.mid(Tramo);
    Destino += QLatin1Char('"');
}

void TExportaJson::Centimos(qint64 Valor) {
    FSalida << QLatin1Char('"');
    AgregaCentimos(FSalida.Texto(), Valor);
    FSalida << QLatin1Char('"');
}

void TExportaJson::Numero(qint64 Valor) {
    AgregaEntero(FSalida.Texto(), Valor);
}

void TExportaJson::Fecha(const QDate& Valor) {
    if (!Valor.isValid()) {
        FSalida << QLatin1String("null");
        return;
    }
    FSalida << QLatin1Char('"');
    AgregaFechaIso(FSalida.Texto(), Valor);
    FSalida << QLatin1Char('"');
}

void TExportaJson::Textos(const QStringList& Valores) {
    FSalida << QLatin1Char('[');
    for (qsizetype I = 0; I < Valores.size(); ++I) {
        if (I > 0)
            FSalida << QLatin1Char(',');
        TextoRecortado(Valores[I]);
    }
    FSalida << QLatin1Char(']');
}

void TExportaJson::Equivalencia(const TEquivalencia& E) {
    AbreObjeto();
    Miembro(QLatin1String("divisa"));
    TextoRecortado(CodigoDivisa(E.Divisa));
    Miembro(QLatin1String("importe"));
    Centimos(E.Centimos);
    CierraObjeto();
}

void TExportaJson::Totales(const TTotalesCuenta& T) {
    AbreObjeto();
    Miembro(QLatin1String("apuntes_debe"));
    Numero(T.ApuntesDebe);
    Miembro(QLatin1String("total_debe"));
    Centimos(T.TotalDebe);
    Miembro(QLatin1String("apuntes_haber"));
    Numero(T.ApuntesHaber);
    Miembro(QLatin1String("total_haber"));
    Centimos(T.TotalHaber);
    Miembro(QLatin1String("saldo_final"));
    Centimos(T.SaldoFinal);
    CierraObjeto();
}

void TExportaJson::Error(const TErrorCarga& E) {
    AbreObjeto();
    Miembro(QLatin1String("linea"));
    Numero(E.Linea);
    Miembro(QLatin1String("campo"));
    if (E.Campo.isEmpty())
        FSalida << QLatin1String("null");
    else
        Texto(E.Campo);
    Miembro(QLatin1String("detalle"));
    Texto(E.Detalle);
    CierraObjeto();
}
