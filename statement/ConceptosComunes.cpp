/*
 * Turns a common concept code into its display name by scanning a constant table, with an empty
 * string when nothing matches.
 */
#include "ConceptosComunes.h"

namespace {

struct TConceptoComun {
    const char* Codigo;
    const char* Nombre;
};

// Saved as UTF-8, since the names carry accents. The scan stops at the first match, so a repeated
// code would hide the later entry.
constexpr TConceptoComun Conceptos[] = {
    {"01", "TALONES - REINTEGROS"},
    {"02", "ABONARÉS - ENTREGAS - INGRESOS"},
    {"03", "DOMICILIADOS - RECIBOS - LETRAS - PAGOS POR SU CUENTA"},
    {"04", "GIROS - TRANSFERENCIAS - TRASPASOS - CHEQUES"},
    {"05", "AMORTIZACIONES PRÉSTAMOS, CRÉDITOS, ETC."},
    {"06", "REMESAS EFECTOS"},
    {"07", "SUSCRIPCIONES - DIV. PASIVOS - CANJES"},
    {"08", "DIV. CUPONES - PRIMA JUNTA - AMORTIZACIONES"},
    {"09", "OPERACIONES DE BOLSA Y/O COMPRA/VENTA VALORES"},
    {"10", "CHEQUES GASOLINA"},
    {"11", "CAJERO AUTOMÁTICO"},
    {"12", "TARJETAS DE CRÉDITO - TARJETAS DE DÉBITO"},
    {"13", "OPERACIONES EXTRANJERO"},
    {"14", "DEVOLUCIONES E IMPAGADOS"},
    {"15", "NÓMINAS - SEGUROS SOCIALES"},
    {"16", "TIMBRES - CORRETAJE - PÓLIZA"},
    {"17", "INTERESES - COMISIONES - CUSTODIA - GASTOS E IMPUESTOS"},
    {"98", "ANULACIONES - CORRECCIONES ASIENTO"},
    {"99", "VARIOS"},
};

} // namespace

QString NombreConceptoComun(QStringView Codigo) {
    for (const TConceptoComun& Concepto : Conceptos) {
        // Compared as text, so "1" does not find "01". Latin-1 is enough for the codes, which are
        // ASCII digits, but not for the names.
        if (Codigo == QLatin1String(Concepto.Codigo))
            return QString::fromUtf8(Concepto.Nombre);
    }
    return {};
}
