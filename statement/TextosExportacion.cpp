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

void AgregaCifras(TBufferTexto& Destino, quint64 Valor, int Minimo) {
    char16_t Cifras[24];
    const char16_t* Inicio = EscribeCifras(Cifras + 24, Valor, Minimo);
    Destino.Agrega(Inicio, Cifras + 24 - Inicio);
}

// La fecha con sus partes en el orden dado y el separador entre ellas (ninguno si nulo).
void AgregaPartes(TBufferTexto& Destino, const QDate& Fecha, char16_t Separador, bool AnoPrimero) {
    int Ano = 0, Mes = 0, Dia = 0;
    Fecha.getDate(&Ano, &Mes, &Dia);
    const int Partes[3] = {AnoPrimero ? Ano : Dia, Mes, AnoPrimero ? Dia : Ano};
    const int Minimos[3] = {AnoPrimero ? 4 : 2, 2, AnoPrimero ? 2 : 4};
    char16_t Texto[32];
    char16_t* Inicio = Texto + 32;
    for (int I = 2; I >= 0; --I) {
        Inicio = EscribeCifras(Inicio, static_cast<quint64>(Partes[I]), Minimos[I]);
        if (I > 0 && Separador != 0)
            *--Inicio = Separador;
    }
    Destino.Agrega(Inicio, Texto + 32 - Inicio);
}

} // namespace

// Lo mismo que cambiar los controles por blancos y recortar, sin copia intermedia.
void AgregaLimpio(TBufferTexto& Destino, QStringView Texto) {
    qsizetype Inicio = 0;
    qsizetype Fin = Texto.size();
    while (Inicio < Fin && SeQuitaDeLosLados(Texto[Inicio]))
        ++Inicio;
    while (Fin > Inicio && SeQuitaDeLosLados(Texto[Fin - 1]))
        --Fin;
    const qsizetype Desde = Destino.Tamano();
    Destino += Texto.mid(Inicio, Fin - Inicio);
    char16_t* Agregado = Destino.Datos() + Desde;
    for (qsizetype I = 0; I < Fin - Inicio; ++I) {
        if (EsControl(Agregado[I]))
            Agregado[I] = u' ';
    }
}

QString TextoLimpio(QStringView Texto) {
    TBufferTexto Limpio;
    AgregaLimpio(Limpio, Texto);
    return Limpio.ComoQString();
}

void AgregaConceptos(TBufferTexto& Destino, const QStringList& Conceptos, qsizetype Desde) {
    bool Primero = true;
    for (qsizetype I = Desde; I < Conceptos.size(); ++I) {
        const QString& Concepto = Conceptos[I];
        const qsizetype Antes = Destino.Tamano();
        if (!Primero)
            Destino += " | ";
        const qsizetype Desde = Destino.Tamano();
        AgregaLimpio(Destino, Concepto);
        if (Destino.Tamano() == Desde)
            Destino.Corta(Antes); // vacío una vez limpio
        else
            Primero = false;
    }
}

QString UneConceptos(const QStringList& Conceptos) {
    TBufferTexto Unidos;
    AgregaConceptos(Unidos, Conceptos);
    return Unidos.ComoQString();
}

void AgregaCentimos(TBufferTexto& Destino, qint64 Centimos, char16_t Separador) {
    const quint64 Absoluto =
        Centimos < 0 ? 0 - static_cast<quint64>(Centimos) : static_cast<quint64>(Centimos);
    char16_t Texto[32];
    char16_t* Inicio = EscribeCifras(Texto + 32, Absoluto % 100, 2);
    *--Inicio = Separador;
    Inicio = EscribeCifras(Inicio, Absoluto / 100, 1);
    if (Centimos < 0)
        *--Inicio = u'-';
    Destino.Agrega(Inicio, Texto + 32 - Inicio);
}

QString TextoCentimos(qint64 Centimos, char16_t Separador) {
    TBufferTexto Texto;
    AgregaCentimos(Texto, Centimos, Separador);
    return Texto.ComoQString();
}

void AgregaEntero(TBufferTexto& Destino, qint64 Valor) {
    if (Valor < 0)
        Destino += u'-';
    AgregaCifras(Destino, Valor < 0 ? 0 - static_cast<quint64>(Valor) : static_cast<quint64>(Valor),
                 1);
}

void AgregaFechaDiaMesAno(TBufferTexto& Destino, const TFecha& Fecha) {
    if (!Fecha.Valor.isValid())
        return AgregaLimpio(Destino, Fecha.Original);
    AgregaPartes(Destino, Fecha.Valor, u'/', false);
}

QString FechaDiaMesAno(const TFecha& Fecha) {
    TBufferTexto Texto;
    AgregaFechaDiaMesAno(Texto, Fecha);
    return Texto.ComoQString();
}

void AgregaFechaIso(TBufferTexto& Destino, const QDate& Fecha) {
    AgregaPartes(Destino, Fecha, u'-', true);
}

void AgregaFechaSeguida(TBufferTexto& Destino, const QDate& Fecha) {
    AgregaPartes(Destino, Fecha, 0, true);
}

qint64 SaldoFinalCuenta(const TCuentaLeida& Cuenta) {
    if (Cuenta.Totales)
        return Cuenta.Totales->SaldoFinal;
    return Cuenta.Cabecera.SaldoInicial.value_or(0) - Cuenta.Sumas.TotalDebe +
           Cuenta.Sumas.TotalHaber;
}
