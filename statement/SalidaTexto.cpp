#include "SalidaTexto.h"

#include "Codificacion.h"

#include <QFileDevice>
#if defined(__linux__)
#include <fcntl.h>
#endif

namespace {

constexpr qsizetype TamanoVolcado = 256 * 1024;
constexpr qint64 TamanoGuardado = 8 * 1024 * 1024;

} // namespace

TSalidaTexto::TSalidaTexto(QIODevice& Destino, TJuego Juego) : FDestino(Destino), FJuego(Juego) {}

TSalidaTexto::~TSalidaTexto() {
    Vuelca();
    if (!FHilo.joinable())
        return;
    {
        std::lock_guard Cerrojo(FCerrojo);
        FAcabar = true;
    }
    FCambio.notify_all();
    FHilo.join();
}

void TSalidaTexto::EscribeBytes(QByteArrayView Bytes) {
    Vuelca();
    if (FDestino.write(Bytes.data(), Bytes.size()) != Bytes.size())
        FFallo = true;
}

void TSalidaTexto::VuelcaSiLleno() {
    if (FTexto.Tamano() >= TamanoVolcado)
        Entrega();
}

// El hilo está parado cuando no hay entrega: lo que queda se escribe desde aquí.
void TSalidaTexto::Vuelca() {
    EsperaEscritor();
    Escribe(FTexto);
    FTexto.Vacia(); // conserva la memoria
}

void TSalidaTexto::Entrega() {
    if (!FHilo.joinable())
        FHilo = std::thread(&TSalidaTexto::Escritor, this);
    {
        std::unique_lock Cerrojo(FCerrojo);
        FCambio.wait(Cerrojo, [this] { return !FHayEntrega; });
        std::swap(FTexto, FEntregado);
        FHayEntrega = true;
    }
    FCambio.notify_all();
}

void TSalidaTexto::EsperaEscritor() {
    std::unique_lock Cerrojo(FCerrojo);
    FCambio.wait(Cerrojo, [this] { return !FHayEntrega; });
}

void TSalidaTexto::Escritor() {
    std::unique_lock Cerrojo(FCerrojo);
    for (;;) {
        FCambio.wait(Cerrojo, [this] { return FHayEntrega || FAcabar; });
        if (!FHayEntrega)
            return;
        Cerrojo.unlock();
        Escribe(FEntregado);
        FEntregado.Vacia();
        AdelantaGuardado();
        Cerrojo.lock();
        FHayEntrega = false;
        FCambio.notify_all();
    }
}

void TSalidaTexto::Escribe(const TBufferTexto& Texto) {
    if (Texto.Vacio())
        return;
    Codifica(Texto);
    if (FDestino.write(FBytes.data(), static_cast<qint64>(FBytes.size())) !=
        static_cast<qint64>(FBytes.size()))
        FFallo = true;
}

void TSalidaTexto::Codifica(const TBufferTexto& Texto) {
    FBytes.clear();
    if (FJuego == TJuego::Utf8) {
        AnadeUtf8(Texto.Vista(), FBytes);
        return;
    }
    const size_t Tamano = static_cast<size_t>(Texto.Tamano());
    FBytes.resize(Tamano);
    const char16_t* Origen = Texto.Vista().utf16();
    size_t N = 0;
    for (size_t I = 0; I < Tamano; ++I) {
        const char16_t C = Origen[I];
        // Un carácter fuera del plano básico (un emoji) son dos: sale un solo '?'.
        if (QChar::isHighSurrogate(C) && I + 1 < Tamano && QChar::isLowSurrogate(Origen[I + 1]))
            ++I;
        FBytes[N++] = C < 0x80 ? static_cast<char>(C) : ByteWindows1252(C);
    }
    FBytes.resize(N);
}

// Pide al sistema que vaya llevando al disco lo escrito en un fichero, sin esperarlo: así
// la confirmación del final (QSaveFile espera a que todo esté en el disco) no tiene que
// esperar cientos de megas de golpe. En una tubería o un terminal no hace nada.
void TSalidaTexto::AdelantaGuardado() {
#if defined(__linux__)
    auto* Fichero = qobject_cast<QFileDevice*>(&FDestino);
    if (!Fichero || Fichero->handle() < 0 || Fichero->pos() - FGuardadoHasta < TamanoGuardado)
        return;
    Fichero->flush();
    const qint64 Hasta = Fichero->pos();
    sync_file_range(Fichero->handle(), FGuardadoHasta, Hasta - FGuardadoHasta,
                    SYNC_FILE_RANGE_WRITE);
    FGuardadoHasta = Hasta;
#endif
}
