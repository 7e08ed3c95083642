#include "ExportaOfx.h"

#include "Divisas.h"
#include "TextosExportacion.h"

using namespace std::string_view_literals;

#include <algorithm>

namespace {

// Longitudes máximas de los campos de texto de OFX.
constexpr qsizetype LongitudNombre = 32;
constexpr qsizetype LongitudNota = 255;
constexpr qsizetype LongitudCheque = 12;

struct TTipoConcepto {
    const char* Concepto;
    const char* Debe;
    const char* Haber;
};

// Conceptos comunes con un tipo de OFX que les corresponda; los demás, DEBIT o CREDIT.
constexpr TTipoConcepto TiposConcepto[] = {
    {"01", "CHECK", "CHECK"},       {"02", "DEP", "DEP"},        {"03", "DIRECTDEBIT", "CREDIT"},
    {"04", "XFER", "XFER"},         {"05", "PAYMENT", "CREDIT"}, {"08", "DEBIT", "DIV"},
    {"10", "POS", "CREDIT"},        {"11", "ATM", "ATM"},        {"12", "POS", "POS"},
    {"15", "PAYMENT", "DIRECTDEP"}, {"16", "FEE", "CREDIT"},     {"17", "SRVCHG", "INT"},
};

// FNV-1a de 64 bits: el mismo resumen en cada máquina y cada ejecución.
class TResumen {
public:
    void Agrega(QStringView Texto) {
        for (QChar C : Texto) {
            AgregaByte(static_cast<quint8>(C.unicode() & 0xFF));
            AgregaByte(static_cast<quint8>(C.unicode() >> 8));
        }
        AgregaByte(0x1F); // separa un campo del siguiente
    }
    void Agrega(qint64 Valor) {
        for (int Byte = 0; Byte < 8; ++Byte)
            AgregaByte(static_cast<quint8>(static_cast<quint64>(Valor) >> (8 * Byte)));
    }
    quint64 Valor() const { return FValor; }

private:
    void AgregaByte(quint8 Byte) { // FNV-1a
        FValor ^= Byte;
        FValor *= 0x100000001B3ULL;
    }
    quint64 FValor = 0xCBF29CE484222325ULL;
};

// El mediodía de Greenwich del día: es el mismo día en cualquier huso horario de
// Europa y América, y OFX pide fecha y hora.
void AgregaFechaOfx(TBufferTexto& Destino, const QDate& Fecha) {
    AgregaFechaSeguida(Destino, Fecha);
    Destino += "120000.000[0:GMT]";
}

// La primera fecha válida; 1 de enero de 1970 si ninguna lo es (OFX exige una).
QDate PrimeraValida(std::initializer_list<QDate> Fechas) {
    for (const QDate& Fecha : Fechas) {
        if (Fecha.isValid())
            return Fecha;
    }
    return QDate(1970, 1, 1);
}

QStringView SinCerosDelante(QStringView Texto) {
    Texto = Texto.trimmed();
    qsizetype I = 0;
    while (I < Texto.size() && Texto[I] == u'0')
        ++I;
    return Texto.mid(I);
}

// Los primeros Longitud caracteres del texto, o uno menos si el corte partiría un par
// suplente (un carácter fuera del plano básico, como un emoji): nunca medio carácter.
QStringView SinPartir(QStringView Texto, qsizetype Longitud) {
    if (Texto.size() <= Longitud)
        return Texto;
    if (Longitud > 0 && Texto[Longitud - 1].isHighSurrogate() && Texto[Longitud].isLowSurrogate())
        --Longitud;
    return Texto.first(Longitud);
}

// Los conceptos (desde el de índice Desde) unidos con " | ", en LongitudNota caracteres
// como mucho. Si no caben todos: tantos enteros como quepan y " | …", o si ni el primero
// cabe entero, lo que quepa de él y "…"; así se ve que falta algo.
void AgregaNota(TBufferTexto& Nota, const QStringList& Conceptos, qsizetype Desde) {
    AgregaConceptos(Nota, Conceptos, Desde);
    if (Nota.Tamano() <= LongitudNota)
        return;
    Nota.Vacia();
    constexpr std::u16string_view Sigue = u" | …";
    for (qsizetype I = Desde; I < Conceptos.size(); ++I) {
        const qsizetype Antes = Nota.Tamano();
        if (Antes > 0)
            Nota += " | ";
        const qsizetype Inicio = Nota.Tamano();
        AgregaLimpio(Nota, Conceptos[I]);
        if (Nota.Tamano() == Inicio) {
            Nota.Corta(Antes); // vacío una vez limpio
            continue;
        }
        if (Nota.Tamano() + qsizetype(Sigue.size()) <= LongitudNota)
            continue;
        if (Antes > 0) {
            Nota.Corta(Antes);
            Nota += Sigue;
        } else {
            Nota.Corta(SinPartir(Nota.Vista(), LongitudNota - 1).size());
            Nota += u'…';
        }
        return;
    }
}

// Escapa lo que va desde Desde: "&", "<" y ">" como entidades.
void EscapaDesde(TBufferTexto& Destino, qsizetype Desde) {
    const QStringView Valor = Destino.Vista().mid(Desde);
    const auto Especial = [](QChar C) { return C == u'&' || C == u'<' || C == u'>'; };
    if (std::none_of(Valor.begin(), Valor.end(), Especial))
        return;
    const QString Original = Valor.toString();
    Destino.Corta(Desde);
    for (QChar C : Original) {
        if (C == u'&')
            Destino += "&amp;";
        else if (C == u'<')
            Destino += "&lt;";
        else if (C == u'>')
            Destino += "&gt;";
        else
            Destino += C;
    }
}

} // namespace

TExportaOfx::TExportaOfx(QIODevice& Destino, TVersionOfx Version, const QDateTime& Ahora)
    : FSalida(Destino, Version == TVersionOfx::Xml211 ? TSalidaTexto::TJuego::Utf8
                                                      : TSalidaTexto::TJuego::Windows1252),
      FVersion(Version), FFinLinea(Version == TVersionOfx::Xml211 ? "\n" : "\r\n"),
      FAhora(Ahora.toUTC().toString(QStringLiteral("yyyyMMddHHmmss.zzz")) +
             QStringLiteral("[0:GMT]")) {}

void TExportaOfx::EmpiezaExtracto() {
    EscribeCabeceraFichero();
    Abre(u"OFX"sv);
    Abre(u"SIGNONMSGSRSV1"sv);
    Abre(u"SONRS"sv);
    Estado();
    Elemento(u"DTSERVER"sv, FAhora);
    Elemento(u"LANGUAGE"sv, u"SPA");
    Cierra(u"SONRS"sv);
    Cierra(u"SIGNONMSGSRSV1"sv);
    Abre(u"BANKMSGSRSV1"sv);
}

void TExportaOfx::EmpiezaCuenta(const TCabeceraCuenta& C, const TCuentaPrevia*) {
    FCodigoCuenta = C.CodigoCuenta();
    FSaldo = C.SaldoInicial.value_or(0);
    const QDate Desde = PrimeraValida({C.FechaInicial.Valor, C.FechaFinal.Valor});
    FFechaFinal = PrimeraValida({C.FechaFinal.Valor, C.FechaInicial.Valor});
    Abre(u"STMTTRNRS"sv);
    AgregaEntero(AbreValor(u"TRNUID"sv), ++FCuentas);
    CierraValor(u"TRNUID"sv);
    Estado();
    Abre(u"STMTRS"sv);
    Elemento(u"CURDEF"sv, CodigoDivisa(C.Divisa));
    Abre(u"BANKACCTFROM"sv);
    Elemento(u"BANKID"sv, C.Banco);
    Elemento(u"BRANCHID"sv, C.Oficina);
    Elemento(u"ACCTID"sv, C.Cuenta);
    Elemento(u"ACCTTYPE"sv, u"CHECKING");
    Cierra(u"BANKACCTFROM"sv);
    Abre(u"BANKTRANLIST"sv);
    Fecha(u"DTSTART"sv, Desde);
    Fecha(u"DTEND"sv, FFechaFinal);
}

void TExportaOfx::EscribeMovimiento(const TMovimiento& M) {
    FSaldo += M.Importe();
    Abre(u"STMTTRN"sv);
    AbreValor(u"TRNTYPE"sv) += TipoTransaccion(M.ConceptoComun, M.Debe);
    CierraValor(u"TRNTYPE"sv);
    Fecha(u"DTPOSTED"sv, PrimeraValida({M.FechaOperacion.Valor, M.FechaValor.Valor, FFechaFinal}));
    if (M.FechaValor.Valor.isValid())
        Fecha(u"DTAVAIL"sv, M.FechaValor.Valor);
    Importe(u"TRNAMT"sv, M.Importe());
    AgregaFitid(AbreValor(u"FITID"sv), FCodigoCuenta, M);
    CierraValor(u"FITID"sv);
    const QStringView Cheque = SinCerosDelante(M.Documento).left(LongitudCheque);
    if (!Cheque.trimmed().isEmpty())
        Elemento(u"CHECKNUM"sv, Cheque);
    NombreYNota(M);
    Cierra(u"STMTTRN"sv);
    FSalida.VuelcaSiLleno();
}

void TExportaOfx::AcabaCuenta(const TCuentaLeida* Leida) {
    Cierra(u"BANKTRANLIST"sv);
    Abre(u"LEDGERBAL"sv);
    Importe(u"BALAMT"sv, Leida ? SaldoFinalCuenta(*Leida) : FSaldo);
    Fecha(u"DTASOF"sv, FFechaFinal);
    Cierra(u"LEDGERBAL"sv);
    Cierra(u"STMTRS"sv);
    Cierra(u"STMTTRNRS"sv);
}

void TExportaOfx::AcabaExtracto(const TFinExtracto&, TCodificacion) {
    Cierra(u"BANKMSGSRSV1"sv);
    Cierra(u"OFX"sv);
    FSalida.Vuelca();
}

QString TExportaOfx::Fallo() const {
    return FSalida.Fallo() ? QStringLiteral("la escritura se cortó") : QString();
}

void TExportaOfx::AgregaFitid(TBufferTexto& Destino, const QString& CodigoCuenta,
                              const TMovimiento& M) {
    TResumen Resumen;
    for (QStringView Campo :
         {QStringView(CodigoCuenta), QStringView(M.Oficina), QStringView(M.FechaOperacion.Original),
          QStringView(M.FechaValor.Original), QStringView(M.ConceptoComun),
          QStringView(M.ConceptoPropio), QStringView(M.Documento), QStringView(M.Referencia1),
          QStringView(M.Referencia2)})
        Resumen.Agrega(Campo);
    Resumen.Agrega(M.Importe());
    for (const QString& Concepto : M.Conceptos)
        Resumen.Agrega(Concepto);
    static const char Hex[] = "0123456789abcdef";
    AgregaEntero(Destino, M.Posicion);
    Destino += u'-';
    for (int Bits = 60; Bits >= 0; Bits -= 4)
        Destino += static_cast<char16_t>(Hex[(Resumen.Valor() >> Bits) & 0xF]);
}

std::string_view TExportaOfx::TipoTransaccion(QStringView ConceptoComun, bool Debe) {
    for (const TTipoConcepto& Tipo : TiposConcepto) {
        if (ConceptoComun.size() == 2 && ConceptoComun[0] == QLatin1Char(Tipo.Concepto[0]) &&
            ConceptoComun[1] == QLatin1Char(Tipo.Concepto[1]))
            return Debe ? Tipo.Debe : Tipo.Haber;
    }
    return Debe ? "DEBIT" : "CREDIT";
}

void TExportaOfx::EscribeCabeceraFichero() {
    if (FVersion == TVersionOfx::Xml211) {
        FSalida << std::string_view("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                                    "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" "
                                    "OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\n");
        return;
    }
    for (const char* Linea :
         {"OFXHEADER:100", "DATA:OFXSGML", "VERSION:102", "SECURITY:NONE", "ENCODING:USASCII",
          "CHARSET:1252", "COMPRESSION:NONE", "OLDFILEUID:NONE", "NEWFILEUID:NONE", ""})
        FSalida << std::string_view(Linea) << FFinLinea;
}

void TExportaOfx::Abre(std::u16string_view Etiqueta) {
    FSalida << u'<' << Etiqueta << u'>' << FFinLinea;
}

void TExportaOfx::Cierra(std::u16string_view Etiqueta) {
    FSalida << "</" << Etiqueta << u'>' << FFinLinea;
}

// Un elemento con texto, limpio y escapado.
void TExportaOfx::Elemento(std::u16string_view Etiqueta, QStringView Valor) {
    TBufferTexto& Destino = AbreValor(Etiqueta);
    const qsizetype Desde = Destino.Tamano();
    AgregaLimpio(Destino, Valor);
    EscapaDesde(Destino, Desde);
    CierraValor(Etiqueta);
}

void TExportaOfx::Fecha(std::u16string_view Etiqueta, const QDate& Valor) {
    AgregaFechaOfx(AbreValor(Etiqueta), Valor);
    CierraValor(Etiqueta);
}

void TExportaOfx::Importe(std::u16string_view Etiqueta, qint64 Centimos) {
    AgregaCentimos(AbreValor(Etiqueta), Centimos);
    CierraValor(Etiqueta);
}

// La etiqueta de un elemento con valor; el valor se escribe a continuación.
TBufferTexto& TExportaOfx::AbreValor(std::u16string_view Etiqueta) {
    FSalida << u'<' << Etiqueta << u'>';
    return FSalida.Texto();
}

// Tras el valor: en SGML, sin etiqueta de cierre.
void TExportaOfx::CierraValor(std::u16string_view Etiqueta) {
    if (FVersion == TVersionOfx::Xml211)
        FSalida << "</" << Etiqueta << u'>';
    FSalida << FFinLinea;
}

void TExportaOfx::Estado() {
    Abre(u"STATUS"sv);
    Elemento(u"CODE"sv, u"0");
    Elemento(u"SEVERITY"sv, u"INFO");
    Cierra(u"STATUS"sv);
}

// NAME: el primer concepto (o sin conceptos, la referencia 2), cortado a su largo máximo;
// MEMO: los demás conceptos, con el primero entero delante si no cupo en NAME, cortados
// como dice AgregaNota.
void TExportaOfx::NombreYNota(const TMovimiento& M) {
    qsizetype Primero = 0;
    FNombre.Vacia();
    while (Primero < M.Conceptos.size() && FNombre.Vacio())
        AgregaLimpio(FNombre, M.Conceptos[Primero++]);
    const bool DeConcepto = !FNombre.Vacio();
    if (!DeConcepto)
        AgregaLimpio(FNombre, M.Referencia2);
    if (!FNombre.Vacio())
        Elemento(u"NAME"sv, SinPartir(FNombre.Vista(), LongitudNombre));
    const bool Cortado = FNombre.Tamano() > LongitudNombre;
    FNota.Vacia();
    if (DeConcepto)
        AgregaNota(FNota, M.Conceptos, Cortado ? Primero - 1 : Primero);
    if (!FNota.Vacio())
        Elemento(u"MEMO"sv, FNota.Vista());
}
