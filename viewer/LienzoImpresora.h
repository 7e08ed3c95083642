#pragma once

#include "LienzoListado.h"

#include <QFont>
#include <QPainter>

class QPrinter;

// El listado sobre una impresora: "Courier New" de 8 puntos, una línea por cada alto
// de "M", desde el borde izquierdo del área imprimible.
class TLienzoImpresora : public TLienzoListado {
public:
    explicit TLienzoImpresora(QPrinter* Impresora);
    ~TLienzoImpresora() override;

    static QFont FuenteListado();

    bool Empieza() override;
    void Termina() override;
    int UltimaLinea() const override;
    void EscribeLinea(int Linea, const QString& Texto) override;
    void NuevaPagina() override;
    void Cancela() override;

private:
    QPrinter* FImpresora;
    QPainter FPintor;
    QFont FFuente;
    int FAltoLinea = 1; // el de "M" en la impresora, desde Empieza
    int FAscenso = 0;
};
