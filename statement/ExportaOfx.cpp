#include "ExportaOfx.h"

#include "Divisas.h"
#include "TextosExportacion.h"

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
    Texto += QLatin1String("120000.000[0:GMT]");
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
    while (I < Texto.size() && Texto[I] == QLatin1Char('0'))
        ++I;
    return Texto.mid(I);
}

// Escapa lo que va desde Desde: "&", "<" y ">" como entidades.
void EscapaDesde(QString& Destino, qsizetype Desde) {
    const QStringView Valor = QStringView(Destino).mid(Desde);
    if (!Valor.contains(QLatin1Char('&')) && !Valor.contains(QLatin1Char('<')) &&
        !Valor.contains(QLatin1Char('>')))
        return;
    const QString Original = Valor.toString();
    Destino.truncate(Desde);
    for (QChar C : Original) {
        if (C == QLatin1Char('&'))
            Destino += QLatin1String("&amp;");
        else if (C == QLatin1Char('<'))
            Destino += QLatin1String("&lt;");
        else if (C == QLatin1Char('>'))
            Destino += QLatin1String("&gt;");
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
    Abre(QLatin1String("OFX"));
    Abre(QLatin1String("SIGNONMSGSRSV1"));
    Abre(QLatin1String("SONRS"));
    Estado();
    Elemento(QLatin1String("DTSERVER"), FAhora);
    Elemento(QLatin1String("LANGUAGE"), u"SPA");
    Cierra(QLatin1String("SONRS"));
    Cierra(QLatin1String("SIGNONMSGSRSV1"));
    Abre(QLatin1String("BANKMSGSRSV1"));
}

void TExportaOfx::EmpiezaCuenta(const TCabeceraCuenta& C, const TCuentaPrevia*) {
    FCodigoCuenta = C.CodigoCuenta();
    FSaldo = C.SaldoInicial.value_or(0);
    const QDate Desde = PrimeraValida({C.FechaInicial.Valor, C.FechaFinal.Valor});
    FFechaFinal = PrimeraValida({C.FechaFinal.Valor, C.FechaInicial.Valor});
    Abre(QLatin1String("STMTTRNRS"));
    Elemento(QLatin1String("TRNUID"), QString::number(++FCuentas));
    Estado();
    Abre(QLatin1String("STMTRS"));
    Elemento(QLatin1String("CURDEF"), CodigoDivisa(C.Divisa));
    Abre(QLatin1String("BANKACCTFROM"));
    Elemento(QLatin1String("BANKID"), C.Banco);
    Elemento(QLatin1String("BRANCHID"), C.Oficina);
    Elemento(QLatin1String("ACCTID"), C.Cuenta);
    Elemento(QLatin1String("ACCTTYPE"), u"CHECKING");
    Cierra(QLatin1String("BANKACCTFROM"));
    Abre(QLatin1String("BANKTRANLIST"));
    Elemento(QLatin1String("DTSTART"), FechaOfx(Desde));
    Elemento(QLatin1String("DTEND"), FechaOfx(FFechaFinal));
}

void TExportaOfx::EscribeMovimiento(const TMovimiento& M) {
    FSaldo += M.Importe();
    Abre(QLatin1String("STMTTRN"));
    Elemento(QLatin1String("TRNTYPE"), QString(TipoTransaccion(M.ConceptoComun, M.Debe)));
    Elemento(QLatin1String("DTPOSTED"),
             FechaOfx(PrimeraValida({M.FechaOperacion.Valor, M.FechaValor.Valor, FFechaFinal})));
    if (M.FechaValor.Valor.isValid())
        Elemento(QLatin1String("DTAVAIL"), FechaOfx(M.FechaValor.Valor));
    Elemento(QLatin1String("TRNAMT"), TextoCentimos(M.Importe()));
    Elemento(QLatin1String("FITID"), Fitid(FCodigoCuenta, M));
    const QStringView Cheque = SinCerosDelante(M.Documento).left(LongitudCheque);
    if (!Cheque.trimmed().isEmpty())
        Elemento(QLatin1String("CHECKNUM"), Cheque);
    NombreYNota(M);
    Cierra(QLatin1String("STMTTRN"));
    FSalida.VuelcaSiLleno();
}

void TExportaOfx::AcabaCuenta(const TCuentaLeida* Leida) {
    Cierra(QLatin1String("BANKTRANLIST"));
    Abre(QLatin1String("LEDGERBAL"));
    Elemento(QLatin1String("BALAMT"), TextoCentimos(Leida ? SaldoFinalCuenta(*Leida) : FSaldo));
    Elemento(QLatin1String("DTASOF"), FechaOfx(FFechaFinal));
    Cierra(QLatin1String("LEDGERBAL"));
    Cierra(QLatin1String("STMTRS"));
    Cierra(QLatin1String("STMTTRNRS"));
}

void TExportaOfx::AcabaExtracto(const TFinExtracto&, TCodificacion) {
    Cierra(QLatin1String("BANKMSGSRSV1"));
    Cierra(QLatin1String("OFX"));
    FSalida.Vuelca();
}

QString TExportaOfx::Fallo() const {
    return FSalida.Fallo() ? QStringLiteral("falló la escritura") : QString();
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
    Texto += QLatin1Char('-');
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

void TExportaOfx::Abre(QLatin1StringView Etiqueta) {
    FSalida << QLatin1Char('<') << Etiqueta << QLatin1Char('>') << FFinLinea;
}

void TExportaOfx::Cierra(QLatin1StringView Etiqueta) {
    FSalida << QLatin1String("</") << Etiqueta << QLatin1Char('>') << FFinLinea;
}

// Un elemento con valor: en SGML sin etiqueta de cierre.
void TExportaOfx::Elemento(QLatin1StringView Etiqueta, QStringView Valor) {
    FSalida << QLatin1Char('<') << Etiqueta << QLatin1Char('>');
    const qsizetype Desde = FSalida.Texto().size();
    AgregaLimpio(FSalida.Texto(), Valor);
    EscapaDesde(FSalida.Texto(), Desde);
    if (FVersion == TVersionOfx::Xml211)
        FSalida << QLatin1String("</") << Etiqueta << QLatin1Char('>');
    FSalida << FFinLinea;
}

void TExportaOfx::Estado() {
    Abre(QLatin1String("STATUS"));
    Elemento(QLatin1String("CODE"), u"0");
    Elemento(QLatin1String("SEVERITY"), u"INFO");
    Cierra(QLatin1String("STATUS"));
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
        Elemento(QLatin1String("NAME"), QStringView(FNombre).left(LongitudNombre));
    const bool Cortado = FNombre.size() > LongitudNombre;
    FNota.resize(0);
    if (DeConcepto)
        AgregaConceptos(FNota, M.Conceptos, Cortado ? Primero - 1 : Primero);
    if (!FNota.isEmpty())
        Elemento(QLatin1String("MEMO"), QStringView(FNota).left(LongitudNota));
}
