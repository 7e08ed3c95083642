#pragma once

#include <QTableView>

// La lista de movimientos. Mientras se carga un extracto las filas llegan al final a
// menudo; la vista de Qt lo pinta todo de nuevo cada vez, aunque las filas que se ven
// no cambien, y eso deja la ventana sin atender al usuario. Esta solo pinta el trozo
// donde caen las filas nuevas, si se ve, y pone al día las barras de desplazamiento.
class TVistaMovimientos : public QTableView {
    Q_OBJECT
public:
    explicit TVistaMovimientos(QWidget* Padre = nullptr);

    void setModel(QAbstractItemModel* Modelo) override;

protected:
    void rowsInserted(const QModelIndex& Padre, int Desde, int Hasta) override;
    void focusInEvent(QFocusEvent* Evento) override;

private:
    void BorraSeleccionesViejas();
    void AntesDeInsertar(const QModelIndex& Padre, int Desde);
    void CambiaNumFilas(int Antes, int Ahora);

    bool FFilasAlFinal = false; // las que se están insertando van detrás de todas
};
