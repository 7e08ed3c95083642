/*
 * Shows a subset of a movements model by keeping just the source row numbers that pass a
 * predicate, and forwards cell and header requests to the source with the row translated. Filtra
 * resets and rescans from row 0; AnadeDesde tests a later range and appends its hits. Callers must
 * pass successive ranges that do not overlap or go back, because FilaDe does a binary search over
 * ascending rows.
 */
#include "ModeloFiltrado.h"

#include "ModeloMovimientos.h"

#include <algorithm>

TModeloFiltrado::TModeloFiltrado(QObject* Padre) : QAbstractTableModel(Padre) {}

void TModeloFiltrado::Filtra(const TModeloMovimientos* Origen, int Hasta, const TMuestra& Muestra) {
    beginResetModel();
    FOrigen = Origen;
    FFilas.clear();
    endResetModel();
    AnadeDesde(0, Hasta, Muestra);
}

void TModeloFiltrado::AnadeDesde(int Desde, int Hasta, const TMuestra& Muestra) {
    if (!FOrigen)
        return;
    std::vector<int> Nuevas;
    // The source's rowCount() counts announced rows only; for a row still unannounced, data()
    // would get an invalid index.
    const int Filas = std::min(Hasta, FOrigen->rowCount());
    for (int Fila = Desde; Fila < Filas; ++Fila) {
        if (Muestra(Fila))
            Nuevas.push_back(Fila);
    }
    if (Nuevas.empty())
        return;
    // Qt wants the inclusive final range before the change: with 5 rows shown and 3 new ones, 5 to
    // 7.
    beginInsertRows({}, NumFilas(), NumFilas() + int(Nuevas.size()) - 1);
    FFilas.insert(FFilas.end(), Nuevas.begin(), Nuevas.end());
    endInsertRows();
}

int TModeloFiltrado::FilaDe(int FilaOrigen) const {
    const auto Hallada = std::lower_bound(FFilas.begin(), FFilas.end(), FilaOrigen);
    return Hallada != FFilas.end() && *Hallada == FilaOrigen ? int(Hallada - FFilas.begin()) : -1;
}

int TModeloFiltrado::rowCount(const QModelIndex& Padre) const {
    return Padre.isValid() ? 0 : NumFilas();
}

int TModeloFiltrado::columnCount(const QModelIndex& Padre) const {
    return Padre.isValid() ? 0 : NumColumnas;
}

QVariant TModeloFiltrado::data(const QModelIndex& Indice, int Rol) const {
    if (!FOrigen || !Indice.isValid() || Indice.row() >= NumFilas())
        return {};
    return FOrigen->data(FOrigen->index(FilaOrigen(Indice.row()), Indice.column()), Rol);
}

QVariant TModeloFiltrado::headerData(int Seccion, Qt::Orientation Orientacion, int Rol) const {
    if (FOrigen)
        return FOrigen->headerData(Seccion, Orientacion, Rol);
    return QAbstractTableModel::headerData(Seccion, Orientacion, Rol);
}
