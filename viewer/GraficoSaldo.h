#pragma once

#include "ReduccionSerie.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QPushButton;
class TExtracto;
class TModeloMovimientos;
struct TCabeceraCuenta;
class TSeguidorSaldo;
class TSerieSaldo;

// El saldo de la cuenta a la vista a lo largo del tiempo (una línea en escalones) y, debajo,
// el debe y el haber de cada mes, con una línea de resumen que se puede seleccionar.
// Mientras dura la carga sigue a los movimientos que llegan, redibujando unas pocas veces
// por segundo, y al llegar el resumen del extracto queda exacto. Oculto no hace nada: al
// volver a mostrarse lee lo llegado.
class TGraficoSaldo : public QWidget {
    Q_OBJECT
public:
    static constexpr int MilisegundosEntreDibujos = 250;
    // Columnas de píxel de la reducción: como mucho cuatro puntos por columna.
    static constexpr int Columnas = 1000;

    explicit TGraficoSaldo(QWidget* Padre = nullptr);
    ~TGraficoSaldo() override;

    // Muestra esa cuenta del extracto y la sigue mientras se carga.
    void Muestra(TExtracto* Extracto, int Cuenta);
    // Muestra la cuenta de esa cabecera y ese modelo, y sigue las filas que le lleguen.
    void MuestraModelo(const TCabeceraCuenta& Cabecera, TModeloMovimientos* Modelo);
    // Lee los movimientos llegados y redibuja en el acto; oculto, al volver a mostrarse.
    void Actualiza();
    // Guarda los dos gráficos en PNG o, si el nombre acaba en ".pdf", en PDF. Falso si no
    // se pudo escribir entero; el fichero que hubiera sigue entonces como estaba.
    bool Guarda(const QString& Nombre);

    // Los puntos dibujados, ya reducidos, y dónde cae cada uno en vwSaldo.
    const std::vector<TPuntoSaldo>& PuntosDibujados() const { return FDibujados; }
    QPoint LugarDePunto(const TPuntoSaldo& Punto) const;
    // Fecha (o "Sin fecha" si la serie no tiene ninguna), saldo y texto del movimiento de
    // un punto: lo que dice su globo.
    QString DescribePunto(const TPuntoSaldo& Punto) const;
    // La serie leída hasta ahora; nula sin cuenta.
    const TSerieSaldo* Serie() const;

    QChartView* vwSaldo;
    QChartView* vwMeses;
    QLabel* lblResumen;
    QPushButton* btnGuardarGrafico;

signals:
    // Se ha pulsado el punto del movimiento de esa posición.
    void PuntoElegido(int Posicion);

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void showEvent(QShowEvent* Evento) override;

private:
    QChartView* CreaVista(const QString& Nombre);
    void Suelta();
    void ProgramaDibujo();
    void Dibuja();
    void DibujaSaldo();
    void DibujaMeses();
    const TPuntoSaldo* PuntoCercano(const QPoint& Lugar) const;
    void btnGuardarGraficoClick();

    QPointer<TExtracto> FExtracto;
    std::unique_ptr<TSeguidorSaldo> FSeguidor;
    QString FDivisa;
    std::vector<TPuntoSaldo> FDibujados;
    QLineSeries* FLinea = nullptr;
    QTimer FTemporizador;
};
