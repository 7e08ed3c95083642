#include "ExportaCsv.h"

#include "Divisas.h"
#include "TextosExportacion.h"

#include <algorithm>

const QStringList TExportaCsv::Columnas = {
    QStringLiteral("Cuenta"),         QStringLiteral("Fecha operación"),
    QStringLiteral("Fecha valor"),    QStringLiteral("Oficina"),
    QStringLiteral("Concepto común"), QStringLiteral("Concepto propio"),
    QStringLiteral("Importe"),        QStringLiteral("Documento"),
    QStringLiteral("Referencia 1"),   QStringLiteral("Referencia 2"),
    QStringLiteral("Conceptos"),      QStringLiteral("Divisa"),
    QStringLiteral("Saldo")};

TExportaCsv::TExportaCsv(QIODevice& Destino, QChar SeparadorDecimal)
    : FSalida(Destino), FSeparadorDecimal(SeparadorDecimal),
      FSeparadorCampos(SeparadorDecimal == u',' ? u';' : u',') {}

void TExportaCsv::EmpiezaExtracto() {
    FSalida.EscribeBytes("\xEF\xBB\xBF");
    for (const QString& Columna : Columnas)
        AgregaCampo(Columna);
    AcabaFila();
}

void TExportaCsv::EmpiezaCuenta(const TCabeceraCuenta& Cabecera, const TCuentaPrevia*) {
    FCuenta = Cabecera.CodigoCuenta();
    FDivisa = CodigoDivisa(Cabecera.Divisa);
    FSaldo = Cabecera.SaldoInicial;
}

void TExportaCsv::EscribeMovimiento(const TMovimiento& M) {
    if (FSaldo)
        *FSaldo += M.Importe();
    AgregaCampo(FCuenta);
    AgregaFecha(M.FechaOperacion);
    AgregaFecha(M.FechaValor);
    AgregaCampo(M.Oficina);
    AgregaCampo(M.ConceptoComun);
    AgregaCampo(M.ConceptoPropio);
    AgregaCentimos(M.Importe());
    AgregaCampo(M.Documento);
    AgregaCampo(M.Referencia1);
    AgregaCampo(M.Referencia2);
    const qsizetype Desde = NuevoCampo().Tamano();
    AgregaConceptos(FSalida.Texto(), M.Conceptos);
    NeutralizaFormula(Desde);
    EntrecomillaDesde(Desde);
    AgregaCampo(FDivisa);
    if (FSaldo)
        AgregaCentimos(*FSaldo);
    else
        NuevoCampo(); // sin el saldo inicial no se sabe ninguno
    AcabaFila();
    FSalida.VuelcaSiLleno();
}

void TExportaCsv::AcabaCuenta(const TCuentaLeida*) {}

void TExportaCsv::AcabaExtracto(const TFinExtracto& Fin, TCodificacion) {
    if (Fin.Error.Hay) {
        AgregaCampo(QStringLiteral("Lectura detenida en %1. Solo están los movimientos leídos "
                                   "antes de esa línea.")
                        .arg(Fin.Error.Texto()));
        for (qsizetype I = 1; I < Columnas.size(); ++I)
            AgregaCampo({});
        AcabaFila();
    }
    FSalida.Vuelca();
}

QString TExportaCsv::Fallo() const {
    return FSalida.Fallo() ? QStringLiteral("la escritura se cortó") : QString();
}

// El texto limpio, entre comillas si hace falta.
void TExportaCsv::AgregaCampo(QStringView Texto) {
    const qsizetype Desde = NuevoCampo().Tamano();
    AgregaLimpio(FSalida.Texto(), Texto);
    NeutralizaFormula(Desde);
    EntrecomillaDesde(Desde);
}

// Una fecha no válida sale con sus caracteres, que pueden llevar cualquier cosa.
void TExportaCsv::AgregaFecha(const TFecha& Fecha) {
    const qsizetype Desde = NuevoCampo().Tamano();
    AgregaFechaDiaMesAno(FSalida.Texto(), Fecha);
    NeutralizaFormula(Desde);
    EntrecomillaDesde(Desde);
}

// Un texto del banco (o de quien ordenó la transferencia) que empieza como una fórmula
// (=, +, -, @) lleva delante un apóstrofo: la hoja de cálculo lo muestra como texto en vez
// de calcularlo. Los importes no pasan por aquí: siguen siendo números.
void TExportaCsv::NeutralizaFormula(qsizetype Desde) {
    TBufferTexto& Fila = FSalida.Texto();
    if (Desde >= Fila.Tamano())
        return;
    switch (Fila.Datos()[Desde]) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        Fila.Inserta(Desde, u'\'');
        break;
    default:
        break;
    }
}

// El campo que empieza en Desde, entre comillas y con las suyas dobladas si lleva
// separador o comillas. Los textos ya vienen sin saltos de línea.
void TExportaCsv::EntrecomillaDesde(qsizetype Desde) {
    TBufferTexto& Fila = FSalida.Texto();
    const QStringView Campo = Fila.Vista().mid(Desde);
    const auto Especial = [this](QChar C) { return C == FSeparadorCampos || C == u'"'; };
    if (std::none_of(Campo.begin(), Campo.end(), Especial))
        return;
    const QString Original = Campo.toString();
    Fila.Corta(Desde);
    Fila += u'"';
    for (QChar C : Original) {
        if (C == u'"')
            Fila += u'"';
        Fila += C;
    }
    Fila += u'"';
}

void TExportaCsv::AgregaCentimos(qint64 Centimos) {
    ::AgregaCentimos(NuevoCampo(), Centimos, FSeparadorDecimal.unicode());
}

// El texto pendiente, con el separador del campo anterior puesto.
TBufferTexto& TExportaCsv::NuevoCampo() {
    TBufferTexto& Fila = FSalida.Texto();
    if (!FPrimerCampo)
        Fila += FSeparadorCampos;
    FPrimerCampo = false;
    return Fila;
}

void TExportaCsv::AcabaFila() {
    FSalida.Texto() += "\r\n";
    FPrimerCampo = true;
}
