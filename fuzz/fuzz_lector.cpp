// libFuzzer: el lector de líneas, las conversiones, la cabecera del extracto y los textos
// de cada movimiento sobre los bytes de la entrada, en memoria, comparados con las reglas
// de lectura y con las líneas decodificadas.

#include "Conversiones.h"
#include "Errores.h"
#include "FilaCodificada.h"
#include "LectorExtracto.h"
#include "LectorLineas.h"
#include "Oraculo.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

// Los primeros bytes de la línea, mientras sean ASCII: así debe empezar el texto leído.
QByteArrayView PrefijoAscii(QByteArrayView Linea) {
    const qsizetype Maximo = std::min<qsizetype>(Linea.size(), TLectorLineas::LongitudMaxima);
    const auto* Bytes = reinterpret_cast<const unsigned char*>(Linea.data());
    qsizetype N = 0;
    while (N < Maximo && Bytes[N] < 0x80)
        ++N;
    return Linea.first(N);
}

bool SoloCifras(QStringView Texto) {
    for (QChar C : Texto) {
        if (C < u'0' || C > u'9')
            return false;
    }
    return true;
}

// Céntimos que vale un campo de importe de cifras: 12 enteras y hasta 2 decimales.
qint64 CentimosDe(QStringView Importe) {
    const qint64 Enteros = Importe.left(12).isEmpty() ? 0 : Importe.left(12).toLongLong();
    const QStringView Decimal = Importe.size() > 12 ? Importe.mid(12, 2) : QStringView();
    const qint64 Decimales = Decimal.isEmpty() ? 0 : Decimal.toLongLong();
    return Enteros * 100 + (Decimal.size() == 1 ? Decimales * 10 : Decimales);
}

// Cada entrada comprueba una sola vez que un campo ilegible lanza EConversion: una
// excepción cuesta bajo los sanitizadores más que todo lo demás de la entrada.
bool QuedaPorLanzar = true;

template <typename TConversion> void ExigeQueLance(TConversion Conversion, const char* Que) {
    if (!QuedaPorLanzar)
        return;
    QuedaPorLanzar = false;
    bool Lanza = false;
    try {
        Conversion();
    } catch (const EConversion&) {
        Lanza = true;
    }
    Exige(Lanza, Que);
}

// PasaImporte convierte si y solo si el campo son sus 14 cifras, y el texto vale lo mismo.
void CompruebaImporte(QStringView Importe, bool ConNegativo) {
    const bool Cifras14 = Importe.size() == 14 && SoloCifras(Importe);
    qint64 Leido = -1;
    Exige(IntentaLeerImporte(Importe, Leido) == Cifras14, "IntentaLeerImporte");
    if (!Cifras14) {
        ExigeQueLance([&] { PasaImporte(Importe, ConNegativo, true); },
                      "PasaImporte acepta algo que no son 14 cifras");
        return;
    }
    const QString Texto = PasaImporte(Importe, ConNegativo, true);
    const qint64 Centimos = CentimosDe(Importe);
    Exige(Leido == Centimos, "valor de IntentaLeerImporte");
    Exige(Texto.startsWith(u'-') == (ConNegativo && Centimos != 0), "signo del importe");
    qint64 Cifras = 0;
    for (QChar C : Texto) {
        if (C.isDigit())
            Cifras = Cifras * 10 + C.digitValue();
    }
    Exige(Cifras == Centimos, "valor del importe");
    Exige(Texto.at(Texto.size() - 3) == ConfiguracionRegional.SeparadorDecimal,
          "dos decimales tras el separador");
}

void CompruebaNumero(QStringView Numero) {
    // Los campos de apuntes tienen 5 caracteres: nunca pasan de las 15 cifras.
    const bool EsNumero = !Numero.isEmpty() && SoloCifras(Numero);
    qint64 Leido = -1;
    Exige(IntentaLeerNumero(Numero, Leido) == EsNumero, "IntentaLeerNumero");
    if (!EsNumero) {
        ExigeQueLance([&] { PasaNumero(Numero); }, "PasaNumero acepta algo que no es número");
        return;
    }
    QString Cifras = PasaNumero(Numero);
    Cifras.remove(ConfiguracionRegional.SeparadorMiles);
    const qint64 Valor = Numero.toLongLong();
    Exige(Cifras.toLongLong() == Valor && Leido == Valor, "valor del número");
}

void CompruebaLinea(const QString& Linea) {
    int Tipo = -1;
    if (ObtenTipoRegistro(Linea, Tipo))
        Exige(Tipo >= -9 && Tipo <= 99, "tipo de dos caracteres");
    // PasaFecha6a8 es el texto de EscribeFecha6a8: se comprueba este, sin pedir memoria.
    TBufferFecha Buffer;
    for (const Registro::TCampo C : {Registro11::FechaInicial, Registro22::FechaOperacion,
                                     Registro22::FechaValor, Registro11::FechaFinal}) {
        const QStringView Fecha = Campo(Linea, C);
        Exige(EscribeFecha6a8(Fecha, Buffer).size() == Fecha.size() + 2,
              "EscribeFecha6a8 añade dos barras");
    }
    CompruebaImporte(Campo(Linea, Registro11::SaldoInicial), true);
    CompruebaImporte(Campo(Linea, Registro22::Importe), false);
    CompruebaImporte(Campo(Linea, Registro33::SaldoFinal), true);
    CompruebaNumero(Campo(Linea, Registro33::ApuntesDebe));
    CompruebaNumero(Campo(Linea, Registro33::ApuntesHaber));
}

// Los conceptos de un movimiento según las líneas ya decodificadas: los de los registros
// 23 que le siguen hasta el siguiente 11, 22, 33 u 88, de 200 en adelante sin guardar.
QStringList ConceptosEsperados(const QStringList& Lineas, qsizetype Linea) {
    QStringList Conceptos;
    for (qsizetype I = Linea; I < Lineas.size(); ++I) {
        int Tipo = 0;
        if (!ObtenTipoRegistro(Lineas[I], Tipo))
            continue;
        if (Tipo == 11 || Tipo == 22 || Tipo == 33 || Tipo == 88)
            break;
        if (Tipo != 23 || Conceptos.size() >= 200)
            continue;
        for (Registro::TCampo C : {Registro23::Concepto1, Registro23::Concepto2}) {
            const QStringView Texto = Campo(Lineas[I], C).trimmed();
            if (!Texto.isEmpty())
                Conceptos << Texto.toString();
        }
    }
    return Conceptos;
}

// Cada movimiento, leído en bytes o decodificado, tiene los textos de su línea
// decodificada, y su fila para la lista es la de esos textos.
void CompruebaMovimientos(const QByteArray& Bytes, const QStringList& Lineas) {
    using namespace Registro22;
    TLectorExtracto Extracto;
    Extracto.AbreBytes(Bytes);
    TFilaCodificada Fila;
    for (TSuceso S; (S = Extracto.Siguiente()) != TSuceso::Fin;) {
        if (S != TSuceso::Movimiento)
            continue;
        Extracto.CodificaMovimiento(Fila);
        const TMovimiento& M = Extracto.Movimiento();
        Exige(M.Linea >= 1 && M.Linea <= Lineas.size(), "línea del movimiento");
        const QString& Linea = Lineas[M.Linea - 1];
        Exige(M.Oficina == Campo(Linea, OficinaOrigen) &&
                  M.FechaOperacion.Original == Campo(Linea, FechaOperacion) &&
                  M.FechaValor.Original == Campo(Linea, FechaValor) &&
                  M.ConceptoComun == Campo(Linea, ConceptoComun) &&
                  M.ConceptoPropio == Campo(Linea, ConceptoPropio) &&
                  M.Documento == Campo(Linea, Documento) &&
                  M.Referencia1 == Campo(Linea, Referencia1) &&
                  M.Referencia2 == Campo(Linea, Referencia2),
              "textos del movimiento distintos de su línea");
        Exige(M.Conceptos == ConceptosEsperados(Lineas, M.Linea), "conceptos del movimiento");
        const TFilaCodificada Esperada = TFilaCodificada::De(M);
        Exige(Fila.Bytes == Esperada.Bytes && Fila.Longitud == Esperada.Longitud,
              "fila distinta de los textos del movimiento");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication Aplicacion(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Datos, size_t Tamano) {
    QuedaPorLanzar = true;
    // Sin copia: leer más allá de la entrada toca la zona roja de ASan tras ella.
    const QByteArray Bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(Datos),
                                                     static_cast<qsizetype>(Tamano));
    const QList<QByteArrayView> Esperadas = LineasEsperadas(Datos, Tamano);

    Exige(TLectorLineas::DecodificaLinea(reinterpret_cast<const char*>(Datos),
                                         static_cast<qsizetype>(Tamano))
                  .size() <= TLectorLineas::LongitudMaxima,
          "DecodificaLinea no recorta");

    TLectorLineas Lector;
    Lector.AbreBytes(Bytes);
    QString Linea;
    QStringList Lineas;
    qsizetype N = 0;
    while (Lector.LeeLinea(Linea)) {
        Lineas << Linea;
        Exige(N < Esperadas.size(), "más líneas de las que hay");
        Exige(Lector.NumeroLinea() == N + 1, "número de línea");
        Exige(Linea.size() <= TLectorLineas::LongitudMaxima, "línea sin recortar");
        const QByteArrayView Prefijo = PrefijoAscii(Esperadas[N]);
        Exige(Linea.startsWith(QLatin1StringView(Prefijo.data(), Prefijo.size())),
              "texto distinto de sus bytes");
        if (Prefijo.size() == Esperadas[N].size())
            Exige(Linea.size() == Prefijo.size(), "línea ASCII más larga que sus bytes");
        CompruebaLinea(Linea);
        ++N;
    }
    Exige(N == Esperadas.size(), "menos líneas de las que hay");

    bool HayCabecera = false;
    for (const QByteArrayView Esperada : Esperadas)
        HayCabecera = HayCabecera || TipoEsperado(Esperada) == 11;
    // Sin registro 11 no hay cuenta; con él, la hay si nada detiene la lectura antes.
    TLectorExtracto Extracto;
    Extracto.AbreBytes(Bytes);
    const TSuceso Primero = Extracto.Siguiente();
    if (!HayCabecera)
        Exige(Primero == TSuceso::Fin, "cuenta sin registro 11");
    else if (!Extracto.FinLectura().Error.Hay)
        Exige(Primero == TSuceso::Cuenta, "registro 11 sin cuenta");
    if (Primero == TSuceso::Cuenta)
        Exige(Caracteres(Extracto.Cabecera().CodigoCuenta()) <= 20 &&
                  Caracteres(Extracto.Cabecera().Nombre) <= 26,
              "campos de la cabecera");
    CompruebaMovimientos(Bytes, Lineas);
    return 0;
}
