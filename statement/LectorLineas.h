#pragma once

#include "Codificacion.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <memory>

// Cuánto se lleva leído del fichero abierto; otro hilo puede mirarlo mientras se lee.
struct TProgresoLectura {
    std::atomic<qint64> BytesLeidos{0};
    std::atomic<qint64> Tamano{0}; // al abrirlo
};

// Lee un fichero de texto línea a línea como lo envían los bancos:
// bytes en la codificación pedida (en automática, UTF-8 si la línea lo es y si no
// Windows-1252 o CP850 según el fichero), fin de línea en LF con el CR anterior
// descartado, y el byte 26 (Ctrl-Z) como fin de fichero.
// Solo abre ficheros regulares y nunca se bloquea al abrirlos. También lee de memoria.
// De cada línea guarda como mucho LongitudMaxima caracteres; el resto se salta.
class TLectorLineas {
public:
    static constexpr int LongitudMaxima = 256;

    explicit TLectorLineas(TCodificacion Codificacion = TCodificacion::Automatica)
        : FCodificacion(Codificacion) {}
    ~TLectorLineas();
    TLectorLineas(const TLectorLineas&) = delete;
    TLectorLineas& operator=(const TLectorLineas&) = delete;

    // Falso si no existe, no es un fichero regular o no se puede abrir.
    bool Abre(const QString& NombreFichero);
    // Lee estos bytes como si fueran el fichero.
    void AbreBytes(const QByteArray& Bytes);
    void Cierra();

    // Siguiente línea en Linea, reutilizando su memoria. Falso al final del fichero. Lanza
    // EEntradaSalida si falla la lectura o si el fichero se acorta mientras se lee
    // (faltarían líneas sin aviso).
    bool LeeLinea(QString& Linea);
    // Lo mismo sin decodificarla: sus bytes quedan en BytesLinea() hasta la siguiente
    // lectura, y Decodifica los convierte cuando hagan falta.
    bool LeeBytesLinea();
    // Los de la última línea leída, sin el fin de línea, sin la marca UTF-8 inicial y
    // recortados como se guardan.
    QByteArrayView BytesLinea() const { return {FBytesLinea, FLongitudLinea}; }
    // Verdadero si cada byte es un carácter de la línea: ASCII, o en el juego de un byte.
    bool LineaDeUnByte() const { return FLineaAscii || FJuegoLinea != TCodificacion::Utf8; }
    // El juego de un byte de las líneas que no son UTF-8; el mismo en todo el fichero.
    TCodificacion JuegoUnByte() const {
        return FCodificacion == TCodificacion::Automatica || FCodificacion == TCodificacion::Utf8
                   ? FUnByte
                   : FCodificacion;
    }
    void Decodifica(QString& Linea) const;

    // Sigue valiendo después de cerrar o destruir el lector.
    std::shared_ptr<const TProgresoLectura> Progreso() const { return FProgreso; }

    // Número (base 1) de la última línea leída, contando las vacías.
    qint64 NumeroLinea() const { return FNumeroLinea; }

    // Codificación con la que se han leído las líneas hasta ahora: en automática, UTF-8 si
    // todas las que no eran ASCII lo eran, y si no el juego de un byte deducido.
    TCodificacion CodificacionLeida() const;

    // Decodifica los bytes de una línea (sin el fin de línea).
    static QString DecodificaLinea(const char* Datos, qsizetype Longitud,
                                   TCodificacion Codificacion = TCodificacion::Automatica,
                                   TCodificacion UnByte = TCodificacion::Windows1252);
    // Lo mismo en Linea, reutilizando su memoria. Ascii: ya se sabe que los bytes lo son.
    static void DecodificaEn(const char* Datos, qsizetype Longitud, bool Ascii,
                             TCodificacion Codificacion, TCodificacion UnByte, QString& Linea);

private:
    void Reinicia(qint64 Tamano);
    bool RellenaBuffer();
    void GuardaBytes(const char* Datos, qsizetype Longitud);
    bool BytesDeLinea(const char*& Datos, qsizetype& Longitud);
    bool LineaEnBuffer(const char*& Datos, qsizetype& Longitud);

    TCodificacion FCodificacion;
    TCodificacion FUnByte = TCodificacion::Windows1252; // el de las líneas que no son UTF-8
    bool FHuboUtf8 = false;
    bool FHuboUnByte = false;
    int FDescriptor = -1;
    QByteArray FMemoria; // los bytes que se leen en vez de un fichero
    bool FEnMemoria = false;
    std::unique_ptr<char[]> FBuffer; // sin inicializar: read() lo llena
    const char* FDatos = nullptr;    // el buffer o la memoria
    qsizetype FInicio = 0;
    qsizetype FFin = 0;
    qint64 FNumeroLinea = 0;
    qint64 FTamanoAlAbrir = 0;
    qint64 FBytesLeidos = 0;
    std::shared_ptr<TProgresoLectura> FProgreso = std::make_shared<TProgresoLectura>();
    bool FFinFichero = false;
    bool FPrimeraLinea = true;
    bool FTruncada = false;
    QByteArray FLinea;
    const char* FBytesLinea = nullptr; // la última leída, en el buffer, la memoria o FLinea
    qsizetype FLongitudLinea = 0;
    bool FLineaAscii = true;
    TCodificacion FJuegoLinea = TCodificacion::Windows1252;
};
