#pragma once

#include "FiltroMovimientos.h"
#include "ModeloFiltrado.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <vector>

class TModeloMovimientos;

// La búsqueda de la ventana sobre los movimientos de la cuenta a la vista: indexa y busca
// por tramos cortos en el hilo principal (la ventana sigue respondiendo) y, al acabar,
// deja en Filtrado() las filas que coinciden, en el orden de la lista.
class TBuscador : public QObject {
    Q_OBJECT
public:
    // Tiempo de cada tramo de trabajo, en milisegundos.
    static constexpr int MilisegundosPorTramo = 12;

    explicit TBuscador(QObject* Padre = nullptr);

    // Los movimientos donde se busca; lo escrito se mantiene.
    void PonOrigen(TModeloMovimientos* Origen);
    void Busca(const QString& Texto);
    // Empieza a indexar aunque aún no haya nada escrito.
    void Prepara();
    // Hace en el acto lo que queda por indexar y buscar: el resultado es el de lo escrito
    // sobre todas las filas llegadas.
    void Acaba();

    // Hay palabras escritas y su resultado es el que se ve.
    bool Activo() const { return FActivo; }
    const QString& Texto() const { return FTexto; }
    // Filas del origen ya indexadas: solo se indexa con palabras escritas.
    int Indexadas() const { return FFiltro.Indexadas(); }
    TModeloFiltrado* Filtrado() { return &FFiltrado; }
    // Fila del origen de una fila de la lista a la vista, y al revés (-1 si no se ve).
    int FilaOrigen(int FilaVista) const;
    int FilaVista(int FilaOrigen) const;

    // Lo que se ve con la búsqueda activa.
    int Mostradas() const { return FFiltrado.NumFilas(); }
    qint64 SumaDebe() const { return FSumaDebe; }
    qint64 SumaHaber() const { return FSumaHaber; }

signals:
    // El resultado a la vista ha cambiado (o ya no hay búsqueda).
    void Cambiado();

private:
    void Reinicia();
    void Trabaja();
    bool AvanzaIndice(qint64 Hasta);
    void Aplica();
    void AnadeNuevas();
    void Suma();
    void OrigenPorReordenar();
    void OrigenReordenado();
    bool Muestra(int FilaOrigen) const;

    QPointer<TModeloMovimientos> FOrigen;
    TFiltroMovimientos FFiltro;
    TModeloFiltrado FFiltrado;
    QString FTexto;
    bool FIndexando = false;
    bool FActivo = false;
    int FVistas = 0;                    // filas del origen ya consideradas en FFiltrado
    std::vector<int> FPosicionesVistas; // lo que se ve mientras el origen se reordena
    qint64 FSumaDebe = 0, FSumaHaber = 0;
    QTimer FTramo;
    QList<QMetaObject::Connection> FConexiones;
};
