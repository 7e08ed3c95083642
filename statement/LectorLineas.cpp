/*
 * Splits a file on disk or a block in memory into lines and turns each into text, deciding the
 * encoding line by line. Opening resets the counters and, in automatic mode, deduces a single-byte
 * set from the first bytes. Reading a line then leaves its bytes, length and encoding in fields,
 * which decoding uses only if the caller asks for text. Those bytes may point straight into the
 * read buffer, so they must be used before the next read or close.
 */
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

bool EsAscii(const char* Datos, qsizetype Longitud) {
    return LongitudAscii(Datos, Longitud) == Longitud;
}

// Bytes del principio del fichero con los que se deduce su juego de un byte.
constexpr qsizetype BytesParaDeducir = 4 * 1024 * 1024;

// Longitud sin la secuencia UTF-8 que quedó a medias al recortar la línea.
qsizetype SinSecuenciaCortada(const char* Datos, qsizetype Longitud) {
    // Steps back over the trailing continuation bytes to find the lead byte. With a line cut after
    // E2 82, one continuation byte is found, E2 needs two, and the result drops both bytes.
    qsizetype Inicio = Longitud;
    while (Inicio > 0 && Longitud - Inicio < 4 &&
           (static_cast<unsigned char>(Datos[Inicio - 1]) & 0xC0) == 0x80)
        --Inicio;
    if (Inicio == 0)
        return Longitud;
    const unsigned char Guia = static_cast<unsigned char>(Datos[Inicio - 1]);
    // An ASCII byte or an invalid lead gives -1, which is never more than the bytes found, so the
    // length stays as it was.
    const int Necesarios = (Guia & 0xE0) == 0xC0   ? 1
                           : (Guia & 0xF0) == 0xE0 ? 2
                           : (Guia & 0xF8) == 0xF0 ? 3
                                                   : -1;
    if (Necesarios > Longitud - Inicio)
        return Inicio - 1;
    return Longitud;
}

// Los primeros bytes del fichero, sin mover su posición de lectura.
QByteArray LeePrincipio(int Descriptor) {
    QByteArray Bytes(BytesParaDeducir, Qt::Uninitialized);
    qsizetype Leidos = 0;
    while (Leidos < Bytes.size()) {
        const ssize_t N = ::pread(Descriptor, Bytes.data() + Leidos,
                                  static_cast<size_t>(Bytes.size() - Leidos), Leidos);
        // A signal only interrupts the call, so it is retried. Any other failure ends the loop
        // like the end of the file does, and the deduction works with what was obtained.
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0)
            break;
        Leidos += N;
    }
    Bytes.truncate(Leidos);
    return Bytes;
}

} // namespace

QString TLectorLineas::DecodificaLinea(const char* Datos, qsizetype Longitud,
                                       TCodificacion Codificacion, TCodificacion UnByte) {
    QString Texto;
    DecodificaEn(Datos, Longitud, EsAscii(Datos, Longitud), Codificacion, UnByte, Texto);
    return Texto;
}

void TLectorLineas::DecodificaEn(const char* Datos, qsizetype Longitud, bool Ascii,
                                 TCodificacion Codificacion, TCodificacion UnByte, QString& Linea) {
    if (Ascii) {
        // Un byte, un carácter: solo se decodifican los que se guardan.
        const qsizetype N = std::min<qsizetype>(Longitud, LongitudMaxima);
        Linea.resize(N);
        EnsanchaAscii(Datos, N, reinterpret_cast<char16_t*>(Linea.data()));
        return;
    }
    // An explicit encoding is obeyed without looking at the bytes; validity is tested only in
    // automatic mode.
    const bool Utf8 = Codificacion == TCodificacion::Utf8 ||
                      (Codificacion == TCodificacion::Automatica && EsUtf8Valido(Datos, Longitud));
    if (Utf8) {
        // fromUtf8 se come una marca inicial en cualquier línea; solo la primera la quita.
        Linea = QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom)(
            QByteArrayView(Datos, Longitud));
        if (Linea.size() > LongitudMaxima)
            Linea.truncate(LongitudMaxima);
        return;
    }
    const qsizetype N = std::min<qsizetype>(Longitud, LongitudMaxima);
    Linea.resize(N);
    DecodificaUnByteEn(Datos, N, Codificacion == TCodificacion::Automatica ? UnByte : Codificacion,
                       Linea.data());
}

// On failure the reader stays closed, whatever it had open before, and the next read simply finds
// no line.
bool TLectorLineas::Abre(const QString& NombreFichero) {
    Cierra();
    // Sin bloqueo: una FIFO o un dispositivo no deben detener a nadie al abrirse.
    const int Descriptor =
        ::open(QFile::encodeName(NombreFichero).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (Descriptor < 0)
        return false;
    struct stat Datos {};
    // The check is made on the descriptor already open, not on the name, so it describes the very
    // file that will be read.
    if (::fstat(Descriptor, &Datos) != 0 || !S_ISREG(Datos.st_mode)) {
        ::close(Descriptor);
        return false;
    }
    ::fcntl(Descriptor, F_SETFL, ::fcntl(Descriptor, F_GETFL) & ~O_NONBLOCK);
    FDescriptor = Descriptor;
    if (!FBuffer)
        FBuffer.reset(new char[TamanoBuffer]);
    FDatos = FBuffer.get();
    // Must precede the deduction, because it sets FUnByte back to its default.
    Reinicia(Datos.st_size);
    if (FCodificacion == TCodificacion::Automatica)
        FUnByte = DeduceCodificacion(LeePrincipio(Descriptor));
    return true;
}

void TLectorLineas::AbreBytes(const QByteArray& Bytes) {
    Cierra();
    // Sharing the array keeps its bytes alive while FDatos points into them.
    FMemoria = Bytes;
    FEnMemoria = true;
    FDatos = FMemoria.constData();
    Reinicia(FMemoria.size());
    if (FCodificacion == TCodificacion::Automatica)
        FUnByte = DeduceCodificacion(
            QByteArrayView(FMemoria).first(std::min<qsizetype>(FMemoria.size(), BytesParaDeducir)));
}

void TLectorLineas::Reinicia(qint64 Tamano) {
    FInicio = FFin = 0;
    FNumeroLinea = 0;
    FTamanoAlAbrir = Tamano;
    FBytesLeidos = 0;
    // Relaxed order is enough for standalone progress figures: no other data is published through
    // them.
    FProgreso->Tamano.store(Tamano, std::memory_order_relaxed);
    FProgreso->BytesLeidos.store(0, std::memory_order_relaxed);
    FFinFichero = false;
    FPrimeraLinea = true;
    FHuboUtf8 = FHuboUnByte = false;
    FUnByte =
        FCodificacion == TCodificacion::Cp850 ? TCodificacion::Cp850 : TCodificacion::Windows1252;
}

// Can be called repeatedly. The line number and the encodings seen are kept, so CodificacionLeida
// still answers after the end; the buffer is kept for the next opening.
void TLectorLineas::Cierra() {
    if (FDescriptor >= 0)
        ::close(FDescriptor);
    FDescriptor = -1;
    FEnMemoria = false;
    FMemoria.clear();
    // Nada queda por leer de lo que ya no está.
    FDatos = nullptr;
    FBytesLinea = nullptr;
    FLongitudLinea = 0;
    FInicio = FFin = 0;
    FFinFichero = true;
}

TCodificacion TLectorLineas::CodificacionLeida() const {
    if (FCodificacion != TCodificacion::Automatica)
        return FCodificacion;
    // UTF-8 is reported only if every line with non-ASCII bytes was UTF-8. A mixed file, or one
    // that is pure ASCII, reports the single-byte set.
    return FHuboUtf8 && !FHuboUnByte ? TCodificacion::Utf8 : FUnByte;
}

TLectorLineas::~TLectorLineas() {
    Cierra();
}

bool TLectorLineas::RellenaBuffer() {
    if (FEnMemoria && !FFinFichero) {
        // La memoria entera es un solo bloque.
        FInicio = 0;
        // A 500-byte block gives FFin = 500 on the first call; on the second, FBytesLeidos is
        // already 500, so FFin becomes 0 and the end is marked. An empty block ends on the first
        // call.
        FFin = FBytesLeidos == 0 ? FMemoria.size() : 0;
        FBytesLeidos = FMemoria.size();
        FProgreso->BytesLeidos.store(FBytesLeidos, std::memory_order_relaxed);
        FFinFichero = FFin == 0;
        return FFin > 0;
    }
    if (FFinFichero || FDescriptor < 0)
        return false;
    ssize_t Leidos;
    do {
        Leidos = ::read(FDescriptor, FBuffer.get(), TamanoBuffer);
    } while (Leidos < 0 && errno == EINTR);
    if (Leidos < 0)
        throw EEntradaSalida(QStringLiteral("Error de lectura del fichero: %1")
                                 .arg(QString::fromLocal8Bit(std::strerror(errno))));
    // Reaching the end after 600 bytes of a file that measured 1000 when opened is an error, not a
    // normal end. A file that has grown is read on until nothing more arrives.
    if (Leidos == 0 && FBytesLeidos < FTamanoAlAbrir)
        throw EEntradaSalida(QStringLiteral(
            "El fichero se ha acortado mientras se leía: faltan sus últimas líneas."));
    FBytesLeidos += Leidos;
    FProgreso->BytesLeidos.store(FBytesLeidos, std::memory_order_relaxed);
    FInicio = 0;
    FFin = Leidos;
    if (Leidos == 0)
        FFinFichero = true;
    return Leidos > 0;
}

void TLectorLineas::GuardaBytes(const char* Datos, qsizetype Longitud) {
    // What doesn't fit is dropped, but the caller still advances past it, so a huge line uses
    // bounded memory and counts as one line.
    const qsizetype Caben = std::min(Longitud, BytesMaximos - FLinea.size());
    if (Caben > 0)
        FLinea.append(Datos, Caben);
    if (Caben < Longitud)
        FTruncada = true;
}

// La línea entera está en el buffer, sin Ctrl-Z: se lee sin copiarla.
bool TLectorLineas::LineaEnBuffer(const char*& Datos, qsizetype& Longitud) {
    const char* Inicio = FDatos + FInicio;
    const qsizetype Quedan = FFin - FInicio;
    const char* Salto = static_cast<const char*>(std::memchr(Inicio, '\n', Quedan));
    // Returning here leaves FInicio untouched, so BytesDeLinea can process the same bytes again by
    // the slower path.
    if (!Salto || std::memchr(Inicio, CtrlZ, Salto - Inicio))
        return false;
    Datos = Inicio;
    Longitud = Salto - Inicio;
    FTruncada = Longitud > BytesMaximos;
    if (FTruncada)
        Longitud = BytesMaximos;
    // Advances by the real length, not the trimmed one; otherwise the rest of a long line would be
    // read as another line.
    FInicio += Salto - Inicio + 1;
    return true;
}

// Los bytes de la siguiente línea, sin el salto; como mucho BytesMaximos.
bool TLectorLineas::BytesDeLinea(const char*& Datos, qsizetype& Longitud) {
    FTruncada = false;
    if (FInicio < FFin && LineaEnBuffer(Datos, Longitud))
        return true;
    FLinea.clear();
    bool HayLinea = false;
    for (;;) {
        // If the data ends without a line break, HayLinea is already true and what was gathered is
        // delivered as the last line.
        if (FInicio == FFin && !RellenaBuffer())
            break;
        const char* Trozo = FDatos + FInicio;
        const qsizetype Quedan = FFin - FInicio;
        const char* Salto = static_cast<const char*>(std::memchr(Trozo, '\n', Quedan));
        const qsizetype N = Salto ? Salto - Trozo : Quedan;
        if (const char* Fin = static_cast<const char*>(std::memchr(Trozo, CtrlZ, N))) {
            // Ctrl-Z: lo anterior es la última línea y el fichero acaba aquí.
            GuardaBytes(Trozo, Fin - Trozo);
            // Ctrl-Z just after a line break adds no empty line, while "AB" followed by Ctrl-Z
            // gives "AB".
            HayLinea = HayLinea || Fin > Trozo;
            FFinFichero = true;
            FInicio = FFin;
            break;
        }
        GuardaBytes(Trozo, N);
        // Set even when N is 0, since an empty line counts and keeps the numbering right.
        HayLinea = true;
        if (Salto) {
            FInicio += N + 1;
            break;
        }
        FInicio = FFin;
    }
    Datos = FLinea.constData();
    Longitud = FLinea.size();
    return HayLinea;
}

bool TLectorLineas::LeeLinea(QString& Linea) {
    if (!LeeBytesLinea())
        return false;
    Decodifica(Linea);
    return true;
}

bool TLectorLineas::LeeBytesLinea() {
    const char* Datos = nullptr;
    qsizetype Longitud = 0;
    if (!BytesDeLinea(Datos, Longitud))
        return false;
    // Increased only once the line has been obtained: if reading throws, the number is still that
    // of the previous line.
    ++FNumeroLinea;
    // In a truncated line the last byte kept is not the real end, so a carriage return there is
    // not part of the line break.
    if (!FTruncada && Longitud > 0 && Datos[Longitud - 1] == '\r')
        --Longitud;
    // Removed before the ASCII test, so a mark followed by plain ASCII does not count as a UTF-8
    // line.
    if (FPrimeraLinea && QByteArrayView(Datos, Longitud).startsWith("\xEF\xBB\xBF"))
        Datos += 3, Longitud -= 3;
    FPrimeraLinea = false;
    // Without this trim, a character cut in half would make a valid UTF-8 line fail the check
    // below and be read as single-byte.
    if (FTruncada)
        Longitud = SinSecuenciaCortada(Datos, Longitud);
    FBytesLinea = Datos;
    FLongitudLinea = Longitud;
    FLineaAscii = EsAscii(Datos, Longitud);
    FJuegoLinea = FCodificacion == TCodificacion::Automatica ? FUnByte : FCodificacion;
    if (!FLineaAscii) {
        // Se decide una sola vez por línea: la decodificación ya no lo vuelve a mirar.
        const bool Utf8 =
            FCodificacion == TCodificacion::Utf8 ||
            (FCodificacion == TCodificacion::Automatica && EsUtf8Valido(Datos, Longitud));
        (Utf8 ? FHuboUtf8 : FHuboUnByte) = true;
        if (Utf8)
            FJuegoLinea = TCodificacion::Utf8;
    }
    return true;
}

// Needs a successful LeeBytesLinea first. It changes no reader state, so it can be skipped or
// repeated for the same line.
void TLectorLineas::Decodifica(QString& Linea) const {
    DecodificaEn(FBytesLinea, FLongitudLinea, FLineaAscii, FJuegoLinea, FUnByte, Linea);
}
