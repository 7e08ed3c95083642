#pragma once

#include "LienzoListado.h"

#include <QApplication>
#include <QList>
#include <QStringList>
#include <QTest>

// Lo que se dibujó: el texto de cada línea de cada página y lo que no cuadra.
struct TGrabacion {
    bool Empezado = false;
    bool Terminado = false;
    bool Cancelado = false;
    bool Retirable = true; // lo que responde Cancela: si lo dibujado no llega a salir
    bool CursorOcupado = false;
    QList<QStringList> Paginas;
    QStringList Fallos;
};

// Lienzo de pruebas: anota en una TGrabacion en vez de pintar.
class TLienzoGrabado : public TLienzoListado {
public:
    TLienzoGrabado(TGrabacion& Grabacion, int Ultima, bool PuedeEmpezar = true)
        : G(Grabacion), FUltima(Ultima), FPuedeEmpezar(PuedeEmpezar) {}

    bool Empieza() override {
        G.Empezado = true;
        G.Paginas = {QStringList()};
        return FPuedeEmpezar;
    }
    bool Termina() override {
        G.Terminado = true;
        return true;
    }
    int UltimaLinea() const override { return FUltima; }
    // Las líneas de una página van seguidas desde 0 y sin pasar de la última.
    void EscribeLinea(int Linea, const QString& Texto) override {
        const QCursor* Cursor = QApplication::overrideCursor();
        G.CursorOcupado = Cursor && Cursor->shape() == Qt::WaitCursor;
        QStringList& Pagina = G.Paginas.back();
        if (Linea != Pagina.size() || Linea > FUltima)
            G.Fallos << QStringLiteral("página %1: línea %2 tras %3 escritas")
                            .arg(G.Paginas.size())
                            .arg(Linea)
                            .arg(Pagina.size());
        while (Pagina.size() <= Linea)
            Pagina << QString();
        Pagina[Linea] = Texto;
    }
    void NuevaPagina() override { G.Paginas.append(QStringList()); }
    bool Cancela() override {
        G.Cancelado = true;
        return G.Retirable;
    }

private:
    TGrabacion& G;
    int FUltima;
    bool FPuedeEmpezar;
};

// Como el grabado, pero cada página tarda: el listado largo da tiempo a ver el progreso.
class TLienzoLento : public TLienzoGrabado {
public:
    using TLienzoGrabado::TLienzoGrabado;
    void NuevaPagina() override {
        QTest::qSleep(5);
        TLienzoGrabado::NuevaPagina();
    }
};
