#pragma once

#include <QtGlobal>

// Un bloque de memoria sin inicializar, que no se mueve. Los de TamanoGrande se piden al
// sistema alineados y con páginas grandes donde las haya: llenar cien megas cuesta así
// decenas de fallos de página en vez de decenas de miles.
class TBloqueMemoria {
public:
    static constexpr qsizetype TamanoGrande = qsizetype(1) << 21;

    // Lanza std::bad_alloc si no hay memoria, como new.
    explicit TBloqueMemoria(qsizetype Tamano);
    ~TBloqueMemoria();
    TBloqueMemoria(TBloqueMemoria&& Otro) noexcept;
    TBloqueMemoria& operator=(TBloqueMemoria&& Otro) noexcept;

    char* Datos() const { return FDatos; }
    qsizetype Tamano() const { return FTamano; }
    // Devuelve al sistema las páginas enteras desde Usado hasta el final: una página grande
    // ocupa entera en cuanto se toca. Si se vuelven a escribir, vuelven, a cero.
    void SueltaDesde(qsizetype Usado);

private:
    void Libera();

    char* FDatos = nullptr;
    qsizetype FTamano = 0;
};
