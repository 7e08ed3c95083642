#include "TextosExportacion.h"

namespace {

bool EsControl(char16_t C) {
    return C < 0x20 || (C >= 0x7F && C <= 0x9F) || C == 0xFFFE || C == 0xFFFF;
}

bool SeQuitaDeLosLados(QChar C) {
    const char16_t U = C.unicode();
    if (U > 0x20 && U < 0x7F)
        return false; // lo más frecuente: ASCII que se ve
    return C.isSpace() || EsControl(U);
}

// Escribe las cifras de Valor (al menos Minimo, con ceros delante) hacia atrás desde Fin.
char16_t* EscribeCifras(char16_t* Fin, quint64 Valor, int Minimo) {
    int N = 0;
    do {
        *--Fin = static_cast<char16_t>(u'0' + Valor % 10);
        Valor /= 10;
        ++N;
    } while (Valor != 0 || N < Minimo);
    return Fin;
}

void AgregaCifras(QString& Destino, quint64 Valor, int Minimo) {
    char16_t Cifras[24];
    const char16_t* Inicio = EscribeCifras(Cifras + 24, Valor, Minimo);
    Destino.append(reinterpret_cast<const QChar*>(Inicio), Cifras + 24 - Inicio);
}

// La fecha con sus partes en el orden dado y el separador entre ellas (ninguno si nulo).
void AgregaPartes(QString& Destino, const QDate& Fecha, QChar Separador, bool AnoPrimero) {
    int Ano = 0, Mes = 0, Dia = 0;
    Fecha.getDate(&Ano, &Mes, &Dia);
    const int Partes[3] = {AnoPrimero ? Ano : Dia, Mes, AnoPrimero ? Dia : Ano};
    const int Minimos[3] = {AnoPrimero ? 4 : 2, 2, AnoPrimero ? 2 : 4};
    char16_t Texto[32];
    char16_t* Inicio = Texto + 32;
    for (int I = 2; I >= 0; --I) {
        Inicio = EscribeCifras(Inicio, static_cast<quint64>(Partes[I]), Minimos[I]);
        if (I > 0 && !Separador.isNull())
            *--Inicio = Separador.unicode();
    }
    Destino.append(reinterpret_cast<const QChar*>(Inicio), Texto + 32 - Inicio);
}

} // namespace

// Lo mismo que cambiar los controles por blancos y recortar, sin copia intermedia.
void AgregaLimpio(QString& Destino, QStringView Texto) {
    qsizetype Inicio = 0;
    qsizetype Fin = Texto.size();
    while (Inicio < Fin && SeQuitaDeLosLados(Texto[Inicio]))
        ++Inicio;
    while (Fin > Inicio && SeQuitaDeLosLados(Texto[Fin - 1]))
        --Fin;
    const QStringView Limpio = Texto.mid(Inicio, Fin - Inicio);
    qsizetype Control = 0;
    while (Control < Limpio.size() && !EsControl(Limpio[Control].unicode()))
        ++Control;
    const qsizetype Desde = Destino.size();
    Destino += Limpio;
    if (Control == Limpio.size())
        return;
    QChar* Agregado = Destino.data() + Desde;
    for (qsizetype I = Control; I < Limpio.size(); ++I) {
        if (EsControl(Agregado[I].unicode()))
            Agregado[I] = QLatin1Char(' ');
    }
}

QString TextoLimpio(QStringView Texto) {
    QString Limpio;
    AgregaLimpio(Limpio, Texto);
    return Limpio;
}

void AgregaConceptos(QString& Destino, const QStringList& Conceptos, qsizetype Desde) {
    bool Primero = true;
    for (qsizetype I = Desde; I < Conceptos.size(); ++I) {
        const QString& Concepto = Conceptos[I];
        const qsizetype Antes = Destino.size();
        if (!Primero)
            Destino += QLatin1String(" | ");
        const qsizetype Desde = Destino.size();
        AgregaLimpio(Destino, Concepto);
        if (Destino.size() == Desde)
            Destino.truncate(Antes); // vacío una vez limpio
        else
            Primero = false;
    }
}

QString UneConceptos(const QStringList& Conceptos) {
    QString Unidos;
    AgregaConceptos(Unidos, Conceptos);
    return Unidos;
}

void AgregaCentimos(QString& Destino, qint64 Centimos, QChar Separador) {
    const quint64 Absoluto =
        Centimos < 0 ? 0 - static_cast<quint64>(Centimos) : static_cast<quint64>(Centimos);
    char16_t Texto[32];
    char16_t* Inicio = EscribeCifras(Texto + 32, Absoluto % 100, 2);
    *--Inicio = Separador.unicode();
    Inicio = EscribeCifras(Inicio, Absoluto / 100, 1);
    if (Centimos < 0)
        *--Inicio = u'-';
    Destino.append(reinterpret_cast<const QChar*>(Inicio), Texto + 32 - Inicio);
}

QString TextoCentimos(qint64 Centimos, QChar Separador) {
    QString Texto;
    AgregaCentimos(Texto, Centimos, Separador);
    return Texto;
}

void AgregaEntero(QString& Destino, qint64 Valor) {
    if (Valor < 0)
        Destino += QLatin1Char('-');
    AgregaCifras(Destino, Valor < 0 ? 0 - static_cast<quint64>(Valor) : static_cast<quint64>(Valor),
                 1);
}

void AgregaFechaDiaMesAno(QString& Destino, const TFecha& Fecha) {
    if (!Fecha.Valor.isValid())
        return AgregaLimpio(Destino, Fecha.Original);
    AgregaPartes(Destino, Fecha.Valor, QLatin1Char('/'), false);
}

QString FechaDiaMesAno(const TFecha& Fecha) {
    QString Texto;
    AgregaFechaDiaMesAno(Texto, Fecha);
    return Texto;
}

void AgregaFechaIso(QString& Destino, const QDate& Fecha) {
    AgregaPartes(Destino, Fecha, QLatin1Char('-'), true);
}

void AgregaFechaSeguida(QString& Destino, const QDate& Fecha) {
    AgregaPartes(Destino, Fecha, QChar(), true);
}

qint64 SaldoFinalCuenta(const TCuentaLeida& Cuenta) {
    if (Cuenta.Totales)
        return Cuenta.Totales->SaldoFinal;
    return Cuenta.Cabecera.SaldoInicial.value_or(0) - Cuenta.Sumas.TotalDebe +
           Cuenta.Sumas.TotalHaber;
}
