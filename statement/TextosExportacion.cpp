#include "TextosExportacion.h"

namespace {

bool EsControl(char16_t C) {
    return C < 0x20 || (C >= 0x7F && C <= 0x9F) || C == 0xFFFE || C == 0xFFFF;
}

void AgregaDosCifras(QString& Destino, int Valor) {
    Destino += QLatin1Char(static_cast<char>('0' + Valor / 10));
    Destino += QLatin1Char(static_cast<char>('0' + Valor % 10));
}

} // namespace

QString TextoLimpio(QStringView Texto) {
    bool HayControl = false;
    for (QChar C : Texto)
        HayControl = HayControl || EsControl(C.unicode());
    if (!HayControl)
        return Texto.trimmed().toString();
    QString Limpio = Texto.toString();
    for (QChar& C : Limpio) {
        if (EsControl(C.unicode()))
            C = QLatin1Char(' ');
    }
    return Limpio.trimmed();
}

QString UneConceptos(const QStringList& Conceptos) {
    QString Unidos;
    for (const QString& Concepto : Conceptos) {
        const QString Limpio = TextoLimpio(Concepto);
        if (Limpio.isEmpty())
            continue;
        if (!Unidos.isEmpty())
            Unidos += QLatin1String(" | ");
        Unidos += Limpio;
    }
    return Unidos;
}

void AgregaCentimos(QString& Destino, qint64 Centimos, QChar Separador) {
    const quint64 Absoluto =
        Centimos < 0 ? 0 - static_cast<quint64>(Centimos) : static_cast<quint64>(Centimos);
    if (Centimos < 0)
        Destino += QLatin1Char('-');
    Destino += QString::number(Absoluto / 100);
    Destino += Separador;
    AgregaDosCifras(Destino, static_cast<int>(Absoluto % 100));
}

QString TextoCentimos(qint64 Centimos, QChar Separador) {
    QString Texto;
    AgregaCentimos(Texto, Centimos, Separador);
    return Texto;
}

QString FechaDiaMesAno(const TFecha& Fecha) {
    if (!Fecha.Valor.isValid())
        return TextoLimpio(Fecha.Original);
    int Ano = 0, Mes = 0, Dia = 0;
    Fecha.Valor.getDate(&Ano, &Mes, &Dia);
    QString Texto;
    Texto.reserve(10);
    AgregaDosCifras(Texto, Dia);
    Texto += QLatin1Char('/');
    AgregaDosCifras(Texto, Mes);
    Texto += QLatin1Char('/');
    Texto += QString::number(Ano).rightJustified(4, QLatin1Char('0'));
    return Texto;
}

qint64 SaldoFinalCuenta(const TCuentaLeida& Cuenta) {
    if (Cuenta.Totales)
        return Cuenta.Totales->SaldoFinal;
    return Cuenta.Cabecera.SaldoInicial.value_or(0) - Cuenta.Sumas.TotalDebe +
           Cuenta.Sumas.TotalHaber;
}
