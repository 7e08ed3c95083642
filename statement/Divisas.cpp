/*
 * Resolves a numeric currency code to display texts through one constant table and a linear
 * search. The three text functions share BuscaDivisa, and each has its own fallback for a code the
 * table lacks. A blank code counts as 978 throughout.
 */
#include "Divisas.h"

namespace {

struct TDivisa {
    const char* Numerico;
    const char* Codigo;
    const char* Nombre;
};

constexpr TDivisa Divisas[] = {
    {"978", "EUR", "Euros"},
    {"840", "USD", "Dólares EE. UU."},
    {"826", "GBP", "Libras esterlinas"},
    {"756", "CHF", "Francos suizos"},
    {"392", "JPY", "Yenes"},
    {"124", "CAD", "Dólares canadienses"},
    {"036", "AUD", "Dólares australianos"},
    {"752", "SEK", "Coronas suecas"},
    {"578", "NOK", "Coronas noruegas"},
    {"208", "DKK", "Coronas danesas"},
    {"985", "PLN", "Esloti polacos"},
    {"203", "CZK", "Coronas checas"},
    {"348", "HUF", "Forintos"},
    {"946", "RON", "Leus rumanos"},
    {"949", "TRY", "Liras turcas"},
    {"484", "MXN", "Pesos mexicanos"},
    {"032", "ARS", "Pesos argentinos"},
    {"986", "BRL", "Reales brasileños"},
    {"152", "CLP", "Pesos chilenos"},
    {"170", "COP", "Pesos colombianos"},
    {"604", "PEN", "Soles peruanos"},
    {"504", "MAD", "Dírhams marroquíes"},
    {"156", "CNY", "Yuanes"},
};

// Returns a pointer into the static table, so it stays valid for the whole run. Null means a
// non-blank code without a row, since a blank one is replaced by 978 first.
const TDivisa* BuscaDivisa(QStringView Numerico) {
    const QStringView Codigo = Numerico.trimmed().isEmpty() ? u"978" : Numerico;
    for (const TDivisa& Divisa : Divisas) {
        if (Codigo == QLatin1String(Divisa.Numerico))
            return &Divisa;
    }
    return nullptr;
}

} // namespace

bool EsEuro(QStringView Numerico) {
    return Numerico.trimmed().isEmpty() || Numerico == u"978";
}

QString NombreDivisa(QStringView Numerico) {
    // The names carry accents, hence UTF-8 here and Latin-1 for the plain codes.
    if (const TDivisa* Divisa = BuscaDivisa(Numerico))
        return QString::fromUtf8(Divisa->Nombre);
    return QStringLiteral("Divisa %1").arg(Numerico);
}

QString CodigoDivisa(QStringView Numerico) {
    if (const TDivisa* Divisa = BuscaDivisa(Numerico))
        return QString::fromLatin1(Divisa->Codigo);
    return Numerico.toString();
}

QString DivisaListado(QStringView Numerico) {
    // Must come before the search: the table would find 978 too and give "EN EUR" instead of "EN
    // EUROS".
    if (EsEuro(Numerico))
        return QStringLiteral("EN EUROS");
    if (const TDivisa* Divisa = BuscaDivisa(Numerico))
        return QStringLiteral("EN ") + QString::fromLatin1(Divisa->Codigo);
    return Numerico.toString();
}
