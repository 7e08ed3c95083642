#pragma once

#include <QAbstractTableModel>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QTimer>
#include <array>
#include <deque>
#include <memory>
#include <vector>

// Columnas de la lista de movimientos, en el orden de los subelementos del cargador.
enum Columna {
    ColOficina,
    ColFechaOperacion,
    ColFechaValor,
    ColConceptoComun,
    ColConceptoPropio,
    ColImporteDebe,
    ColImporteHaber,
    ColDocumento,
    ColReferencia1,
    ColReferencia2,
    NumColumnas
};

using TTextosFila = std::array<QString, NumColumnas>;
using TVistasFila = std::array<QStringView, NumColumnas>;

// Los diez textos de una fila seguidos en UTF-8, listos para guardarse sin más trabajo.
struct TFilaCodificada {
    static constexpr int MaximoCelda = 255;
    std::array<quint8, NumColumnas> Longitud{};
    int Total = 0;
    char Bytes[NumColumnas * MaximoCelda];
};

// Los movimientos de un extracto: los diez textos de cada fila y su posición en el fichero.
// Cada fila se guarda compacta (sus textos seguidos en UTF-8, en bloques que no se
// realojan); data() construye un QString solo para las celdas que se piden.
// Las filas nuevas se guardan al momento y se anuncian a la vista por lotes.
class TModeloMovimientos : public QAbstractTableModel {
    Q_OBJECT
public:
    // Cada cuánto se anuncian como mucho las filas nuevas a la vista.
    static constexpr int MilisegundosEntreAnuncios = 50;

    explicit TModeloMovimientos(QObject* Padre = nullptr);
    ~TModeloMovimientos() override;

    static QString TituloColumna(int Columna);
    static Qt::Alignment AlineacionColumna(int Columna);

    int rowCount(const QModelIndex& Padre = QModelIndex()) const override;
    int columnCount(const QModelIndex& Padre = QModelIndex()) const override;
    QVariant data(const QModelIndex& Indice, int Rol = Qt::DisplayRole) const override;
    QVariant headerData(int Seccion, Qt::Orientation Orientacion,
                        int Rol = Qt::DisplayRole) const override;

    // Pasa los textos de una fila a UTF-8 (cada celda hasta MaximoCelda bytes).
    static void CodificaFila(const TVistasFila& Textos, TFilaCodificada& Fila);
    // Añade una fila al final del orden actual.
    void AnadeFila(const TTextosFila& Textos, int Posicion);
    void AnadeFila(const TFilaCodificada& Fila, int Posicion);
    // Anuncia a la vista las filas guardadas que aún no conoce.
    void AnunciaFilas();
    // Quita todas las filas.
    void Vacia();

    // Filas guardadas, anunciadas o no. Las filas se cuentan en el orden actual.
    int NumFilas() const { return static_cast<int>(FOrden.size()); }
    QString Texto(int Fila, int Columna) const;
    QByteArrayView TextoUtf8(int Fila, int Columna) const;
    int Posicion(int Fila) const;
    // Fila que ocupa ahora el movimiento de esa posición, o -1.
    int BuscaPosicion(int Posicion) const;

    // Nuevo orden: NuevoOrden[i] es la fila actual que pasa a ser la i.
    void Reordena(const std::vector<int>& NuevoOrden);

private:
    struct TFila {
        quint64 Desplazamiento;
        std::array<quint8, NumColumnas> Longitud;
        qint32 Posicion;
    };

    const TFila& FilaEnOrden(int Fila) const { return FFilas[FOrden[static_cast<size_t>(Fila)]]; }
    const char* Bytes(quint64 Desplazamiento) const;
    char* ReservaBytes(qsizetype Cuantos, quint64& Desplazamiento);

    static constexpr qsizetype TamanoBloque = 1 << 20;
    std::vector<std::unique_ptr<char[]>> FBloques;
    qsizetype FUsadoUltimoBloque = TamanoBloque;
    std::deque<TFila> FFilas;
    std::vector<quint32> FOrden;             // fila visible -> fila guardada
    std::vector<quint32> FLugar;             // fila guardada -> fila visible
    std::vector<qint32> FGuardadaDePosicion; // posición -> fila guardada, -1 si no hay
    int FAnunciadas = 0;
    QElapsedTimer FDesdeUltimoAnuncio;
    QTimer FTemporizador;
};
