#include "LectorLineas.h"

#include "Errores.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype TamanoBuffer = 256 * 1024;
// Bytes que se guardan de una línea: los caracteres útiles en UTF-8 como mucho.
constexpr qsizetype BytesMaximos = TLectorLineas::LongitudMaxima * 4;
constexpr char CtrlZ = 26;

// Caracteres de Windows-1252 en 0x80-0x9F; los no asignados quedan como en Latin-1.
constexpr char16_t Windows1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool EsAscii(const char* Datos, qsizetype Longitud) {
    for (qsizetype I = 0; I < Longitud; ++I) {
        if (static_cast<unsigned char>(Datos[I]) >= 0x80)
            return false;
    }
    return true;
}

// Verdadero si los bytes son UTF-8 bien formado (sin formas largas ni suplentes).
bool EsUtf8Valido(const unsigned char* P, qsizetype Longitud) {
    qsizetype I = 0;
    while (I < Longitud) {
        const unsigned char C = P[I];
        int Siguen = 0;
        char32_t Minimo = 0;
        char32_t Codigo = 0;
        if (C < 0x80) {
            ++I;
            continue;
        } else if ((C & 0xE0) == 0xC0) {
            Siguen = 1, Minimo = 0x80, Codigo = C & 0x1F;
        } else if ((C & 0xF0) == 0xE0) {
            Siguen = 2, Minimo = 0x800, Codigo = C & 0x0F;
        } else if ((C & 0xF8) == 0xF0) {
            Siguen = 3, Minimo = 0x10000, Codigo = C & 0x07;
        } else {
            return false;
        }
        if (I + Siguen >= Longitud)
            return false;
        for (int K = 1; K <= Siguen; ++K) {
            if ((P[I + K] & 0xC0) != 0x80)
                return false;
            Codigo = (Codigo << 6) | (P[I + K] & 0x3F);
        }
        if (Codigo < Minimo || Codigo > 0x10FFFF || (Codigo >= 0xD800 && Codigo <= 0xDFFF))
            return false;
        I += Siguen + 1;
    }
    return true;
}

QString DecodificaWindows1252(const char* Datos, qsizetype Longitud) {
    QString Texto(Longitud, Qt::Uninitialized);
    QChar* Destino = Texto.data();
    for (qsizetype I = 0; I < Longitud; ++I) {
        const unsigned char C = static_cast<unsigned char>(Datos[I]);
        Destino[I] = (C >= 0x80 && C < 0xA0) ? QChar(Windows1252[C - 0x80]) : QChar(C);
    }
    return Texto;
}

// Longitud sin la secuencia UTF-8 que quedó a medias al recortar la línea.
qsizetype SinSecuenciaCortada(const char* Datos, qsizetype Longitud) {
    qsizetype Inicio = Longitud;
    while (Inicio > 0 && Longitud - Inicio < 4 &&
           (static_cast<unsigned char>(Datos[Inicio - 1]) & 0xC0) == 0x80)
        --Inicio;
    if (Inicio == 0)
        return Longitud;
    const unsigned char Guia = static_cast<unsigned char>(Datos[Inicio - 1]);
    const int Necesarios = (Guia & 0xE0) == 0xC0   ? 1
                           : (Guia & 0xF0) == 0xE0 ? 2
                           : (Guia & 0xF8) == 0xF0 ? 3
                                                   : -1;
    if (Necesarios > Longitud - Inicio)
        return Inicio - 1;
    return Longitud;
}

} // namespace

QString TLectorLineas::DecodificaLinea(const char* Datos, qsizetype Longitud) {
    QString Texto;
    if (EsAscii(Datos, Longitud))
        Texto = QString::fromLatin1(Datos, Longitud);
    else if (EsUtf8Valido(reinterpret_cast<const unsigned char*>(Datos), Longitud))
        // fromUtf8 se come una marca inicial en cualquier línea; solo la primera la quita.
        Texto = QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom)(
            QByteArrayView(Datos, Longitud));
    else
        Texto = DecodificaWindows1252(Datos, Longitud);
    if (Texto.size() > LongitudMaxima)
        Texto.truncate(LongitudMaxima);
    return Texto;
}

bool TLectorLineas::Abre(const QString& NombreFichero) {
    Cierra();
    // Sin bloqueo: una FIFO o un dispositivo no deben detener a nadie al abrirse.
    const int Descriptor =
        ::open(QFile::encodeName(NombreFichero).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (Descriptor < 0)
        return false;
    struct stat Datos {};
    if (::fstat(Descriptor, &Datos) != 0 || !S_ISREG(Datos.st_mode)) {
        ::close(Descriptor);
        return false;
    }
    ::fcntl(Descriptor, F_SETFL, ::fcntl(Descriptor, F_GETFL) & ~O_NONBLOCK);
    FDescriptor = Descriptor;
    FBuffer.resize(TamanoBuffer);
    FInicio = FFin = 0;
    FNumeroLinea = 0;
    FTamanoAlAbrir = Datos.st_size;
    FBytesLeidos = 0;
    FFinFichero = false;
    FPrimeraLinea = true;
    return true;
}

void TLectorLineas::Cierra() {
    if (FDescriptor >= 0)
        ::close(FDescriptor);
    FDescriptor = -1;
}

TLectorLineas::~TLectorLineas() {
    Cierra();
}

bool TLectorLineas::RellenaBuffer() {
    if (FFinFichero || FDescriptor < 0)
        return false;
    ssize_t Leidos;
    do {
        Leidos = ::read(FDescriptor, FBuffer.data(), FBuffer.size());
    } while (Leidos < 0 && errno == EINTR);
    if (Leidos < 0)
        throw EEntradaSalida(QStringLiteral("Error de lectura del fichero: %1")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno))));
    if (Leidos == 0 && FBytesLeidos < FTamanoAlAbrir)
        throw EEntradaSalida(QStringLiteral(
            "El fichero se ha acortado mientras se leía: faltan sus últimas líneas."));
    FBytesLeidos += Leidos;
    FInicio = 0;
    FFin = Leidos;
    if (Leidos == 0)
        FFinFichero = true;
    return Leidos > 0;
}

void TLectorLineas::GuardaBytes(const char* Datos, qsizetype Longitud) {
    const qsizetype Caben = std::min(Longitud, BytesMaximos - FLinea.size());
    if (Caben > 0)
        FLinea.append(Datos, Caben);
    if (Caben < Longitud)
        FTruncada = true;
}

bool TLectorLineas::LeeLinea(QString& Linea) {
    FLinea.clear();
    FTruncada = false;
    bool HayLinea = false;
    for (;;) {
        if (FInicio == FFin && !RellenaBuffer())
            break;
        const char* Datos = FBuffer.data() + FInicio;
        const qsizetype Quedan = FFin - FInicio;
        const char* Salto = static_cast<const char*>(std::memchr(Datos, '\n', Quedan));
        qsizetype Longitud = Salto ? Salto - Datos : Quedan;
        if (const char* Fin = static_cast<const char*>(std::memchr(Datos, CtrlZ, Longitud))) {
            // Ctrl-Z: lo anterior es la última línea y el fichero acaba aquí.
            GuardaBytes(Datos, Fin - Datos);
            HayLinea = HayLinea || Fin > Datos;
            FFinFichero = true;
            FInicio = FFin;
            break;
        }
        GuardaBytes(Datos, Longitud);
        HayLinea = true;
        if (Salto) {
            FInicio += Longitud + 1;
            break;
        }
        FInicio = FFin;
    }
    if (!HayLinea)
        return false;
    ++FNumeroLinea;
    if (!FTruncada && FLinea.endsWith('\r'))
        FLinea.chop(1);
    if (FPrimeraLinea && FLinea.startsWith("\xEF\xBB\xBF"))
        FLinea.remove(0, 3);
    FPrimeraLinea = false;
    const qsizetype Longitud =
        FTruncada ? SinSecuenciaCortada(FLinea.constData(), FLinea.size()) : FLinea.size();
    Linea = DecodificaLinea(FLinea.constData(), Longitud);
    return true;
}
