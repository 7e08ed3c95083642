#include "Conversiones.h"

#include "Errores.h"

#include <QLocale>
#include <QtEndian>

#include <bit>
#include <cstring>
#include <ctime>

TConfiguracionRegional ConfiguracionRegional;

namespace {

// Primer carácter que no es letra del formato de fecha: su separador.
QChar SeparadorDeFormato(const QString& Formato) {
    for (QChar C : Formato) {
        if (!C.isLetter())
            return C;
    }
    return QLatin1Char('/');
}

// Lee cifras decimales; falso si hay otra cosa o ninguna cifra.
bool LeeCifras(QStringView Texto, qint64& Valor) {
    Valor = 0;
    for (QChar C : Texto) {
        const char16_t U = C.unicode();
        if (U < u'0' || U > u'9')
            return false;
        Valor = Valor * 10 + (U - u'0');
    }
    return true;
}

constexpr qsizetype LongitudImporte = 14;

[[noreturn]] void LanzaConversion(QStringView Texto) {
    throw EConversion(QStringLiteral("'%1' no es un valor numérico válido").arg(Texto.toString()));
}

// Escribe las cifras de Valor agrupadas de tres en tres hacia atrás desde Fin.
QChar* EscribeAgrupado(quint64 Valor, QChar* Fin) {
    int Cifras = 0;
    do {
        if (Cifras > 0 && Cifras % 3 == 0 && !ConfiguracionRegional.SeparadorMiles.isNull())
            *--Fin = ConfiguracionRegional.SeparadorMiles;
        *--Fin = QLatin1Char(static_cast<char>('0' + Valor % 10));
        Valor /= 10;
        ++Cifras;
    } while (Valor != 0);
    return Fin;
}

QString AgrupaMiles(quint64 Valor) {
    QChar Buffer[32];
    QChar* Fin = Buffer + 32;
    const QChar* Inicio = EscribeAgrupado(Valor, Fin);
    return QString(Inicio, Fin - Inicio);
}

} // namespace

void LeeConfiguracionRegional() {
    const QLocale Local = QLocale::system();
    TConfiguracionRegional Config;
    Config.SeparadorDecimal = Local.decimalPoint().at(0);
    Config.SeparadorMiles = Local.groupSeparator().at(0);
    if (Config.SeparadorMiles == Config.SeparadorDecimal)
        Config.SeparadorMiles = QChar();
    Config.FormatoFechaCorta = Local.dateFormat(QLocale::ShortFormat);
    Config.SeparadorFecha = SeparadorDeFormato(Config.FormatoFechaCorta);
    ConfiguracionRegional = Config;
}

QStringView CampoPorCaracteres(QStringView Linea, Registro::TCampo C) {
    // La unidad tras N caracteres desde Desde; un suplente suelto cuenta como uno.
    const auto Salta = [Linea](qsizetype Desde, qsizetype N) {
        for (; N > 0 && Desde < Linea.size(); --N) {
            const bool Par = Linea[Desde].isHighSurrogate() && Desde + 1 < Linea.size() &&
                             Linea[Desde + 1].isLowSurrogate();
            Desde += Par ? 2 : 1;
        }
        return Desde;
    };
    const qsizetype Inicio = Salta(0, C.Posicion - 1);
    return Linea.sliced(Inicio, Salta(Inicio, C.Longitud) - Inicio);
}

bool ObtenTipoRegistro(QStringView Str, int& Tipo) {
    QStringView Texto = Campo(Str, Registro::Tipo);
    bool Negativo = false;
    if (!Texto.isEmpty() && (Texto[0] == u'-' || Texto[0] == u'+')) {
        Negativo = Texto[0] == u'-';
        Texto = Texto.mid(1);
    }
    qint64 Valor = 0;
    if (Texto.isEmpty() || !LeeCifras(Texto, Valor))
        return false;
    Tipo = static_cast<int>(Negativo ? -Valor : Valor);
    return true;
}

QString FormateaCentimos(qint64 Centimos, bool ConDecimales) {
    TBufferImporte Buffer;
    return EscribeCentimos(Centimos, ConDecimales, Buffer).toString();
}

QStringView EscribeCentimos(qint64 Centimos, bool ConDecimales, TBufferImporte& Buffer) {
    const bool Negativo = Centimos < 0;
    const quint64 Absoluto = Negativo ? 0 - static_cast<quint64>(Centimos) : Centimos;
    quint64 Enteros = Absoluto / 100;
    const quint64 Decimales = Absoluto % 100;
    if (!ConDecimales && Decimales >= 50)
        ++Enteros; // redondeo a la unidad, la mitad hacia fuera
    QChar* Fin = Buffer.data() + Buffer.size();
    QChar* Inicio = Fin;
    if (ConDecimales) {
        *--Inicio = QLatin1Char(static_cast<char>('0' + Decimales % 10));
        *--Inicio = QLatin1Char(static_cast<char>('0' + Decimales / 10));
        *--Inicio = ConfiguracionRegional.SeparadorDecimal;
    }
    Inicio = EscribeAgrupado(Enteros, Inicio);
    // Un cero deudor se muestra 0,00, nunca -0,00.
    if (Negativo && (Enteros != 0 || (ConDecimales && Decimales != 0)))
        *--Inicio = QLatin1Char('-');
    return QStringView(Inicio, Fin);
}

bool IntentaLeerImporte(QStringView Importe, qint64& Centimos) {
    return Importe.size() == LongitudImporte && LeeCifras(Importe, Centimos);
}

namespace {

// Ocho cifras ASCII seguidas, leídas de una vez; falso si alguno de los bytes no lo es.
bool LeeOchoCifras(const char* Bytes, quint64& Valor) {
    quint64 Palabra;
    std::memcpy(&Palabra, Bytes, sizeof Palabra);
    if constexpr (std::endian::native != std::endian::little)
        Palabra = qbswap(Palabra); // la primera cifra, en el byte bajo
    constexpr quint64 Ceros = 0x3030303030303030;
    constexpr quint64 Altos = 0xF0F0F0F0F0F0F0F0;
    // Cada byte, 0x30 a 0x3F; y su cifra, de 0 a 9: sumarle 6 no pasa de 0x0F.
    if ((Palabra & Altos) != Ceros)
        return false;
    const quint64 Cifras = Palabra - Ceros;
    if (((Cifras + 0x0606060606060606) & Altos) != 0)
        return false;
    quint64 X = Cifras;
    X = (X * 10 + (X >> 8)) & 0x00FF00FF00FF00FF;
    X = (X * 100 + (X >> 16)) & 0x0000FFFF0000FFFF;
    X = (X * 10000 + (X >> 32)) & 0xFFFFFFFF;
    Valor = X;
    return true;
}

} // namespace

// Las catorce cifras como dos tramos de ocho que se solapan en dos.
bool IntentaLeerImporte(QByteArrayView Importe, qint64& Centimos) {
    static_assert(LongitudImporte == 14);
    quint64 Alto = 0;
    quint64 Bajo = 0;
    if (Importe.size() != LongitudImporte || !LeeOchoCifras(Importe.data(), Alto) ||
        !LeeOchoCifras(Importe.data() + 6, Bajo))
        return false;
    Centimos = static_cast<qint64>(Alto * 1'000'000 + Bajo % 1'000'000);
    return true;
}

bool IntentaLeerNumero(QStringView Numero, qint64& Valor) {
    return !Numero.isEmpty() && Numero.size() <= 15 && LeeCifras(Numero, Valor);
}

qint64 LeeImporte(QStringView Importe) {
    // Un importe cortado (línea o fichero truncados) no es un número: daría otra cantidad.
    if (Importe.size() != LongitudImporte)
        throw EConversion(QStringLiteral("'%1' no es un importe completo de %2 cifras")
                              .arg(Importe.toString(), QString::number(LongitudImporte)));
    qint64 Centimos = 0;
    if (!LeeCifras(Importe, Centimos))
        LanzaConversion(Importe);
    return Centimos;
}

QString PasaImporte(QStringView Importe, bool ConNegativo, bool ConDecimales) {
    const qint64 Centimos = LeeImporte(Importe);
    return FormateaCentimos(ConNegativo ? -Centimos : Centimos, ConDecimales);
}

qint64 LeeNumero(QStringView Numero) {
    qint64 Valor = 0;
    if (Numero.isEmpty() || Numero.size() > 15 || !LeeCifras(Numero, Valor))
        LanzaConversion(Numero);
    return Valor;
}

QString PasaNumero(QStringView Numero) {
    return AgrupaMiles(static_cast<quint64>(LeeNumero(Numero)));
}

int AnoDeDosCifras(int DosCifras, int AnoActual) {
    const int Desde = AnoActual - 50;
    int Ano = Desde - Desde % 100 + DosCifras;
    if (Ano < Desde)
        Ano += 100;
    return Ano;
}

int AnoActual() {
    // Por hilo, sin cerrojos; la hora de la pregunta decide si sigue valiendo.
    thread_local std::time_t HoraPreguntada = -1;
    thread_local int Ano = 0;
    const std::time_t Hora = std::time(nullptr) / 3600;
    if (Hora != HoraPreguntada) {
        Ano = QDate::currentDate().year();
        HoraPreguntada = Hora;
    }
    return Ano;
}

QDate FechaDeAAMMDD(QStringView Fecha, int AnoActual) {
    qint64 Valor = 0;
    if (Fecha.size() != 6 || !LeeCifras(Fecha, Valor))
        return {};
    const int Ano = AnoDeDosCifras(static_cast<int>(Valor / 10000), AnoActual);
    return QDate(Ano, static_cast<int>(Valor / 100 % 100), static_cast<int>(Valor % 100));
}

QString PasaFecha6a8(QStringView Fecha) {
    TBufferFecha Buffer;
    return EscribeFecha6a8(Fecha, Buffer).toString();
}

QStringView EscribeFecha6a8(QStringView Fecha, TBufferFecha& Buffer) {
    // DDMMAA con las barras en las posiciones 3 y 6; si no llega, se añaden al final.
    const QChar* F = Fecha.data();
    const QChar Barra = QLatin1Char('/');
    if (Fecha.size() >= 6 && !TieneSuplentes(Fecha.first(6))) {
        const std::array<QChar, 8> Ocho = {F[4], F[5], Barra, F[2], F[3], Barra, F[0], F[1]};
        std::copy(Ocho.begin(), Ocho.end(), Buffer.begin());
        return QStringView(Buffer.data(), Ocho.size());
    }
    // Más corta, o con caracteres de dos unidades, que se mueven enteros: las partes que
    // haya (AA, MM, DD) seguidas, y las barras tras el segundo y el cuarto carácter o al
    // final.
    QStringView Caracteres[6];
    qsizetype Longitud = 0;
    for (qsizetype I = 0; I < Fecha.size() && Longitud < 6;) {
        const bool Par =
            F[I].isHighSurrogate() && I + 1 < Fecha.size() && F[I + 1].isLowSurrogate();
        Caracteres[Longitud++] = Fecha.sliced(I, Par ? 2 : 1);
        I += Par ? 2 : 1;
    }
    QStringView Cifras[6];
    qsizetype N = 0;
    for (qsizetype Parte = 4; Parte >= 0; Parte -= 2) {
        for (qsizetype I = Parte; I < std::min<qsizetype>(Parte + 2, Longitud); ++I)
            Cifras[N++] = Caracteres[I];
    }
    qsizetype Escritos = 0;
    for (qsizetype I = 0; I <= N; ++I) {
        for (qsizetype Tras : {std::min<qsizetype>(2, N), std::min<qsizetype>(4, N)}) {
            if (I == Tras)
                Buffer[static_cast<size_t>(Escritos++)] = Barra;
        }
        if (I < N) {
            std::copy(Cifras[I].begin(), Cifras[I].end(), Buffer.begin() + Escritos);
            Escritos += Cifras[I].size();
        }
    }
    return QStringView(Buffer.data(), Escritos);
}
