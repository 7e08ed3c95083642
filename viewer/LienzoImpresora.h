#pragma once

#include "LienzoListado.h"

#include <QFont>
#include <QPainter>
#include <QTemporaryFile>
#include <memory>

class QPrinter;

// El listado sobre una impresora: "Courier New" de 8 puntos, una línea por cada alto
// de "M", desde el borde izquierdo del área imprimible. A un fichero, se escribe aparte y
// solo pasa al nombre elegido entero: cancelado, queda el que hubiera. Lo escribe una
// impresora nueva con los ajustes de la elegida: el motor PDF de Qt, tras un fallo de
// escritura, ya no escribe nada más.
class TLienzoImpresora : public TLienzoListado {
public:
    explicit TLienzoImpresora(QPrinter* Impresora);
    ~TLienzoImpresora() override;

    static QFont FuenteListado();

    bool Empieza() override;
    bool Termina() override;
    int UltimaLinea() const override;
    void EscribeLinea(int Linea, const QString& Texto) override;
    void NuevaPagina() override;
    bool Cancela() override;

private:
    QPrinter* Pintada() const;
    bool CopiaAlDestino() const;
    void BorraAparte();

    QPrinter* FImpresora;
    std::unique_ptr<QPrinter> FAFichero; // la que escribe aparte, si se imprime a un fichero
    QPainter FPintor;
    QFont FFuente;
    int FAltoLinea = 1; // el de "M" en la impresora, desde Empieza
    int FAscenso = 0;
    QString FDestino;                        // el fichero elegido
    std::unique_ptr<QTemporaryFile> FAparte; // donde se escribe mientras tanto
};
