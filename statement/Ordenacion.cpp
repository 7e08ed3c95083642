/*
 * Sorts the list by a column in three steps: every cell becomes a qint64 key, the row numbers are
 * stably sorted by key, and the resulting permutation goes to Reordena. Keys come straight from
 * the stored bytes or amounts; text columns use the rank of each distinct text under the regional
 * collation. Apart from that, the Compara functions compare two displayed texts, parsing them as
 * QString. The numeric readers throw EConversion on a malformed number, whereas a bad date gets a
 * value of its own and does not stop the sort.
 */
#include "Ordenacion.h"

#include "Conversiones.h"
#include "Errores.h"
#include "ModeloMovimientos.h"

#include <QCollator>
#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <unicode/ucol.h>
#include <unordered_map>

namespace {

[[noreturn]] void LanzaNoEntero(const QString& Texto) {
    throw EConversion(QStringLiteral("'%1' no es un valor entero válido").arg(Texto));
}

// Resultado de comparar a y b en el sentido pedido.
int SegunSentido(qint64 A, qint64 B, int Sentido) {
    // Sentido 0 is ascending and 1 descending; with another value everything compares equal.
    const int Ascendente = A > B ? 1 : (A < B ? -1 : 0);
    if (Sentido == 0)
        return Ascendente;
    if (Sentido == 1)
        return -Ascendente;
    return 0;
}

// --- Lectura directa de los textos, celda a celda ---

QString RecortaBlancos(const QString& Texto) {
    // Control characters count as blanks too, since anything up to U+0020 is dropped. EsBlanco
    // applies the same rule to bytes.
    qsizetype Inicio = 0, Fin = Texto.size();
    while (Inicio < Fin && Texto[Inicio].unicode() <= u' ')
        ++Inicio;
    while (Fin > Inicio && Texto[Fin - 1].unicode() <= u' ')
        --Fin;
    return Texto.mid(Inicio, Fin - Inicio);
}

// Qt's conversions ignore blanks around a number, so it is the pattern that rejects " 12"; the
// conversion in turn catches values out of range.
qint64 EnteroDeTexto(const QString& Texto, bool De32Bits) {
    static const QRegularExpression Entero(QStringLiteral("^[+-]?[0-9]+$"));
    bool Bien = false;
    const qint64 Valor = De32Bits ? Texto.toInt(&Bien) : Texto.toLongLong(&Bien);
    if (!Bien || !Entero.match(Texto).hasMatch())
        LanzaNoEntero(Texto);
    return Valor;
}

// Las columnas de céntimos con dos decimales en pantalla.
bool EsColumnaImporte(int Columna) {
    return Columna == ColImporteDebe || Columna == ColImporteHaber || Columna == ColSaldo;
}

// Los dos primeros decimales como céntimos; los siguientes solo han de ser cifras.
qint64 CentimosDeDecimales(const QString& Decimales, const QString& Texto) {
    // "5" gives 50, "05" gives 5 and "057" also gives 5: digits past the second are checked but
    // neither counted nor rounded.
    qint64 Valor = 0;
    for (qsizetype I = 0; I < Decimales.size(); ++I) {
        const char16_t C = Decimales[I].unicode();
        if (C < u'0' || C > u'9')
            LanzaNoEntero(Texto);
        if (I < 2)
            Valor = Valor * 10 + (C - u'0');
    }
    return Decimales.size() == 1 ? Valor * 10 : Valor;
}

// Los importes se comparan en céntimos; los demás números, en su parte entera.
qint64 ValorNumerico(const QString& Texto, int Columna) {
    // An office takes no blanks, separators or decimals, and must fit in 32 bits.
    if (Columna == ColOficina)
        return EnteroDeTexto(Texto, true);
    QString Cifras = RecortaBlancos(Texto);
    // The blank side of an amount column ends here and counts as 0.
    if (Cifras.isEmpty())
        return 0;
    QString Decimales;
    const qsizetype Decimal = Cifras.indexOf(ConfiguracionRegional.SeparadorDecimal);
    if (Decimal >= 0) {
        Decimales = Cifras.mid(Decimal + 1);
        Cifras.truncate(Decimal);
    }
    if (!ConfiguracionRegional.SeparadorMiles.isNull())
        Cifras.remove(ConfiguracionRegional.SeparadorMiles);
    const qint64 Enteros = EnteroDeTexto(Cifras, false);
    if (!EsColumnaImporte(Columna))
        return Enteros;
    const qint64 Centimos = CentimosDeDecimales(Decimales, Texto);
    // The sign is taken from the text because a zero whole part loses it: "-0,50" must give -50.
    // With point and comma as separators, "-1.234,5" leaves "-1234" and "5", hence -123400 - 50 =
    // -123450.
    return Enteros * 100 + (Cifras.startsWith(u'-') ? -Centimos : Centimos);
}

// Falso si no es un número de 1 a Maximo cifras.
bool ParteDeFecha(const QString& Parte, int Maximo, int& Valor) {
    // Callers ask for at most 4 digits, so the conversion cannot overflow.
    if (Parte.isEmpty() || Parte.size() > Maximo)
        return false;
    for (QChar C : Parte) {
        if (C < u'0' || C > u'9')
            return false;
    }
    Valor = Parte.toInt();
    return true;
}

// Accepts day/month/year with a year of 1, 2 or 4 digits; the short ones get their century from
// AnoDeDosCifras. When it returns false, Fecha may be untouched or hold an invalid date.
bool FechaDeTexto(const QString& Texto, QDate& Fecha) {
    const QStringList Partes = RecortaBlancos(Texto).split(QLatin1Char('/'));
    int Dia = 0, Mes = 0, Ano = 0;
    if (Partes.size() != 3 || !ParteDeFecha(Partes[0], 2, Dia) ||
        !ParteDeFecha(Partes[1], 2, Mes) || !ParteDeFecha(Partes[2], 4, Ano) ||
        Partes[2].size() == 3)
        return false;
    if (Partes[2].size() <= 2)
        Ano = AnoDeDosCifras(Ano, QDate::currentDate().year());
    Fecha = QDate(Ano, Mes, Dia);
    return Fecha.isValid();
}

// --- Claves a partir de los bytes guardados ---

// Un carácter en UTF-8, para buscarlo entre los bytes de una celda.
struct TSecuencia {
    char Bytes[4] = {};
    int Longitud = 0;
    // A null character, meaning that the separator does not exist, leaves Longitud at 0, and then
    // En never matches.
    explicit TSecuencia(QChar C) {
        if (C.isNull())
            return;
        const QByteArray Utf8 = QString(C).toUtf8();
        Longitud = static_cast<int>(std::min<qsizetype>(Utf8.size(), 4));
        std::memcpy(Bytes, Utf8.constData(), static_cast<size_t>(Longitud));
    }
    bool En(const char* P, const char* Fin) const {
        // The remaining length is checked before comparing, so a sequence cut off by the end is
        // not read past it.
        return Longitud > 0 && Fin - P >= Longitud &&
               std::memcmp(P, Bytes, static_cast<size_t>(Longitud)) == 0;
    }
};

// Lee [signo]cifras entre Minimo y Maximo; falso si hay otra cosa o no cabe.
bool LeeEntero(const char* P, const char* Fin, qint64 Minimo, qint64 Maximo, qint64& Valor) {
    const bool Negativo = P < Fin && *P == '-';
    if (P < Fin && (*P == '-' || *P == '+'))
        ++P;
    if (P == Fin)
        return false;
    // The magnitude of the minimum is one more than that of the maximum. Adding 1 before negating
    // avoids overflow: for -2147483648 it computes 2147483647 + 1, already in unsigned.
    const quint64 Limite = Negativo ? quint64(-(Minimo + 1)) + 1 : quint64(Maximo);
    quint64 Magnitud = 0;
    for (; P < Fin; ++P) {
        if (*P < '0' || *P > '9')
            return false;
        const auto Cifra = static_cast<quint64>(*P - '0');
        // Checks that the next step fits before taking it. With a limit of 100 and magnitude 10,
        // digit 0 passes because 10 <= 100 / 10, but digit 1 fails because 10 > 99 / 10 = 9. The
        // limit must be at least 9, or the unsigned subtraction would wrap.
        if (Magnitud > (Limite - Cifra) / 10)
            return false;
        Magnitud = Magnitud * 10 + Cifra;
    }
    Valor = Negativo ? static_cast<qint64>(0 - Magnitud) : static_cast<qint64>(Magnitud);
    return true;
}

[[noreturn]] void LanzaNoEntero(QByteArrayView Utf8) {
    LanzaNoEntero(QString::fromUtf8(Utf8.data(), Utf8.size()));
}

// Copia las cifras hasta el primer separador decimal, sin los separadores de miles;
// Decimales queda en lo que sigue al separador (vacío si no lo hay).
qsizetype QuitaSeparadores(const char* P, const char* Fin, char* Destino,
                           QByteArrayView& Decimales) {
    // Destino needs room for Fin - P bytes, the most that can be copied. With point and comma as
    // separators, "1.234,56" leaves "1234" there, returns 4 and sets Decimales to "56", a view
    // into the original bytes.
    const TSecuencia Decimal(ConfiguracionRegional.SeparadorDecimal);
    const TSecuencia Miles(ConfiguracionRegional.SeparadorMiles);
    qsizetype N = 0;
    while (P < Fin && !Decimal.En(P, Fin)) {
        if (Miles.En(P, Fin))
            P += Miles.Longitud;
        else
            Destino[N++] = *P++;
    }
    Decimales = P < Fin ? QByteArrayView(P + Decimal.Longitud, Fin - P - Decimal.Longitud)
                        : QByteArrayView();
    return N;
}

// Céntimos de los decimales de un importe; falso si no son cifras.
bool LeeDecimales(QByteArrayView Decimales, qint64& Centimos) {
    // Same rule as CentimosDeDecimales, but on bytes and reporting failure to the caller, who
    // still has the whole text for the message.
    Centimos = 0;
    for (qsizetype I = 0; I < Decimales.size(); ++I) {
        const char C = Decimales[I];
        if (C < '0' || C > '9')
            return false;
        if (I < 2)
            Centimos = Centimos * 10 + (C - '0');
    }
    if (Decimales.size() == 1)
        Centimos *= 10;
    return true;
}

bool EsBlanco(char C) {
    return static_cast<unsigned char>(C) <= ' ';
}

// Número de cifras al principio de P, hasta Maximo.
int LeeCifras(const char*& P, const char* Fin, int Maximo, int& Valor) {
    // P advances past the digits read. Stopping at Maximo is not an error here: in "123/", reading
    // 2 leaves P at the 3, and the caller fails on not finding the slash.
    int N = 0;
    Valor = 0;
    while (P < Fin && N < Maximo && *P >= '0' && *P <= '9') {
        Valor = Valor * 10 + (*P++ - '0');
        ++N;
    }
    return N;
}

bool EsBisiesto(int Ano) {
    return (Ano % 4 == 0 && Ano % 100 != 0) || Ano % 400 == 0;
}

int DiasDelMes(int Mes, int Ano) {
    static constexpr int Dias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Mes must already be between 1 and 12, as it indexes the table.
    return Mes == 2 && EsBisiesto(Ano) ? 29 : Dias[Mes - 1];
}

// Días desde el 1/3/0000 del calendario gregoriano proléptico.
qint64 DiasDesdeOrigen(int Ano, int Mes, int Dia) {
    // Counting years from March puts the leap day at the end, so January and February belong to
    // the year before. (153 * M + 2) / 5 gives the days before each month: 0 for March, 31 for
    // April, 61 for May. Thus 29/2/2000 is 730484 and 1/3/2000 is 730485.
    const qint64 A = Mes <= 2 ? Ano - 1 : Ano;
    const qint64 M = Mes <= 2 ? Mes + 9 : Mes - 3;
    return 365 * A + A / 4 - A / 100 + A / 400 + (153 * M + 2) / 5 + Dia - 1;
}

// Los importes, en céntimos; el lado en blanco cuenta como 0.
std::vector<qint64> ClavesImportes(const TModeloMovimientos& Lista, int Columna) {
    // Uses the stored amount and side, so no text is parsed and no cell can fail to convert.
    const bool LadoDebe = Columna == ColImporteDebe;
    std::vector<qint64> Claves(static_cast<size_t>(Lista.NumFilas()));
    for (int Fila = 0; Fila < Lista.NumFilas(); ++Fila)
        Claves[static_cast<size_t>(Fila)] =
            Lista.EsDebe(Fila) == LadoDebe ? Lista.Centimos(Fila) : 0;
    return Claves;
}

// El saldo tras cada fila, en céntimos.
std::vector<qint64> ClavesSaldos(const TModeloMovimientos& Lista) {
    std::vector<qint64> Claves(static_cast<size_t>(Lista.NumFilas()));
    for (int Fila = 0; Fila < Lista.NumFilas(); ++Fila)
        Claves[static_cast<size_t>(Fila)] = Lista.Saldo(Fila);
    return Claves;
}

std::vector<qint64> ClavesNumericas(const TModeloMovimientos& Lista, int Columna) {
    if (Columna == ColSaldo)
        return ClavesSaldos(Lista);
    if (EsColumnaImporte(Columna))
        return ClavesImportes(Lista, Columna);
    // Only the office and the document number are parsed from text, and a malformed one throws
    // from ClaveNumero.
    const CampoGuardado Campo = Columna == ColOficina ? GuOficina : GuDocumento;
    std::vector<qint64> Claves(static_cast<size_t>(Lista.NumFilas()));
    for (int Fila = 0; Fila < Lista.NumFilas(); ++Fila)
        Claves[static_cast<size_t>(Fila)] = ClaveNumero(Lista.Guardado(Fila, Campo), Columna);
    return Claves;
}

std::vector<qint64> ClavesFechas(const TModeloMovimientos& Lista, int Columna) {
    // Read once, so all the two-digit years in a sort are resolved against the same current year.
    const int AnoActual = QDate::currentDate().year();
    const CampoGuardado Campo = Columna == ColFechaOperacion ? GuFechaOperacion : GuFechaValor;
    std::vector<qint64> Claves(static_cast<size_t>(Lista.NumFilas()));
    for (int Fila = 0; Fila < Lista.NumFilas(); ++Fila)
        Claves[static_cast<size_t>(Fila)] =
            ClaveFechaAAMMDD(Lista.Guardado(Fila, Campo), AnoActual);
    return Claves;
}

// El idioma de la ordenación es el regional (LC_COLLATE), no el de los mensajes.
QLocale LocalDeCotejo() {
    // The first variable that is set and not empty decides, in the precedence POSIX gives them.
    for (const char* Variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const QByteArray Valor = qgetenv(Variable);
        if (!Valor.isEmpty())
            return QLocale(QString::fromLatin1(Valor.left(Valor.indexOf('.'))));
    }
    return QLocale::c();
}

QCollator CotejoDelUsuario() {
    QCollator Cotejo(LocalDeCotejo());
    Cotejo.setCaseSensitivity(Qt::CaseInsensitive);
    return Cotejo;
}

// Cotejo de ICU con los mismos ajustes que QCollator sin distinguir mayúsculas.
// Sus claves salen seguidas en un solo bloque y se comparan con strcmp: las de
// QCollatorSortKey, cada una en su propio bloque, hacen la ordenación varias veces más lenta.
std::unique_ptr<UCollator, void (*)(UCollator*)> CotejoIcu() {
    UErrorCode Estado = U_ZERO_ERROR;
    const QByteArray Idioma = LocalDeCotejo().name().toLatin1();
    UCollator* Cotejo = ucol_open(Idioma.constData(), &Estado);
    if (U_FAILURE(Estado))
        qFatal("No se puede cotejar en %s", Idioma.constData());
    // At secondary strength accents still tell texts apart, but upper and lower case do not.
    ucol_setAttribute(Cotejo, UCOL_STRENGTH, UCOL_SECONDARY, &Estado);
    return {Cotejo, ucol_close};
}

// Claves de cotejo de los textos, terminadas en 0, seguidas en Bloque.
std::vector<size_t> ClavesDeCotejo(const std::vector<std::string_view>& Textos,
                                   std::string& Bloque) {
    const auto Cotejo = CotejoIcu();
    // Offsets rather than pointers, because Bloque may move its contents each time it grows.
    std::vector<size_t> Inicios;
    Inicios.reserve(Textos.size());
    std::vector<uint8_t> Clave(256);
    for (std::string_view Texto : Textos) {
        const QString Utf16 = QString::fromUtf8(Texto.data(), static_cast<qsizetype>(Texto.size()));
        const auto* Letras = reinterpret_cast<const UChar*>(Utf16.utf16());
        const auto Largo = static_cast<int32_t>(Utf16.size());
        int32_t N = ucol_getSortKey(Cotejo.get(), Letras, Largo, Clave.data(),
                                    static_cast<int32_t>(Clave.size()));
        // ICU returns the size the key needs, and when that exceeds the buffer its contents are
        // unusable, so the key is requested again after enlarging it. The buffer keeps its new
        // size for the following texts.
        if (N > static_cast<int32_t>(Clave.size())) {
            Clave.resize(static_cast<size_t>(N));
            N = ucol_getSortKey(Cotejo.get(), Letras, Largo, Clave.data(), N);
        }
        Inicios.push_back(Bloque.size());
        // N includes the final 0 that strcmp relies on in PuestosDeTextos.
        Bloque.append(reinterpret_cast<const char*>(Clave.data()), static_cast<size_t>(N));
    }
    return Inicios;
}

// Los 8 primeros bytes de una clave como número: casi todas las comparaciones se
// resuelven con ellos, sin ir al bloque.
quint64 Prefijo(const char* Clave) {
    // The first byte ends up most significant, so comparing the numbers orders like comparing the
    // bytes. On reaching the final 0 the pointer stays there, which pads short keys with zeros
    // without reading into the next one: bytes 2A 10 00 give 0x2A10000000000000.
    quint64 Valor = 0;
    for (int I = 0; I < 8; ++I) {
        Valor = Valor << 8 | static_cast<unsigned char>(*Clave);
        if (*Clave != 0)
            ++Clave;
    }
    return Valor;
}

// Puesto de cada texto distinto en el orden del idioma; los que cotejan igual
// comparten puesto.
std::vector<qint64> PuestosDeTextos(const std::vector<std::string_view>& Textos) {
    std::string Bloque;
    const std::vector<size_t> Inicios = ClavesDeCotejo(Textos, Bloque);
    struct TClave {
        quint64 Prefijo;
        const char* Resto;
        int Texto;
    };
    std::vector<TClave> Claves(Textos.size());
    for (size_t I = 0; I < Textos.size(); ++I) {
        // Pointers are valid from here on because Bloque no longer grows.
        const char* Clave = Bloque.data() + Inicios[I];
        Claves[I] = {Prefijo(Clave), Clave, static_cast<int>(I)};
    }
    const auto Compara = [](const TClave& A, const TClave& B) {
        if (A.Prefijo != B.Prefijo)
            return A.Prefijo < B.Prefijo ? -1 : 1;
        // Resto is the whole key, not what follows the prefix, so two short keys with equal
        // prefixes correctly compare as equal.
        return std::strcmp(A.Resto, B.Resto);
    };
    std::sort(Claves.begin(), Claves.end(),
              [&](const TClave& A, const TClave& B) { return Compara(A, B) < 0; });
    std::vector<qint64> Puestos(Textos.size());
    // The rank rises only when the key changes. For "Luz", "agua" and "LUZ" the sorted order puts
    // agua at 0 and the other two at 1, so the result is {1, 0, 1}.
    qint64 Puesto = 0;
    for (size_t I = 0; I < Claves.size(); ++I) {
        if (I > 0 && Compara(Claves[I - 1], Claves[I]) != 0)
            ++Puesto;
        Puestos[static_cast<size_t>(Claves[I].Texto)] = Puesto;
    }
    return Puestos;
}

CampoGuardado CampoDeTexto(int Columna) {
    switch (Columna) {
    case ColConceptoComun:
        return GuConceptoComun;
    case ColConceptoPropio:
        return GuConceptoPropio;
    case ColReferencia1:
        return GuReferencia1;
    case ColReferencia2:
        return GuReferencia2;
    default:
        return GuConceptos;
    }
}

// Cada texto distinto se coteja una sola vez: las columnas de conceptos repiten mucho.
std::vector<qint64> ClavesTextos(const TModeloMovimientos& Lista, int Columna) {
    const CampoGuardado Campo = CampoDeTexto(Columna);
    const auto N = static_cast<size_t>(Lista.NumFilas());
    // Its keys are views into the model's blocks or into ConBlancos, so the list must not change
    // while they are in use.
    std::unordered_map<std::string_view, int> Distintos;
    Distintos.reserve(N);
    std::vector<std::string_view> Textos;
    // A deque because adding at the end does not move the strings already there; in a vector,
    // reallocation could leave the views in Distintos and Textos dangling.
    std::deque<std::string> ConBlancos; // conceptos con sus saltos hechos blancos, como se ven
    std::vector<qint64> Claves(N);
    for (size_t Fila = 0; Fila < N; ++Fila) {
        const QByteArrayView Utf8 = Lista.Guardado(static_cast<int>(Fila), Campo);
        std::string_view Texto(Utf8.data(), static_cast<size_t>(Utf8.size()));
        if (Texto.find('\n') != std::string_view::npos) {
            std::string& Copia = ConBlancos.emplace_back(Texto);
            std::replace(Copia.begin(), Copia.end(), '\n', ' ');
            Texto = Copia;
        }
        // For now each key is the index of its text in Textos; the final loop swaps it for the
        // rank. A concept stored as "LUZ", line break, "GAS" shares its entry with "LUZ GAS",
        // since both look the same on screen.
        const auto [Donde, Nuevo] = Distintos.try_emplace(Texto, static_cast<int>(Textos.size()));
        if (Nuevo)
            Textos.push_back(Texto);
        Claves[Fila] = Donde->second;
    }
    const std::vector<qint64> Puestos = PuestosDeTextos(Textos);
    for (qint64& Clave : Claves)
        Clave = Puestos[static_cast<size_t>(Clave)];
    return Claves;
}

// Orden estable de las filas por clave; en descendente, ~clave invierte el orden
// sin desbordar y las iguales siguen como estaban.
std::vector<int> OrdenPorClaves(const std::vector<qint64>& Claves, bool Descendente) {
    struct TPar {
        qint64 Clave;
        int Fila;
    };
    std::vector<TPar> Pares(Claves.size());
    // Keys {5, 3, 5} in descending order become {-6, -4, -6}, and the stable sort returns rows {0,
    // 2, 1}: the two fives keep their relative order.
    for (size_t I = 0; I < Claves.size(); ++I)
        Pares[I] = {Descendente ? ~Claves[I] : Claves[I], static_cast<int>(I)};
    std::stable_sort(Pares.begin(), Pares.end(),
                     [](const TPar& A, const TPar& B) { return A.Clave < B.Clave; });
    std::vector<int> Orden(Pares.size());
    for (size_t I = 0; I < Pares.size(); ++I)
        Orden[I] = Pares[I].Fila;
    return Orden;
}

} // namespace

TComparacion ComparacionDeColumna(int Columna) {
    switch (Columna) {
    case ColOficina:
    case ColImporteDebe:
    case ColImporteHaber:
    case ColDocumento:
    case ColSaldo:
        return TComparacion::Numeros;
    case ColFechaOperacion:
    case ColFechaValor:
        return TComparacion::Fechas;
    case ColConceptoComun:
    case ColConceptoPropio:
    case ColReferencia1:
    case ColReferencia2:
    case ColConcepto:
        return TComparacion::Textos;
    default:
        return TComparacion::Ninguna;
    }
}

int ComparaNumeros(const QString& Item1, const QString& Item2, int Columna, int Sentido) {
    const qint64 A = ValorNumerico(Item1, Columna);
    const qint64 B = ValorNumerico(Item2, Columna);
    return SegunSentido(A, B, Sentido);
}

int ComparaFechas(const QString& Item1, const QString& Item2, int Sentido) {
    QDate A, B;
    const bool ValidaA = FechaDeTexto(Item1, A);
    const bool ValidaB = FechaDeTexto(Item2, B);
    // If either date is invalid only validity is compared: in ascending order the invalid one goes
    // first, and two invalid ones are equal.
    if (!ValidaA || !ValidaB)
        return SegunSentido(ValidaA, ValidaB, Sentido);
    return SegunSentido(A.toJulianDay(), B.toJulianDay(), Sentido);
}

int ComparaTextos(const QString& Item1, const QString& Item2, int Sentido) {
    const int Respuesta = CotejoDelUsuario().compare(Item1, Item2);
    // The collator promises only the sign of its result, which is reduced here to -1, 0 or 1.
    return SegunSentido(Respuesta, 0, Sentido);
}

qint64 ClaveNumero(QByteArrayView Utf8, int Columna) {
    const char* P = Utf8.data();
    const char* Fin = P + Utf8.size();
    qint64 Valor = 0;
    // As in ValorNumerico, an office is read without trimming blanks or removing separators.
    if (Columna == ColOficina) {
        if (!LeeEntero(P, Fin, std::numeric_limits<qint32>::min(),
                       std::numeric_limits<qint32>::max(), Valor))
            LanzaNoEntero(Utf8);
        return Valor;
    }
    while (P < Fin && EsBlanco(*P))
        ++P;
    while (Fin > P && EsBlanco(Fin[-1]))
        --Fin;
    // A blank cell counts as 0 instead of being an error.
    if (P == Fin)
        return 0;
    // Sized for the worst case, a text with no separators at all.
    std::string Cifras(static_cast<size_t>(Fin - P), '\0');
    QByteArrayView Decimales;
    const qsizetype N = QuitaSeparadores(P, Fin, Cifras.data(), Decimales);
    const qint64 Escala = EsColumnaImporte(Columna) ? 100 : 1; // los importes, en céntimos
    if (!LeeEntero(Cifras.data(), Cifras.data() + N, std::numeric_limits<qint64>::min() / Escala,
                   std::numeric_limits<qint64>::max() / Escala, Valor))
        LanzaNoEntero(QByteArrayView(Cifras.data(), N));
    // Decimals of a document number are dropped without even checking that they are digits.
    if (!EsColumnaImporte(Columna))
        return Valor;
    qint64 Centimos = 0;
    if (!LeeDecimales(Decimales, Centimos))
        LanzaNoEntero(Utf8);
    // Cifras[0] exists because an empty text has already returned. The sign is read from it since
    // Valor is 0 in "-0,50".
    return Valor * 100 + (Cifras[0] == '-' ? -Centimos : Centimos);
}

qint64 ClaveFecha(QByteArrayView Utf8, int AnoActual) {
    const char* P = Utf8.data();
    const char* Fin = P + Utf8.size();
    while (P < Fin && EsBlanco(*P))
        ++P;
    while (Fin > P && EsBlanco(Fin[-1]))
        --Fin;
    int Dia = 0, Mes = 0, Ano = 0;
    // The order of the conditions matters: each read advances P, the end is checked before looking
    // at the slash, and the slash is consumed as it is compared. One or two digits are accepted
    // for day and month.
    if (LeeCifras(P, Fin, 2, Dia) == 0 || P == Fin || *P++ != '/' ||
        LeeCifras(P, Fin, 2, Mes) == 0 || P == Fin || *P++ != '/')
        return FechaNoValida;
    const int CifrasAno = LeeCifras(P, Fin, 4, Ano);
    // P must have reached the end, so "01/02/2024x" is rejected, as is a fifth digit in the year.
    if (P != Fin || CifrasAno == 0 || CifrasAno == 3)
        return FechaNoValida;
    if (CifrasAno <= 2)
        Ano = AnoDeDosCifras(Ano, AnoActual);
    if (Mes < 1 || Mes > 12 || Dia < 1 || Dia > DiasDelMes(Mes, Ano))
        return FechaNoValida;
    return DiasDesdeOrigen(Ano, Mes, Dia);
}

qint64 ClaveFechaAAMMDD(QByteArrayView Original, int AnoActual) {
    // Los mismos caracteres que muestra la lista (DD/MM/AA); uno que no sea ASCII ya
    // impide que sea una fecha.
    for (char C : Original) {
        if (static_cast<unsigned char>(C) >= 0x80)
            return FechaNoValida;
    }
    // Goes through the display form so that sorting judges the same date the user sees, and the
    // checks live in one place, ClaveFecha.
    const QString Texto = PasaFecha6a8(QString::fromLatin1(Original.data(), Original.size()));
    const QByteArray Latin1 = Texto.toLatin1();
    return ClaveFecha(Latin1, AnoActual);
}

// Returns one key per row in the list's current order, or an empty vector for a column that cannot
// be sorted.
std::vector<qint64> ClavesColumna(const TModeloMovimientos& Lista, int Columna) {
    switch (ComparacionDeColumna(Columna)) {
    case TComparacion::Numeros:
        return ClavesNumericas(Lista, Columna);
    case TComparacion::Fechas:
        return ClavesFechas(Lista, Columna);
    case TComparacion::Textos:
        return ClavesTextos(Lista, Columna);
    default:
        return {};
    }
}

void OrdenaLista(TModeloMovimientos& Lista, int Columna, int Sentido) {
    if (ComparacionDeColumna(Columna) == TComparacion::Ninguna)
        return;
    // Primero todas las claves: si una celda falla, nada se ha movido.
    const std::vector<qint64> Claves = ClavesColumna(Lista, Columna);
    // Checked after computing the keys, so a malformed number still throws even when the direction
    // asks for no sorting.
    if (Sentido != 0 && Sentido != 1)
        return;
    // Row numbers refer to the current order, as Reordena expects, so rows with equal keys keep
    // the order left by the previous sort.
    Lista.Reordena(OrdenPorClaves(Claves, Sentido == 1));
}
