/*
 * Folds the texts of each movement into lower-case, unaccented bytes and looks for the typed words
 * among them. Indexa() appends rows to one long buffer, FTextos, and keeps FFin and FPosiciones in
 * step with it: where each entry ends and which movement it is. Busca() sets the words and clears
 * the marks, AvanzaBusqueda() marks the matches in FCoincide and Coincide() reads them. Rows
 * indexed later leave a search unfinished until AvanzaBusqueda() runs again.
 */
#include "FiltroMovimientos.h"

#include "ModeloMovimientos.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Letra base de las latinas con acento (de U+00C0 a U+00FF), o 0.
char BaseLatina(char16_t C) {
    // '/' marks the places with no base letter. "É", U+00C9, is at index 9 and gives 'e'; "×",
    // U+00D7, is at index 23 and gives 0, so Pliega() keeps it as it is.
    static const char Bases[] = "aaaaaaaceeeeiiiidnooooo/ouuuuyts"
                                "aaaaaaaceeeeiiiidnooooo/ouuuuyty";
    if (C < 0xC0 || C > 0xFF)
        return 0;
    const char Base = Bases[C - 0xC0];
    return Base == '/' ? 0 : Base;
}

void AnadeUtf8(char32_t C, std::string& Destino) {
    const QByteArray Bytes = QString::fromUcs4(&C, 1).toUtf8();
    Destino.append(Bytes.constData(), size_t(Bytes.size()));
}

// Separa los textos de una fila: ninguna palabra buscada lo contiene.
constexpr char Separador = '\n';

} // namespace

void TFiltroMovimientos::Pliega(const QString& Texto, std::string& Destino) {
    for (const QChar Letra : Texto) {
        const char16_t C = Letra.unicode();
        if (C < 0x80) {
            Destino += char(C >= 'A' && C <= 'Z' ? C + ('a' - 'A') : C);
        } else if (const char Base = BaseLatina(C)) {
            Destino += Base;
        } else {
            // Outside the table, the decomposition starts with the letter without its accent: "Š"
            // is lowered to "š", which splits into 's' and a caron. With no decomposition, as in
            // "ł", the lowered letter stays.
            const QString Descompuesta = Letra.toLower().decomposition();
            const char32_t Primera =
                Descompuesta.isEmpty() ? Letra.toLower().unicode() : Descompuesta.at(0).unicode();
            if (Primera < 0x80)
                Destino += char(Primera);
            else
                AnadeUtf8(Primera, Destino);
        }
    }
}

QByteArray TFiltroMovimientos::Pliega(const QString& Texto) {
    std::string Plegado;
    Pliega(Texto, Plegado);
    return QByteArray(Plegado.data(), qsizetype(Plegado.size()));
}

std::vector<QByteArray> TFiltroMovimientos::Palabras(const QString& Texto) {
    std::vector<QByteArray> Palabras;
    // Splitting at blanks, line breaks included, leaves no word empty or holding the separator, so
    // a match cannot run from one text into the next.
    for (const QString& Palabra :
         Texto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        Palabras.push_back(Pliega(Palabra));
    return Palabras;
}

// Sin clear(), que guarda la capacidad: la memoria del índice vuelve al sistema.
void TFiltroMovimientos::Vacia() {
    std::string().swap(FTextos);
    std::vector<quint64>().swap(FFin);
    std::vector<int>().swap(FPosiciones);
    // FPrimera needs no reset: Indexa() sets it with the first entry. FPalabras stays, so the
    // search also applies to rows indexed afterwards.
    FBuscadas = 0;
    std::vector<char>().swap(FCoincide);
}

size_t TFiltroMovimientos::Memoria() const {
    return FTextos.capacity() + FFin.capacity() * sizeof(quint64) +
           FPosiciones.capacity() * sizeof(int) + FCoincide.capacity();
}

// Una posición menor que todas: delante se abre sitio para al menos otras tantas como ya
// hay, y una lista en orden decreciente no mueve las marcas a cada fila.
void TFiltroMovimientos::AbreSitioPara(int Posicion) {
    const size_t Faltan = size_t(FPrimera - Posicion);
    // With FPrimera at 100, 8 marks and position 99, 8 places are opened, not 1: FPrimera becomes
    // 92 and the mark for 100 moves to index 8.
    const size_t Antes = std::max(Faltan, FCoincide.size());
    FCoincide.insert(FCoincide.begin(), Antes, 0);
    FPrimera -= int(Antes);
}

bool TFiltroMovimientos::Indexa(const TModeloMovimientos& Modelo, int Cuantas) {
    const int Hasta = std::min(Modelo.NumFilas(), Indexadas() + Cuantas);
    for (int Fila = Indexadas(); Fila < Hasta; ++Fila) {
        for (int Col = 0; Col < ColConcepto; ++Col) {
            Pliega(Modelo.Texto(Fila, Col), FTextos);
            FTextos += Separador;
        }
        // The line breaks between concepts survive folding, so a word cannot match across two of
        // them.
        const QByteArrayView Conceptos = Modelo.Guardado(Fila, GuConceptos);
        Pliega(QString::fromUtf8(Conceptos), FTextos);
        FTextos += Separador; // una palabra no empieza en una fila y acaba en la siguiente
        // Entry i spans from FFin[i - 1] to FFin[i], separators included: rows of 40 and 30 bytes
        // give 40 and 70.
        FFin.push_back(FTextos.size());
        const int Posicion = Modelo.Posicion(Fila);
        if (FPosiciones.empty())
            FPrimera = Posicion;
        else if (Posicion < FPrimera)
            AbreSitioPara(Posicion);
        FPosiciones.push_back(Posicion);
        if (size_t(Posicion - FPrimera) >= FCoincide.size())
            FCoincide.resize(size_t(Posicion - FPrimera) + 1, 0);
    }
    return Indexadas() == Modelo.NumFilas();
}

void TFiltroMovimientos::Busca(const QString& Texto) {
    FPalabras = Palabras(Texto);
    FBuscadas = 0;
    std::fill(FCoincide.begin(), FCoincide.end(), 0);
}

// La primera palabra se busca en el tramo entero de una vez; las demás, en cada fila
// donde está la primera.
bool TFiltroMovimientos::AvanzaBusqueda(int Cuantas) {
    if (FPalabras.empty()) {
        FBuscadas = Indexadas();
        return true;
    }
    const size_t Desde = size_t(FBuscadas);
    // At least one row is taken, so that a Cuantas of 0 still makes progress.
    const size_t Hasta = std::min(FPosiciones.size(), Desde + size_t(std::max(1, Cuantas)));
    const QByteArray& Primera = FPalabras.front();
    const char* Inicio = FTextos.data();
    size_t Byte = Desde == 0 ? 0 : FFin[Desde - 1];
    const size_t FinTramo = Hasta == 0 ? 0 : FFin[Hasta - 1];
    size_t Entrada = Desde;
    while (Byte < FinTramo) {
        const void* Hallado =
            memmem(Inicio + Byte, FinTramo - Byte, Primera.constData(), size_t(Primera.size()));
        if (!Hallado)
            break;
        const size_t En = size_t(static_cast<const char*>(Hallado) - Inicio);
        // The row of a hit is the first whose end lies beyond it: with ends 40 and 70, byte 40
        // belongs to entry 1.
        Entrada = size_t(std::upper_bound(FFin.begin() + qsizetype(Entrada),
                                          FFin.begin() + qsizetype(Hasta), En) -
                         FFin.begin());
        if (EntradaCoincide(Entrada, 1))
            FCoincide[size_t(FPosiciones[Entrada] - FPrimera)] = 1;
        // One hit settles the row, so the search jumps to the start of the next.
        Byte = FFin[Entrada];
        ++Entrada;
    }
    FBuscadas = int(Hasta);
    return BusquedaAcabada();
}

bool TFiltroMovimientos::EntradaCoincide(size_t Entrada, size_t DesdePalabra) const {
    const size_t Inicio = Entrada == 0 ? 0 : FFin[Entrada - 1];
    const std::string_view Textos(FTextos.data() + Inicio, FFin[Entrada] - Inicio);
    for (size_t P = DesdePalabra; P < FPalabras.size(); ++P) {
        const QByteArray& Palabra = FPalabras[P];
        if (Textos.find(std::string_view(Palabra.constData(), size_t(Palabra.size()))) ==
            std::string_view::npos)
            return false;
    }
    return true;
}

bool TFiltroMovimientos::Coincide(int Posicion) const {
    if (FPalabras.empty())
        return true;
    // In 64 bits the subtraction cannot overflow. Positions outside the marks do not match.
    const qint64 Indice = qint64(Posicion) - FPrimera;
    return Indice >= 0 && Indice < qint64(FCoincide.size()) && FCoincide[size_t(Indice)];
}
