#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// Lee un fichero de texto línea a línea como lo envían los bancos:
// bytes en Windows-1252 (o UTF-8 si la línea lo es), fin de línea en LF con el CR
// anterior descartado, y el byte 26 (Ctrl-Z) como fin de fichero.
// Solo abre ficheros regulares y nunca se bloquea al abrirlos.
// De cada línea guarda como mucho LongitudMaxima caracteres; el resto se salta.
class TLectorLineas {
public:
    static constexpr int LongitudMaxima = 256;

    TLectorLineas() = default;
    ~TLectorLineas();
    TLectorLineas(const TLectorLineas&) = delete;
    TLectorLineas& operator=(const TLectorLineas&) = delete;

    // Falso si no existe, no es un fichero regular o no se puede abrir.
    bool Abre(const QString& NombreFichero);
    void Cierra();

    // Siguiente línea en Linea. Falso al final del fichero. Lanza EEntradaSalida si falla la
    // lectura o si el fichero se acorta mientras se lee (faltarían líneas sin aviso).
    bool LeeLinea(QString& Linea);

    // Número (base 1) de la última línea leída, contando las vacías.
    qint64 NumeroLinea() const { return FNumeroLinea; }

    // Decodifica los bytes de una línea (sin el fin de línea).
    static QString DecodificaLinea(const char* Datos, qsizetype Longitud);

private:
    bool RellenaBuffer();
    void GuardaBytes(const char* Datos, qsizetype Longitud);

    int FDescriptor = -1;
    std::vector<char> FBuffer;
    qsizetype FInicio = 0;
    qsizetype FFin = 0;
    qint64 FNumeroLinea = 0;
    qint64 FTamanoAlAbrir = 0;
    qint64 FBytesLeidos = 0;
    bool FFinFichero = false;
    bool FPrimeraLinea = true;
    bool FTruncada = false;
    QByteArray FLinea;
};
