/*
 * Turns amounts, dates and file texts into the characters that the exports write. The work is done
 * by the functions that append to a TBufferTexto; those that return a QString fill a local buffer
 * through them, so both give the same text. Numbers are built backwards in small stack arrays and
 * appended in one go, while common dates are written straight into the destination. Text is
 * trimmed first and its inner control characters are replaced once it is in the destination.
 */
#include "TextosExportacion.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool EsControl(char16_t C) {
    return C < 0x20 || (C >= 0x7F && C <= 0x9F) || C == 0xFFFE || C == 0xFFFF;
}

bool SeQuitaDeLosLados(QChar C) {
    const char16_t U = C.unicode();
    if (U > 0x20 && U < 0x7F)
        return false; // lo más frecuente: ASCII que se ve
    return C.isSpace() || EsControl(U);
}

// Escribe las cifras de Valor (al menos Minimo, con ceros delante) hacia atrás desde Fin.
char16_t* EscribeCifras(char16_t* Fin, quint64 Valor, int Minimo) {
    // Returns the first digit written, which the caller uses as the new start to put more in
    // front. The loop runs at least once, so zero gives one digit; 5 with Minimo 2 gives "05". The
    // caller must leave enough room before Fin.
    int N = 0;
    do {
        *--Fin = static_cast<char16_t>(u'0' + Valor % 10);
        Valor /= 10;
        ++N;
    } while (Valor != 0 || N < Minimo);
    return Fin;
}

void AgregaCifras(TBufferTexto& Destino, quint64 Valor, int Minimo) {
    // The largest quint64 has 20 digits, so 24 are enough while Minimo stays small.
    char16_t Cifras[24];
    const char16_t* Inicio = EscribeCifras(Cifras + 24, Valor, Minimo);
    Destino.Agrega(Inicio, Cifras + 24 - Inicio);
}

} // namespace

qsizetype SinControlesNi(const char16_t* Texto, qsizetype Longitud, char16_t Otro1,
                         char16_t Otro2) {
    qsizetype I = 0;
#if defined(__SSE2__)
    // a - b con saturación es cero solo si a <= b.
    const __m128i FinC0 = _mm_set1_epi16(0x20);
    const __m128i Del = _mm_set1_epi16(0x7F);
    const __m128i AnchoC1 = _mm_set1_epi16(0x21); // DEL y C1: 0x7F-0x9F
    const __m128i Primero = _mm_set1_epi16(static_cast<short>(Otro1));
    const __m128i Segundo = _mm_set1_epi16(static_cast<short>(Otro2));
    const __m128i Cero = _mm_setzero_si128();
    for (; I + 8 <= Longitud; I += 8) {
        const __m128i C = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Texto + I));
        // The first test holds for C >= 0x20. In the second, C - 0x7F wraps below 0x7F, so one
        // comparison leaves out the whole range: 0x41 becomes 0xFFC2 and passes, 0x85 becomes 6
        // and fails, and 0xA0 becomes 0x21 and passes.
        const __m128i Visible =
            _mm_and_si128(_mm_cmpeq_epi16(_mm_subs_epu16(FinC0, C), Cero),
                          _mm_cmpeq_epi16(_mm_subs_epu16(AnchoC1, _mm_sub_epi16(C, Del)), Cero));
        const __m128i Otros =
            _mm_or_si128(_mm_cmpeq_epi16(C, Primero), _mm_cmpeq_epi16(C, Segundo));
        // The mask has one bit per byte, so 0xFFFF means that all eight characters pass. Otherwise
        // the block is left uncounted and the loop below finds the exact place; that loop also
        // takes the last characters when fewer than eight remain.
        if (_mm_movemask_epi8(_mm_andnot_si128(Otros, Visible)) != 0xFFFF)
            break;
    }
#endif
    for (; I < Longitud; ++I) {
        const char16_t C = Texto[I];
        if (C < 0x20 || (C >= 0x7F && C <= 0x9F) || C == Otro1 || C == Otro2)
            break;
    }
    return I;
}

// Desde el día juliano, con la cuenta civil de días de H. Hinnant: una décima parte de lo
// que cuesta QDate::getDate, que pasa por el calendario genérico. Antes del año 1, getDate.
void PartesDeFecha(const QDate& Fecha, int& Ano, int& Mes, int& Dia) {
    const qint64 Dias = Fecha.toJulianDay() - 1721120; // desde el 1 de marzo del año 0
    // Smaller values, January and February of year 1 among them, go to getDate.
    if (Dias >= 366) {
        // An era is 400 years, or 146097 days, after which the Gregorian calendar repeats. Years
        // are counted from March so that the leap day falls at the end. For 29 February 2024, Dias
        // is 739250: era 5, day 8765 of the era, year 23, day 365 of that year and month 11, which
        // give day 29, month 2 and year 23 + 2000 + 1.
        const qint64 Era = Dias / 146097;
        const qint64 DiaEra = Dias - Era * 146097;
        const qint64 AnoEra = (DiaEra - DiaEra / 1460 + DiaEra / 36524 - DiaEra / 146096) / 365;
        const qint64 DiaAno = DiaEra - (365 * AnoEra + AnoEra / 4 - AnoEra / 100);
        const qint64 MesMarzo = (5 * DiaAno + 2) / 153; // 0 es marzo
        Dia = static_cast<int>(DiaAno - (153 * MesMarzo + 2) / 5 + 1);
        Mes = static_cast<int>(MesMarzo < 10 ? MesMarzo + 3 : MesMarzo - 9);
        Ano = static_cast<int>(AnoEra + Era * 400 + (Mes <= 2 ? 1 : 0));
        return;
    }
    Fecha.getDate(&Ano, &Mes, &Dia);
}

namespace {

// La fecha con sus partes en el orden dado y el separador entre ellas (ninguno si nulo).
void AgregaPartes(TBufferTexto& Destino, const QDate& Fecha, char16_t Separador, bool AnoPrimero) {
    int Ano = 0, Mes = 0, Dia = 0;
    PartesDeFecha(Fecha, Ano, Mes, Dia);
    if (Ano >= 1 && Ano <= 9999) { // las de siempre: cifras fijas, sin bucles
        // The space asked for must match what is written below: eight digits, plus two separators
        // if there are any.
        char16_t* Cifras = Destino.Hueco(Separador != 0 ? 10 : 8);
        const auto Dos = [&Cifras](int Valor) {
            *Cifras++ = static_cast<char16_t>(u'0' + Valor / 10);
            *Cifras++ = static_cast<char16_t>(u'0' + Valor % 10);
        };
        const auto Separa = [&Cifras, Separador] {
            if (Separador != 0)
                *Cifras++ = Separador;
        };
        // The year goes out as two pairs, 2024 as 20 and 24, so every piece has two digits.
        Dos(AnoPrimero ? Ano / 100 : Dia);
        if (AnoPrimero)
            Dos(Ano % 100);
        Separa();
        Dos(Mes);
        Separa();
        Dos(AnoPrimero ? Dia : Ano / 100);
        if (!AnoPrimero)
            Dos(Ano % 100);
        return;
    }
    // A year above 9999 needs more digits, so the parts are written from last to first and the
    // length comes out at the end.
    const int Partes[3] = {AnoPrimero ? Ano : Dia, Mes, AnoPrimero ? Dia : Ano};
    const int Minimos[3] = {AnoPrimero ? 4 : 2, 2, AnoPrimero ? 2 : 4};
    char16_t Texto[32];
    char16_t* Inicio = Texto + 32;
    for (int I = 2; I >= 0; --I) {
        Inicio = EscribeCifras(Inicio, static_cast<quint64>(Partes[I]), Minimos[I]);
        if (I > 0 && Separador != 0)
            *--Inicio = Separador;
    }
    Destino.Agrega(Inicio, Texto + 32 - Inicio);
}

} // namespace

// Lo mismo que cambiar los controles por blancos y recortar, sin copia intermedia.
void AgregaLimpio(TBufferTexto& Destino, QStringView Texto) {
    qsizetype Inicio = 0;
    qsizetype Fin = Texto.size();
    while (Inicio < Fin && SeQuitaDeLosLados(Texto[Inicio]))
        ++Inicio;
    while (Fin > Inicio && SeQuitaDeLosLados(Texto[Fin - 1]))
        --Fin;
    // The place is kept as an offset and the pointer is taken after appending, since growing could
    // move the text.
    const qsizetype Desde = Destino.Tamano();
    Destino += Texto.mid(Inicio, Fin - Inicio);
    char16_t* Agregado = Destino.Datos() + Desde;
    // The clean start is skipped quickly; 0xFFFE and 0xFFFF are passed so that the search stops at
    // the same characters as EsControl. Each replacement is one for one, so the length stays: a
    // tab, "A", U+0001, "B" and a blank end up as "A B".
    for (qsizetype I = SinControlesNi(Agregado, Fin - Inicio, 0xFFFE, 0xFFFF); I < Fin - Inicio;
         ++I) {
        if (EsControl(Agregado[I]))
            Agregado[I] = u' ';
    }
}

QString TextoLimpio(QStringView Texto) {
    TBufferTexto Limpio;
    AgregaLimpio(Limpio, Texto);
    return Limpio.ComoQString();
}

void AgregaConceptos(TBufferTexto& Destino, const QStringList& Conceptos, qsizetype Desde) {
    bool Primero = true;
    for (qsizetype I = Desde; I < Conceptos.size(); ++I) {
        const QString& Concepto = Conceptos[I];
        const qsizetype Antes = Destino.Tamano();
        // The separator is written before knowing whether the concept will leave any text, and is
        // cut off again if not: "A", " " and "B" give "A | B". Primero looks only at this call, so
        // text already in Destino brings no separator.
        if (!Primero)
            Destino += " | ";
        const qsizetype Desde = Destino.Tamano();
        AgregaLimpio(Destino, Concepto);
        if (Destino.Tamano() == Desde)
            Destino.Corta(Antes); // vacío una vez limpio
        else
            Primero = false;
    }
}

QString UneConceptos(const QStringList& Conceptos) {
    TBufferTexto Unidos;
    AgregaConceptos(Unidos, Conceptos);
    return Unidos.ComoQString();
}

void AgregaCentimos(TBufferTexto& Destino, qint64 Centimos, char16_t Separador) {
    // Negating as unsigned also works for the lowest qint64, whose positive value does not fit in
    // a qint64.
    const quint64 Absoluto =
        Centimos < 0 ? 0 - static_cast<quint64>(Centimos) : static_cast<quint64>(Centimos);
    char16_t Texto[32];
    // From right to left, -123456 gives "56", the separator, "1234" and the sign. The cents take
    // two digits and the units at least one, so -5 gives "-0.05".
    char16_t* Inicio = EscribeCifras(Texto + 32, Absoluto % 100, 2);
    *--Inicio = Separador;
    Inicio = EscribeCifras(Inicio, Absoluto / 100, 1);
    if (Centimos < 0)
        *--Inicio = u'-';
    Destino.Agrega(Inicio, Texto + 32 - Inicio);
}

QString TextoCentimos(qint64 Centimos, char16_t Separador) {
    TBufferTexto Texto;
    AgregaCentimos(Texto, Centimos, Separador);
    return Texto.ComoQString();
}

void AgregaEntero(TBufferTexto& Destino, qint64 Valor) {
    if (Valor < 0)
        Destino += u'-';
    AgregaCifras(Destino, Valor < 0 ? 0 - static_cast<quint64>(Valor) : static_cast<quint64>(Valor),
                 1);
}

void AgregaFechaDiaMesAno(TBufferTexto& Destino, const TFecha& Fecha) {
    if (!Fecha.Valor.isValid())
        return AgregaLimpio(Destino, Fecha.Original);
    AgregaPartes(Destino, Fecha.Valor, u'/', false);
}

QString FechaDiaMesAno(const TFecha& Fecha) {
    TBufferTexto Texto;
    AgregaFechaDiaMesAno(Texto, Fecha);
    return Texto.ComoQString();
}

void AgregaFechaIso(TBufferTexto& Destino, const QDate& Fecha) {
    AgregaPartes(Destino, Fecha, u'-', true);
}

void AgregaFechaSeguida(TBufferTexto& Destino, const QDate& Fecha) {
    AgregaPartes(Destino, Fecha, 0, true);
}

qint64 SaldoFinalCuenta(const TCuentaLeida& Cuenta) {
    // The recorded total wins over the sums. Without it, an initial 1000 with debits of 300 and
    // credits of 50 gives 750, and a missing initial balance counts as zero.
    if (Cuenta.Totales)
        return Cuenta.Totales->SaldoFinal;
    return Cuenta.Cabecera.SaldoInicial.value_or(0) - Cuenta.Sumas.TotalDebe +
           Cuenta.Sumas.TotalHaber;
}
