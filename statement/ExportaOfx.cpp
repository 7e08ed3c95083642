#include "ExportaOfx.h"

#include "Divisas.h"
#include "TextosExportacion.h"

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
QString FechaOfx(const QDate& Fecha) {
    QString Texto;
    Texto.reserve(25);
    AgregaFechaSeguida(Texto, Fecha);
    Texto += u"120000.000[0:GMT]";
    return Texto;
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

// Escapa lo que va desde Desde: "&", "<" y ">" como entidades.
void EscapaDesde(QString& Destino, qsizetype Desde) {
    const QStringView Valor = QStringView(Destino).mid(Desde);
    const auto Especial = [](QChar C) { return C == u'&' || C == u'<' || C == u'>'; };
    if (std::none_of(Valor.begin(), Valor.end(), Especial))
        return;
    const QString Original = Valor.toString();
    Destino.truncate(Desde);
    for (QChar C : Original) {
        if (C == u'&')
            Destino += u"&amp;";
        else if (C == u'<')
            Destino += u"&lt;";
        else if (C == u'>')
            Destino += u"&gt;";
        else
            Destino += C;
    }
}

} // namespace

TExportaOfx::TExportaOfx(QIODevice& Destino, TVersionOfx Version, const QDateTime& Ahora)
    : FSalida(Destino, Version == TVersionOfx::Xml211 ? TSalidaTexto::TJuego::Utf8
                                                      : TSalidaTexto::TJuego::Windows1252),
      FVersion(Version),
      FFinLinea(Version == TVersionOfx::Xml211 ? QStringLiteral("\n") : QStringLiteral("\r\n")),
      FAhora(Ahora.toUTC().toString(QStringLiteral("yyyyMMddHHmmss.zzz")) +
             QStringLiteral("[0:GMT]")) {}

void TExportaOfx::EmpiezaExtracto() {
    EscribeCabeceraFichero();
    Abre(u"OFX");
    Abre(u"SIGNONMSGSRSV1");
    Abre(u"SONRS");
    Estado();
    Elemento(u"DTSERVER", FAhora);
    Elemento(u"LANGUAGE", u"SPA");
    Cierra(u"SONRS");
    Cierra(u"SIGNONMSGSRSV1");
    Abre(u"BANKMSGSRSV1");
}

void TExportaOfx::EmpiezaCuenta(const TCabeceraCuenta& C, const TCuentaPrevia*) {
    FCodigoCuenta = C.CodigoCuenta();
    FSaldo = C.SaldoInicial.value_or(0);
    const QDate Desde = PrimeraValida({C.FechaInicial.Valor, C.FechaFinal.Valor});
    FFechaFinal = PrimeraValida({C.FechaFinal.Valor, C.FechaInicial.Valor});
    Abre(u"STMTTRNRS");
    Elemento(u"TRNUID", QString::number(++FCuentas));
    Estado();
    Abre(u"STMTRS");
    Elemento(u"CURDEF", CodigoDivisa(C.Divisa));
    Abre(u"BANKACCTFROM");
    Elemento(u"BANKID", C.Banco);
    Elemento(u"BRANCHID", C.Oficina);
    Elemento(u"ACCTID", C.Cuenta);
    Elemento(u"ACCTTYPE", u"CHECKING");
    Cierra(u"BANKACCTFROM");
    Abre(u"BANKTRANLIST");
    Elemento(u"DTSTART", FechaOfx(Desde));
    Elemento(u"DTEND", FechaOfx(FFechaFinal));
}

void TExportaOfx::EscribeMovimiento(const TMovimiento& M) {
    FSaldo += M.Importe();
    Abre(u"STMTTRN");
    Elemento(u"TRNTYPE", QString(TipoTransaccion(M.ConceptoComun, M.Debe)));
    Elemento(u"DTPOSTED",
             FechaOfx(PrimeraValida({M.FechaOperacion.Valor, M.FechaValor.Valor, FFechaFinal})));
    if (M.FechaValor.Valor.isValid())
        Elemento(u"DTAVAIL", FechaOfx(M.FechaValor.Valor));
    Elemento(u"TRNAMT", TextoCentimos(M.Importe()));
    Elemento(u"FITID", Fitid(FCodigoCuenta, M));
    const QStringView Cheque = SinCerosDelante(M.Documento).left(LongitudCheque);
    if (!Cheque.trimmed().isEmpty())
        Elemento(u"CHECKNUM", Cheque);
    NombreYNota(M);
    Cierra(u"STMTTRN");
    FSalida.VuelcaSiLleno();
}

void TExportaOfx::AcabaCuenta(const TCuentaLeida* Leida) {
    Cierra(u"BANKTRANLIST");
    Abre(u"LEDGERBAL");
    Elemento(u"BALAMT", TextoCentimos(Leida ? SaldoFinalCuenta(*Leida) : FSaldo));
    Elemento(u"DTASOF", FechaOfx(FFechaFinal));
    Cierra(u"LEDGERBAL");
    Cierra(u"STMTRS");
    Cierra(u"STMTTRNRS");
}

void TExportaOfx::AcabaExtracto(const TFinExtracto&, TCodificacion) {
    Cierra(u"BANKMSGSRSV1");
    Cierra(u"OFX");
    FSalida.Vuelca();
}

QString TExportaOfx::Fallo() const {
    return FSalida.Fallo() ? QStringLiteral("la escritura se cortó") : QString();
}

QString TExportaOfx::Fitid(const QString& CodigoCuenta, const TMovimiento& M) {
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
    QString Texto;
    Texto.reserve(28);
    AgregaEntero(Texto, M.Posicion);
    Texto += u'-';
    for (int Bits = 60; Bits >= 0; Bits -= 4)
        Texto += QLatin1Char(Hex[(Resumen.Valor() >> Bits) & 0xF]);
    return Texto;
}

QLatin1StringView TExportaOfx::TipoTransaccion(QStringView ConceptoComun, bool Debe) {
    for (const TTipoConcepto& Tipo : TiposConcepto) {
        if (ConceptoComun == QLatin1String(Tipo.Concepto))
            return QLatin1StringView(Debe ? Tipo.Debe : Tipo.Haber);
    }
    return QLatin1StringView(Debe ? "DEBIT" : "CREDIT");
}

void TExportaOfx::EscribeCabeceraFichero() {
    if (FVersion == TVersionOfx::Xml211) {
        FSalida << QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                                 "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" "
                                 "OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\n");
        return;
    }
    for (const char* Linea :
         {"OFXHEADER:100", "DATA:OFXSGML", "VERSION:102", "SECURITY:NONE", "ENCODING:USASCII",
          "CHARSET:1252", "COMPRESSION:NONE", "OLDFILEUID:NONE", "NEWFILEUID:NONE", ""})
        FSalida << QLatin1String(Linea) << FFinLinea;
}

void TExportaOfx::Abre(QStringView Etiqueta) {
    FSalida << u'<' << Etiqueta << u'>' << FFinLinea;
}

void TExportaOfx::Cierra(QStringView Etiqueta) {
    FSalida << u"</" << Etiqueta << u'>' << FFinLinea;
}

// Un elemento con valor: en SGML sin etiqueta de cierre.
void TExportaOfx::Elemento(QStringView Etiqueta, QStringView Valor) {
    FSalida << u'<' << Etiqueta << u'>';
    const qsizetype Desde = FSalida.Texto().size();
    AgregaLimpio(FSalida.Texto(), Valor);
    EscapaDesde(FSalida.Texto(), Desde);
    if (FVersion == TVersionOfx::Xml211)
        FSalida << u"</" << Etiqueta << u'>';
    FSalida << FFinLinea;
}

void TExportaOfx::Estado() {
    Abre(u"STATUS");
    Elemento(u"CODE", u"0");
    Elemento(u"SEVERITY", u"INFO");
    Cierra(u"STATUS");
}

// NAME: el primer concepto (o sin conceptos, la referencia 2), cortado a su largo máximo;
// MEMO: los demás conceptos, con el primero entero delante si no cupo en NAME.
void TExportaOfx::NombreYNota(const TMovimiento& M) {
    qsizetype Primero = 0;
    FNombre.resize(0);
    while (Primero < M.Conceptos.size() && FNombre.isEmpty())
        AgregaLimpio(FNombre, M.Conceptos[Primero++]);
    const bool DeConcepto = !FNombre.isEmpty();
    if (!DeConcepto)
        AgregaLimpio(FNombre, M.Referencia2);
    if (!FNombre.isEmpty())
        Elemento(u"NAME", QStringView(FNombre).left(LongitudNombre));
    const bool Cortado = FNombre.size() > LongitudNombre;
    FNota.resize(0);
    if (DeConcepto)
        AgregaConceptos(FNota, M.Conceptos, Cortado ? Primero - 1 : Primero);
    if (!FNota.isEmpty())
        Elemento(u"MEMO", QStringView(FNota).left(LongitudNota));
}
