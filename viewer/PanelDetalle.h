#pragma once

#include <QFrame>

class QLabel;
struct TMovimiento;

// Detalle del movimiento elegido, siempre a la vista bajo la lista: sus conceptos, uno
// por línea, el nombre de su concepto común, su importe en la divisa de origen y su
// posición en el fichero. El texto se puede seleccionar, lo lee el lector de pantalla y,
// si no cabe, se desplaza.
class TPanelDetalle : public QFrame {
    Q_OBJECT
public:
    explicit TPanelDetalle(QWidget* Padre = nullptr);

    void Muestra(const TMovimiento& Movimiento);
    void Vacia();
    QString Texto() const;

    // Texto del detalle de un movimiento, una línea por dato.
    static QString Describe(const TMovimiento& Movimiento);

private:
    void PonTexto(const QString& Texto);

    QLabel* lblDetalle;
};
