#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <vector>

class TModeloMovimientos;

// Las filas de un modelo de movimientos que pasan un filtro, en su mismo orden: solo
// guarda qué filas del origen se ven, así que rehacerlo con un millón es un recorrido.
// Quien lo usa lo rehace cuando cambian el filtro o el orden del origen.
class TModeloFiltrado : public QAbstractTableModel {
    Q_OBJECT
public:
    using TMuestra = std::function<bool(int FilaOrigen)>;

    explicit TModeloFiltrado(QObject* Padre = nullptr);

    // Las filas del origen hasta Hasta (sin ella) que pasan el filtro; sin origen, ninguna.
    void Filtra(const TModeloMovimientos* Origen, int Hasta, const TMuestra& Muestra);
    // Las filas del origen de Desde a Hasta (sin ella) que pasan el filtro se añaden al final.
    void AnadeDesde(int Desde, int Hasta, const TMuestra& Muestra);
    const TModeloMovimientos* Origen() const { return FOrigen; }

    int FilaOrigen(int Fila) const { return FFilas[size_t(Fila)]; }
    // Fila de este modelo que muestra esa del origen, o -1.
    int FilaDe(int FilaOrigen) const;
    int NumFilas() const { return int(FFilas.size()); }

    int rowCount(const QModelIndex& Padre = QModelIndex()) const override;
    int columnCount(const QModelIndex& Padre = QModelIndex()) const override;
    QVariant data(const QModelIndex& Indice, int Rol = Qt::DisplayRole) const override;
    QVariant headerData(int Seccion, Qt::Orientation Orientacion,
                        int Rol = Qt::DisplayRole) const override;

private:
    const TModeloMovimientos* FOrigen = nullptr;
    std::vector<int> FFilas; // crecientes
};
