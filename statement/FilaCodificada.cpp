#include "FilaCodificada.h"

#include "Codificacion.h"
#include "Conversiones.h"

namespace {

using TTextosGuardados = std::array<const QString*, GuConceptos>;

// Los textos en UTF-8 seguidos en Bytes, cada uno de 255 bytes como mucho. Lo más
// frecuente, textos cortos y ASCII, se copia sin cambiar el tamaño de Bytes en cada uno.
void CodificaTextos(const TTextosGuardados& Textos, TFilaCodificada& Fila) {
    size_t Total = 0;
    for (const QString* Texto : Textos)
        Total += static_cast<size_t>(std::min<qsizetype>(Texto->size(), 255));
    Fila.Bytes.resize(Total);
    size_t Escritos = 0;
    int C = 0;
    for (; C < GuConceptos; ++C) {
        const qsizetype Longitud = Textos[C]->size();
        if (Longitud > 255 ||
            EstrechaAscii(reinterpret_cast<const char16_t*>(Textos[C]->constData()), Longitud,
                          Fila.Bytes.data() + Escritos) != Longitud)
            break;
        Fila.Longitud[C] = static_cast<quint16>(Longitud);
        Escritos += static_cast<size_t>(Longitud);
    }
    Fila.Bytes.resize(Escritos);
    for (; C < GuConceptos; ++C)
        Fila.Longitud[C] = static_cast<quint16>(AnadeUtf8(*Textos[C], Fila.Bytes, 255));
}

} // namespace

TFilaCodificada TFilaCodificada::De(const TMovimiento& M) {
    TFilaCodificada Fila;
    Fila.Codifica(M);
    return Fila;
}

void TFilaCodificada::Codifica(const TMovimiento& M) {
    TFilaCodificada& Fila = *this;
    Fila.Bytes.clear(); // conserva su memoria
    const TTextosGuardados Textos = {&M.Oficina,
                                     &M.FechaOperacion.Original,
                                     &M.FechaValor.Original,
                                     &M.ConceptoComun,
                                     &M.ConceptoPropio,
                                     &M.Documento,
                                     &M.Referencia1,
                                     &M.Referencia2};
    CodificaTextos(Textos, Fila);
    int Conceptos = 0;
    for (const QString& Concepto : M.Conceptos) {
        if (Conceptos > 0 && Conceptos < MaximoConceptos) {
            Fila.Bytes += '\n';
            ++Conceptos;
        }
        Conceptos += AnadeUtf8(Concepto, Fila.Bytes, MaximoConceptos - Conceptos);
    }
    Fila.Longitud[GuConceptos] = static_cast<quint16>(Conceptos);
    CopiaTipos(M);
}

void TFilaCodificada::Codifica(const TMovimiento& Tipos, const TTextosUnByte& Textos) {
    using namespace Registro22;
    static constexpr std::array<Registro::TCampo, GuConceptos> Campos = {
        OficinaOrigen,  FechaOperacion, FechaValor,  ConceptoComun,
        ConceptoPropio, Documento,      Referencia1, Referencia2};
    static_assert(ConceptoPropio.Posicion + ConceptoPropio.Longitud == ClaveDebeHaber.Posicion &&
                      Referencia1.Posicion + Referencia1.Longitud == Referencia2.Posicion,
                  "los campos guardados van en dos tramos seguidos");
    Bytes.clear(); // conserva su memoria
    const QByteArrayView Registro = Textos.Registro;
    const qsizetype Ascii = LongitudAscii(Registro.data(), Registro.size());
    for (int C = 0; C < GuConceptos;) {
        // Un tramo de campos seguidos, entero en la línea y ASCII, se copia de una vez.
        const int FinTramo = C < GuDocumento ? GuDocumento : GuConceptos;
        const qsizetype Inicio = Campos[C].Posicion - 1;
        const qsizetype Fin = Campos[FinTramo - 1].Posicion - 1 + Campos[FinTramo - 1].Longitud;
        if (Fin <= Ascii) {
            Bytes.append(Registro.data() + Inicio, static_cast<size_t>(Fin - Inicio));
            for (; C < FinTramo; ++C)
                Longitud[C] = static_cast<quint16>(Campos[C].Longitud);
            continue;
        }
        // Cada campo, de 16 caracteres como mucho, ocupa menos de 255 bytes.
        for (; C < FinTramo; ++C)
            Longitud[C] = static_cast<quint16>(
                AnadeUtf8UnByte(Campo(Registro, Campos[C]), Textos.Juego, Bytes));
    }
    // Ya vienen unidos como en la fila; 200 conceptos de 38 caracteres no llegan al máximo.
    Longitud[GuConceptos] =
        static_cast<quint16>(AnadeUtf8UnByte(Textos.Conceptos, Textos.Juego, Bytes));
    CopiaTipos(Tipos);
}

void TFilaCodificada::CopiaTipos(const TMovimiento& M) {
    Centimos = M.Centimos;
    Debe = M.Debe;
    Posicion = M.Posicion;
    Equivalencia = M.Equivalencia;
}
