/*
 * Guesses which character set some bytes are in, converts them to UTF-16 or UTF-8, and writes
 * UTF-16 text out as UTF-8. CaracterUnByte is the one place where a single byte becomes a
 * character, and both the vote behind the guess and the decoders go through it, so they cannot
 * disagree. The conversions share one rhythm: take a run of ASCII in bulk, then handle the rest
 * one character at a time until ASCII returns. The only state kept between calls is constant
 * tables.
 */
#include "Codificacion.h"

#include <array>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Caracteres de Windows-1252 en 0x80-0x9F; los no asignados quedan como en Latin-1.
constexpr char16_t Windows1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// La página de códigos 850 de MS-DOS, de 0x80 a 0xFF.
constexpr char16_t Cp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

char16_t CaracterUnByte(unsigned char C, TCodificacion Codificacion) {
    if (C < 0x80)
        return C;
    // Only Cp850 is told apart: any other value, Automatica and Utf8 included, is decoded as
    // Windows-1252.
    if (Codificacion == TCodificacion::Cp850)
        return Cp850[C - 0x80];
    // From 0xA0 up, Windows-1252 matches Latin-1, whose numbers are those of Unicode, so the byte
    // is already the character.
    return C < 0xA0 ? Windows1252[C - 0x80] : C;
}

// Letras (y signos) que escribe el castellano, y el catalán en nombres.
bool EsLetraNuestra(char16_t C) {
    static constexpr char16_t Letras[] = u"áéíóúÁÉÍÓÚñÑüÜçÇàèòÀÈÒïÏªº¿¡";
    for (char16_t L : Letras) {
        // The array includes the literal's closing zero; without the first test, a null character
        // would count as a letter.
        if (L != 0 && L == C)
            return true;
    }
    return false;
}

bool EsMayuscula(char16_t C) {
    return QChar(C).isUpper();
}

bool EsMinuscula(char16_t C) {
    return QChar(C).isLower();
}

// Letras ASCII, para desempatar las que son letra en los dos juegos.
struct TLetrasAscii {
    qint64 Mayusculas = 0;
    qint64 Minusculas = 0;
};

TLetrasAscii CuentaLetrasAscii(const char* P, qsizetype N) {
    TLetrasAscii Letras;
    for (qsizetype I = 0; I < N; ++I) {
        if (P[I] >= 'A' && P[I] <= 'Z')
            ++Letras.Mayusculas;
        else if (P[I] >= 'a' && P[I] <= 'z')
            ++Letras.Minusculas;
    }
    return Letras;
}

// Por qué juego vota un byte alto; es la casilla de la cuenta de votos.
enum TVoto : unsigned char { NingunVoto, VotoWindows1252, VotoCp850 };
using TVotos = std::array<qint64, 3>;

// Vota por el juego en que el byte es letra nuestra; si lo es en los dos, por el que la da
// en la caja del texto.
TVoto VotoDe(unsigned char C, bool TextoEnMayusculas) {
    const char16_t En1252 = CaracterUnByte(C, TCodificacion::Windows1252);
    const char16_t En850 = CaracterUnByte(C, TCodificacion::Cp850);
    const bool Letra1252 = EsLetraNuestra(En1252);
    const bool Letra850 = EsLetraNuestra(En850);
    if (Letra1252 && Letra850) {
        const bool Caja1252 = TextoEnMayusculas ? EsMayuscula(En1252) : EsMinuscula(En1252);
        const bool Caja850 = TextoEnMayusculas ? EsMayuscula(En850) : EsMinuscula(En850);
        // Both or neither fit the case of the text, so the byte tells nothing.
        if (Caja1252 == Caja850)
            return NingunVoto;
        return Caja1252 ? VotoWindows1252 : VotoCp850;
    }
    return Letra1252 ? VotoWindows1252 : Letra850 ? VotoCp850 : NingunVoto;
}

// 0x80 es «€» en Windows-1252 y «Ç» en CP850. La Ç va tras una letra (PLAÇA, FELIÇ); el
// euro, tras una cifra o un blanco (1,00 €), y entonces vota por Windows-1252.
constexpr unsigned char ByteEuro = 0x80;

// Only ASCII letters count as a letter here. After a high byte, as after a digit or a blank, the
// vote goes to Windows-1252.
TVoto VotoEuro(char Anterior) {
    const bool Letra = (Anterior >= 'A' && Anterior <= 'Z') || (Anterior >= 'a' && Anterior <= 'z');
    return Letra ? VotoCp850 : VotoWindows1252;
}

// El voto de cada byte alto con el texto en mayúsculas y en minúsculas. Se calcula una
// vez: votar es mirar dos casillas por byte.
struct TTablaVotos {
    TVoto SiMayusculas[128];
    TVoto SiMinusculas[128];
};

const TTablaVotos& TablaVotos() {
    // A local static is built on the first call, once even if several threads arrive together, and
    // is only read afterwards.
    static const TTablaVotos Tabla = [] {
        TTablaVotos T;
        // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop
        // would not end.
        for (int C = 0x80; C <= 0xFF; ++C) {
            T.SiMayusculas[C - 0x80] = VotoDe(static_cast<unsigned char>(C), true);
            T.SiMinusculas[C - 0x80] = VotoDe(static_cast<unsigned char>(C), false);
        }
        return T;
    }();
    return Tabla;
}

// Calls PorLinea with the start and length of each line, without its '\n'; a '\r' before it stays
// in. A last line with no '\n' is delivered too, and a final '\n' does not add an empty line:
// "a\nb" and "a\nb\n" both give two calls.
template <typename TPorLinea> void RecorreLineas(QByteArrayView Bytes, TPorLinea PorLinea) {
    const char* P = Bytes.data();
    const char* Fin = P + Bytes.size();
    while (P < Fin) {
        const char* Salto = static_cast<const char*>(std::memchr(P, '\n', Fin - P));
        const char* FinLinea = Salto ? Salto : Fin;
        PorLinea(P, FinLinea - P);
        P = Salto ? Salto + 1 : Fin;
    }
}

// Sin bytes de 0x80 en adelante no hay nada que votar.
bool SoloAscii(QByteArrayView Bytes) {
    return LongitudAscii(Bytes.data(), Bytes.size()) == Bytes.size();
}

// Un carácter en UTF-8 en Bytes; devuelve cuántos bytes ocupa.
int CodificaUtf8(char32_t U, char* Bytes) {
    if (U < 0x80) {
        Bytes[0] = static_cast<char>(U);
        return 1;
    }
    if (U < 0x800) {
        Bytes[0] = static_cast<char>(0xC0 | (U >> 6));
        Bytes[1] = static_cast<char>(0x80 | (U & 0x3F));
        return 2;
    }
    if (U < 0x10000) {
        Bytes[0] = static_cast<char>(0xE0 | (U >> 12));
        Bytes[1] = static_cast<char>(0x80 | ((U >> 6) & 0x3F));
        Bytes[2] = static_cast<char>(0x80 | (U & 0x3F));
        return 3;
    }
    Bytes[0] = static_cast<char>(0xF0 | (U >> 18));
    Bytes[1] = static_cast<char>(0x80 | ((U >> 12) & 0x3F));
    Bytes[2] = static_cast<char>(0x80 | ((U >> 6) & 0x3F));
    Bytes[3] = static_cast<char>(0x80 | (U & 0x3F));
    return 4;
}

} // namespace

// These texts are also what LeeNombreCodificacion compares against, so changing one changes the
// option that is accepted.
QString NombreCodificacion(TCodificacion Codificacion) {
    switch (Codificacion) {
    case TCodificacion::Automatica:
        return QStringLiteral("auto");
    case TCodificacion::Windows1252:
        return QStringLiteral("windows-1252");
    case TCodificacion::Utf8:
        return QStringLiteral("utf-8");
    case TCodificacion::Cp850:
        return QStringLiteral("cp850");
    }
    return {};
}

bool LeeNombreCodificacion(QStringView Nombre, TCodificacion& Codificacion) {
    // A new set must be added to this list too, or its name will not be recognised. When no name
    // matches, Codificacion keeps its value.
    for (auto C : {TCodificacion::Automatica, TCodificacion::Windows1252, TCodificacion::Utf8,
                   TCodificacion::Cp850}) {
        if (Nombre.compare(NombreCodificacion(C), Qt::CaseInsensitive) == 0) {
            Codificacion = C;
            return true;
        }
    }
    return false;
}

TCodificacion DeduceCodificacion(QByteArrayView Bytes) {
    // Saves the vote for plain ASCII and for empty input, where both sets give the same text.
    if (SoloAscii(Bytes))
        return TCodificacion::Windows1252;
    // Se vota como si el texto fuera en mayúsculas y como si fuera en minúsculas; las
    // letras ASCII solo se cuentan si eso cambia el juego.
    const TTablaVotos& Tabla = TablaVotos();
    TVotos SiMayusculas{};
    TVotos SiMinusculas{};
    RecorreLineas(Bytes, [&](const char* P, qsizetype N) {
        // A valid UTF-8 line says nothing about the single-byte set, and its high bytes would cast
        // false votes. Pure ASCII lines also leave here.
        if (EsUtf8Valido(P, N))
            return;
        // The increment jumps over the ASCII run that follows each high byte, so the body sees
        // only bytes from 0x80 up and the table index cannot be negative.
        for (qsizetype I = LongitudAscii(P, N); I < N; I += LongitudAscii(P + I, N - I)) {
            const auto C = static_cast<unsigned char>(P[I++]);
            if (C == ByteEuro) {
                const TVoto Voto = VotoEuro(I >= 2 ? P[I - 2] : ' ');
                ++SiMayusculas[Voto];
                ++SiMinusculas[Voto];
                continue;
            }
            ++SiMayusculas[Tabla.SiMayusculas[C - 0x80]];
            ++SiMinusculas[Tabla.SiMinusculas[C - 0x80]];
        }
    });
    const auto Gana = [](const TVotos& Votos) {
        // CP850 needs strictly more votes; a tie, or no votes at all, stays with Windows-1252.
        // Votes in the NingunVoto slot are not looked at.
        return Votos[VotoCp850] > Votos[VotoWindows1252] ? TCodificacion::Cp850
                                                         : TCodificacion::Windows1252;
    };
    if (Gana(SiMayusculas) == Gana(SiMinusculas))
        return Gana(SiMayusculas);
    const TLetrasAscii Letras = CuentaLetrasAscii(Bytes.data(), Bytes.size());
    // The two counts disagree, so the case of the whole text decides; as many capitals as small
    // letters counts as uppercase.
    return Gana(Letras.Mayusculas >= Letras.Minusculas ? SiMayusculas : SiMinusculas);
}

QString DecodificaUnByte(const char* Datos, qsizetype Longitud, TCodificacion Codificacion) {
    // Each byte gives exactly one character, so the length is known beforehand and the call below
    // fills every position left uninitialized here.
    QString Texto(Longitud, Qt::Uninitialized);
    DecodificaUnByteEn(Datos, Longitud, Codificacion, Texto.data());
    return Texto;
}

char ByteWindows1252(char16_t C) {
    // Characters 0x80 to 0x9F are left out because there byte and character differ. They go
    // through the table: 0x20AC is at index 0 and gives byte 0x80, 0x0081 gives 0x81, and 0x0080,
    // which is not in it, gives '?'.
    if (C < 0x80 || (C >= 0xA0 && C <= 0xFF))
        return static_cast<char>(C);
    for (int I = 0; I < 32; ++I) {
        if (Windows1252[I] == C)
            return static_cast<char>(0x80 + I);
    }
    return '?';
}

qsizetype LongitudAscii(const char* Datos, qsizetype Longitud) {
    qsizetype I = 0;
#if defined(__SSE2__)
    // De dieciséis en dieciséis: el bit alto de cada byte, y el primero que lo tenga.
    for (; I + 16 <= Longitud; I += 16) {
        const int Altos =
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Datos + I)));
        if (Altos != 0)
            return I + std::countr_zero(static_cast<unsigned>(Altos));
    }
#endif
    constexpr quint64 Altos = 0x8080808080808080ULL;
    for (; I + 8 <= Longitud; I += 8) {
        quint64 Palabra;
        // Copying avoids an unaligned read through a quint64 pointer.
        std::memcpy(&Palabra, Datos + I, 8);
        // The word only tells that there is a high byte, not where; the loop below finds it, so
        // the byte order of the machine does not matter.
        if (Palabra & Altos)
            break;
    }
    while (I < Longitud && static_cast<unsigned char>(Datos[I]) < 0x80)
        ++I;
    return I;
}

// No byte is tested: one from 0x80 up would keep its number instead of going through the tables.
// Callers measure the run first with LongitudAscii.
void EnsanchaAscii(const char* Datos, qsizetype Longitud, char16_t* Destino) {
    qsizetype I = 0;
#if defined(__SSE2__)
    // De dieciséis en dieciséis: cada byte, con un cero delante.
    const __m128i Cero = _mm_setzero_si128();
    for (; I + 16 <= Longitud; I += 16) {
        const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Datos + I));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Destino + I), _mm_unpacklo_epi8(Bytes, Cero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Destino + I + 8),
                         _mm_unpackhi_epi8(Bytes, Cero));
    }
#endif
    for (; I < Longitud; ++I)
        Destino[I] = static_cast<unsigned char>(Datos[I]);
}

// Stops at the first character that is not ASCII, and the result is its index. With "Compañía" the
// block of eight fails, the block of four copies "Comp", the next four fail, and the last loop
// copies "a" and returns 5.
qsizetype EstrechaAscii(const char16_t* Texto, qsizetype Longitud, char* Destino) {
    qsizetype I = 0;
#if defined(__SSE2__)
    // De ocho en ocho mientras ninguno pase de 0x7F.
    const __m128i Altos = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i Cero = _mm_setzero_si128();
    for (; I + 8 <= Longitud; I += 8) {
        const __m128i Caracteres = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Texto + I));
        // Each lane becomes all ones when its character is below 0x80, so a mask of 0xFFFF means
        // that all eight are ASCII.
        const __m128i Fuera = _mm_cmpeq_epi16(_mm_and_si128(Caracteres, Altos), Cero);
        if (_mm_movemask_epi8(Fuera) != 0xFFFF)
            break;
        // Packing saturates at 0xFF, which cannot matter below 0x80. The register holds the eight
        // bytes twice, and only the lower half is stored.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(Destino + I),
                         _mm_packus_epi16(Caracteres, Caracteres));
    }
    // Los campos cortos, de cuatro en cuatro.
    for (; I + 4 <= Longitud; I += 4) {
        // This load clears the upper four lanes. They pass the ASCII test as zeros, so the full
        // mask of 0xFFFF is still the right comparison.
        const __m128i Cuatro = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Texto + I));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(Cuatro, Altos), Cero)) != 0xFFFF)
            break;
        const int Bytes = _mm_cvtsi128_si32(_mm_packus_epi16(Cuatro, Cuatro));
        std::memcpy(Destino + I, &Bytes, sizeof Bytes);
    }
#endif
    for (; I < Longitud && Texto[I] < 0x80; ++I)
        Destino[I] = static_cast<char>(Texto[I]);
    return I;
}

void DecodificaUnByteEn(const char* Datos, qsizetype Longitud, TCodificacion Codificacion,
                        QChar* Destino) {
    auto* D = reinterpret_cast<char16_t*>(Destino);
    qsizetype I = 0;
    while (I < Longitud) {
        const qsizetype Ascii = LongitudAscii(Datos + I, Longitud - I);
        EnsanchaAscii(Datos + I, Ascii, D + I);
        I += Ascii;
        for (; I < Longitud && static_cast<unsigned char>(Datos[I]) >= 0x80; ++I)
            D[I] = CaracterUnByte(static_cast<unsigned char>(Datos[I]), Codificacion);
    }
}

// The output can be longer than the input: 31 20 80 in Windows-1252 is "1 €", which adds 1 + 1 + 3
// bytes, and 5 is returned. What Destino already held is kept and not counted.
qsizetype AnadeUtf8UnByte(QByteArrayView Bytes, TCodificacion Codificacion, std::string& Destino) {
    const size_t Antes = Destino.size();
    const char* Datos = Bytes.data();
    const qsizetype Longitud = Bytes.size();
    for (qsizetype I = 0; I < Longitud;) {
        const qsizetype Ascii = LongitudAscii(Datos + I, Longitud - I);
        Destino.append(Datos + I, static_cast<size_t>(Ascii));
        I += Ascii;
        for (; I < Longitud && static_cast<unsigned char>(Datos[I]) >= 0x80; ++I) {
            char Utf8[4];
            const int Cuantos = CodificaUtf8(
                CaracterUnByte(static_cast<unsigned char>(Datos[I]), Codificacion), Utf8);
            Destino.append(Utf8, static_cast<size_t>(Cuantos));
        }
    }
    return static_cast<qsizetype>(Destino.size() - Antes);
}

// The set matters: 0xA0 is a no-break space, and so a blank, in Windows-1252, but á in CP850,
// where the no-break space is 0xFF.
bool EsBlancoUnByte(unsigned char C, TCodificacion Codificacion) {
    return QChar::isSpace(CaracterUnByte(C, Codificacion));
}

bool TieneSuplentes(QStringView Texto) {
    const auto* P = reinterpret_cast<const char16_t*>(Texto.data());
    const qsizetype Longitud = Texto.size();
    qsizetype I = 0;
#if defined(__SSE2__)
    // Los suplentes son de 0xD800 a 0xDFFF: los cinco bits altos, 11011.
    const __m128i Altos = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i Suplente = _mm_set1_epi16(static_cast<short>(0xD800));
    for (; I + 8 <= Longitud; I += 8) {
        const __m128i Ocho = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + I));
        // One matching lane is enough, so the mask is compared with zero.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(Ocho, Altos), Suplente)) != 0)
            return true;
    }
#endif
    for (; I < Longitud; ++I) {
        if ((P[I] & 0xF800) == 0xD800)
            return true;
    }
    return false;
}

// Empty and pure ASCII input is valid. A Windows-1252 "ña" is F1 61: F1 announces three more
// bytes, which are missing, so it is rejected.
bool EsUtf8Valido(const char* Datos, qsizetype Longitud) {
    const auto* P = reinterpret_cast<const unsigned char*>(Datos);
    qsizetype I = LongitudAscii(Datos, Longitud);
    while (I < Longitud) {
        const unsigned char C = P[I];
        int Siguen = 0;
        char32_t Minimo = 0;
        char32_t Codigo = 0;
        if (C < 0x80) {
            I += LongitudAscii(Datos + I, Longitud - I);
            continue;
        } else if ((C & 0xE0) == 0xC0) {
            Siguen = 1, Minimo = 0x80, Codigo = C & 0x1F;
        } else if ((C & 0xF0) == 0xE0) {
            Siguen = 2, Minimo = 0x800, Codigo = C & 0x0F;
        } else if ((C & 0xF8) == 0xF0) {
            Siguen = 3, Minimo = 0x10000, Codigo = C & 0x07;
        } else {
            // Either a continuation byte with no lead before it, or a lead from 0xF8 up, which
            // UTF-8 does not have.
            return false;
        }
        // I + Siguen is the index of the last byte of the character; testing it here keeps the
        // loop below within the data.
        if (I + Siguen >= Longitud)
            return false;
        for (int K = 1; K <= Siguen; ++K) {
            if ((P[I + K] & 0xC0) != 0x80)
                return false;
            Codigo = (Codigo << 6) | (P[I + K] & 0x3F);
        }
        // Minimo rejects long forms: C0 80 has a correct shape but gives 0, below 0x80.
        if (Codigo < Minimo || Codigo > 0x10FFFF || (Codigo >= 0xD800 && Codigo <= 0xDFFF))
            return false;
        I += Siguen + 1;
    }
    return true;
}

namespace {

// Lo de AnadeUtf8 por tramos de caracteres en un buffer: lo ASCII de una vez y lo demás
// carácter a carácter.
int AnadeUtf8PorTramos(QStringView Texto, std::string& Destino, int Maximo) {
    constexpr qsizetype Tramo = 256;
    // Four bytes per UTF-16 unit is more than enough: a lone unit takes at most three and a pair
    // takes four for two units, even when its second half lies beyond the segment.
    char Buffer[4 * Tramo];
    const auto* P = reinterpret_cast<const char16_t*>(Texto.data());
    const auto* Fin = P + Texto.size();
    int N = 0;
    bool Lleno = false;
    while (P < Fin && !Lleno) {
        const char16_t* FinTramo = P + std::min<qsizetype>(Fin - P, Tramo);
        int EnBuffer = 0;
        while (P < FinTramo) {
            // Both limits apply: the units left in the segment and the bytes left of Maximo,
            // counting those still in the buffer. If no bytes are left this is 0, and the size
            // check below ends the work.
            const qsizetype Cabe = std::min<qsizetype>(FinTramo - P, Maximo - N - EnBuffer);
            const qsizetype Ascii = EstrechaAscii(P, Cabe, Buffer + EnBuffer);
            P += Ascii;
            EnBuffer += static_cast<int>(Ascii);
            if (P == FinTramo)
                break;
            char32_t U = *P;
            // Looks as far as Fin, not FinTramo, so a pair split between two segments is still
            // joined. P then ends one past FinTramo, and the next segment starts from there.
            const bool Par =
                QChar::isHighSurrogate(U) && P + 1 < Fin && QChar::isLowSurrogate(P[1]);
            if (Par)
                U = QChar::surrogateToUcs4(P[0], P[1]);
            else if (QChar::isSurrogate(U))
                U = QChar::ReplacementCharacter; // lo guardado es siempre UTF-8 válido
            char Bytes[4];
            const int Cuantos = CodificaUtf8(U, Bytes);
            // Checked before copying, so a character goes in whole or not at all. Lleno also stops
            // the outer loop, which prevents a shorter character further on from filling the gap.
            if (N + EnBuffer + Cuantos > Maximo) {
                Lleno = true;
                break;
            }
            std::memcpy(Buffer + EnBuffer, Bytes, static_cast<size_t>(Cuantos));
            EnBuffer += Cuantos;
            P += Par ? 2 : 1;
        }
        Destino.append(Buffer, static_cast<size_t>(EnBuffer));
        N += EnBuffer;
    }
    return N;
}

} // namespace

// Lo más frecuente, un campo corto todo ASCII, va directamente a Destino.
int AnadeUtf8(QStringView Texto, std::string& Destino, int Maximo) {
    // The clamp turns a negative Maximo into 0, which keeps the resize below from shrinking
    // Destino.
    const qsizetype Cabe = std::clamp<qsizetype>(Maximo, 0, Texto.size());
    if (Cabe > 64)
        return AnadeUtf8PorTramos(Texto, Destino, Maximo);
    const size_t Antes = Destino.size();
    // Grows to the most that ASCII could need, writes in place and then trims to what was really
    // copied, so nothing uninitialized or left over remains.
    Destino.resize(Antes + static_cast<size_t>(Cabe));
    const qsizetype Ascii = EstrechaAscii(reinterpret_cast<const char16_t*>(Texto.data()), Cabe,
                                          Destino.data() + Antes);
    Destino.resize(Antes + static_cast<size_t>(Ascii));
    if (Ascii == Cabe && (Cabe == Texto.size() || Cabe == Maximo))
        return static_cast<int>(Ascii);
    // The ASCII prefix is already in Destino, so only the rest is passed on, with the limit
    // reduced to match. For "Peñ" with Maximo 3, "Pe" is copied, one byte remains, ñ needs two,
    // and the result is 2.
    return static_cast<int>(Ascii) +
           AnadeUtf8PorTramos(Texto.mid(Ascii), Destino, Maximo - static_cast<int>(Ascii));
}
