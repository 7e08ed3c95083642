#include "VistaMovimientos.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <algorithm>

TVistaMovimientos::TVistaMovimientos(QWidget* Padre) : QTableView(Padre) {
    // Siempre a la vista: si saliera cuando las filas llenan la lista, la última columna
    // cambiaría de ancho y se pintaría todo otra vez.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // En lugar de rowCountChanged, que rehace la vista entera y la pinta toda.
    disconnect(verticalHeader(), &QHeaderView::sectionCountChanged, this, nullptr);
    connect(verticalHeader(), &QHeaderView::sectionCountChanged, this,
            &TVistaMovimientos::CambiaNumFilas);
}

void TVistaMovimientos::setModel(QAbstractItemModel* Modelo) {
    if (model())
        disconnect(model(), &QAbstractItemModel::rowsAboutToBeInserted, this,
                   &TVistaMovimientos::AntesDeInsertar);
    FFilasAlFinal = false;
    QTableView::setModel(Modelo);
    BorraSeleccionesViejas();
    // Antes que nadie: la cabecera de las filas avisa del cambio al recibir rowsInserted.
    if (Modelo)
        connect(Modelo, &QAbstractItemModel::rowsAboutToBeInserted, this,
                &TVistaMovimientos::AntesDeInsertar);
}

// Qt no borra el modelo de selección del modelo anterior, y cada título crea el suyo y
// enseguida toma el de la lista: vivirían tanto como la ventana, uno más a cada búsqueda.
void TVistaMovimientos::BorraSeleccionesViejas() {
    const QList<QObject*> Duenos{this, horizontalHeader(), verticalHeader()};
    for (QObject* Dueno : Duenos) {
        for (QItemSelectionModel* Seleccion :
             Dueno->findChildren<QItemSelectionModel*>(Qt::FindDirectChildrenOnly)) {
            if (Seleccion != selectionModel())
                delete Seleccion;
        }
    }
}

void TVistaMovimientos::AntesDeInsertar(const QModelIndex& Padre, int Desde) {
    FFilasAlFinal = !Padre.isValid() && Desde == model()->rowCount();
}

void TVistaMovimientos::rowsInserted(const QModelIndex& Padre, int Desde, int Hasta) {
    FFilasAlFinal = false;
    QTableView::rowsInserted(Padre, Desde, Hasta);
}

// Al recibir el foco sin fila actual, Qt hace actual la primera sin elegirla, y la primera
// flecha abajo pasaba a la segunda. Sin fila actual, esa flecha elige la primera.
void TVistaMovimientos::focusInEvent(QFocusEvent* Evento) {
    const bool HabiaActual = currentIndex().isValid();
    QTableView::focusInEvent(Evento);
    if (!HabiaActual && currentIndex().isValid() && !selectionModel()->hasSelection())
        selectionModel()->clearCurrentIndex();
}

void TVistaMovimientos::CambiaNumFilas(int Antes, int Ahora) {
    const bool SoloAlFinal = FFilasAlFinal && Ahora > Antes;
    FFilasAlFinal = false;
    if (!SoloAlFinal) {
        rowCountChanged(Antes, Ahora);
        return;
    }
    updateGeometries();
    const int Arriba = std::max(0, rowViewportPosition(Antes));
    if (Arriba < viewport()->height())
        viewport()->update(0, Arriba, viewport()->width(), viewport()->height() - Arriba);
}
