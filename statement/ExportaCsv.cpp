#include "ExportaCsv.h"

#include "Divisas.h"
#include "TextosExportacion.h"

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
      FSeparadorCampos(SeparadorDecimal == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',')) {
}

void TExportaCsv::EmpiezaExtracto() {
    FSalida.EscribeBytes("\xEF\xBB\xBF");
    for (const QString& Columna : Columnas)
        AgregaCampo(Columna);
    AcabaFila();
}

void TExportaCsv::EmpiezaCuenta(const TCabeceraCuenta& Cabecera, const TCuentaPrevia*) {
    FCuenta = TextoLimpio(Cabecera.CodigoCuenta());
    FDivisa = TextoLimpio(CodigoDivisa(Cabecera.Divisa));
    FSaldo = Cabecera.SaldoInicial.value_or(0);
}

void TExportaCsv::EscribeMovimiento(const TMovimiento& M) {
    FSaldo += M.Importe();
    AgregaCampo(FCuenta);
    AgregaCampo(FechaDiaMesAno(M.FechaOperacion));
    AgregaCampo(FechaDiaMesAno(M.FechaValor));
    AgregaCampo(TextoLimpio(M.Oficina));
    AgregaCampo(TextoLimpio(M.ConceptoComun));
    AgregaCampo(TextoLimpio(M.ConceptoPropio));
    AgregaCentimos(M.Importe());
    AgregaCampo(TextoLimpio(M.Documento));
    AgregaCampo(TextoLimpio(M.Referencia1));
    AgregaCampo(TextoLimpio(M.Referencia2));
    AgregaCampo(UneConceptos(M.Conceptos));
    AgregaCampo(FDivisa);
    AgregaCentimos(FSaldo);
    AcabaFila();
    FSalida.VuelcaSiLleno();
}

void TExportaCsv::AcabaCuenta(const TCuentaLeida*) {}

void TExportaCsv::AcabaExtracto(const TFinExtracto& Fin, TCodificacion) {
    if (Fin.Error.Hay) {
        AgregaCampo(QStringLiteral("Lectura detenida en %1. Solo están los movimientos leídos "
                                   "antes de esa línea.")
                        .arg(TextoLimpio(Fin.Error.Texto())));
        for (qsizetype I = 1; I < Columnas.size(); ++I)
            AgregaCampo({});
        AcabaFila();
    }
    FSalida.Vuelca();
}

QString TExportaCsv::Fallo() const {
    return FSalida.Fallo() ? QStringLiteral("falló la escritura") : QString();
}

// Entre comillas si lleva separador o comillas, y estas dobladas. Los textos ya vienen
// sin saltos de línea.
void TExportaCsv::AgregaCampo(QStringView Texto) {
    QString& Fila = NuevoCampo();
    if (!Texto.contains(FSeparadorCampos) && !Texto.contains(QLatin1Char('"'))) {
        Fila += Texto;
        return;
    }
    Fila += QLatin1Char('"');
    for (QChar C : Texto) {
        if (C == QLatin1Char('"'))
            Fila += QLatin1Char('"');
        Fila += C;
    }
    Fila += QLatin1Char('"');
}

void TExportaCsv::AgregaCentimos(qint64 Centimos) {
    ::AgregaCentimos(NuevoCampo(), Centimos, FSeparadorDecimal);
}

// El texto pendiente, con el separador del campo anterior puesto.
QString& TExportaCsv::NuevoCampo() {
    QString& Fila = FSalida.Texto();
    if (!FPrimerCampo)
        Fila += FSeparadorCampos;
    FPrimerCampo = false;
    return Fila;
}

void TExportaCsv::AcabaFila() {
    FSalida.Texto() += QLatin1String("\r\n");
    FPrimerCampo = true;
}
