#pragma once

#include "DatosExtracto.h"

#include <QAbstractTableModel>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QTimer>
#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// Columnas de la lista de movimientos: las diez del registro 22 y los conceptos.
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
    ColConcepto,
    NumColumnas
};

// Los diez textos de pantalla de un movimiento, los del listado.
using TTextosFila = std::array<QString, ColConcepto>;
TTextosFila TextosDeMovimiento(const TMovimiento& Movimiento);

// Textos que se guardan de cada movimiento, tal como vienen en el fichero.
enum CampoGuardado {
    GuOficina,
    GuFechaOperacion, // AAMMDD
    GuFechaValor,
    GuConceptoComun,
    GuConceptoPropio,
    GuDocumento,
    GuReferencia1,
    GuReferencia2,
    GuConceptos, // los textos de los registros 23 separados por '\n'
    NumCamposGuardados
};

// Un movimiento preparado para guardarse sin más trabajo: sus textos seguidos en UTF-8.
// Se hace en el hilo del cargador; en el principal solo se copian los bytes.
struct TFilaCodificada {
    static constexpr int MaximoConceptos = 65535; // bytes
    std::array<quint16, NumCamposGuardados> Longitud{};
    std::string Bytes;
    qint64 Centimos = 0;
    bool Debe = false;
    int Posicion = 0;
    std::optional<TEquivalencia> Equivalencia;

    static TFilaCodificada De(const TMovimiento& Movimiento);
};

// Los movimientos de una cuenta en el orden de la lista. Cada fila se guarda compacta
// (importe en céntimos y sus textos seguidos en UTF-8, en bloques que no se realojan);
// data() hace el texto de pantalla solo de las celdas que se piden.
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

    // Añade un movimiento al final del orden actual.
    void AnadeFila(const TMovimiento& Movimiento);
    void AnadeFila(const TFilaCodificada& Fila);
    // Anuncia a la vista las filas guardadas que aún no conoce.
    void AnunciaFilas();
    // Quita todas las filas.
    void Vacia();

    // Filas guardadas, anunciadas o no. Las filas se cuentan en el orden actual.
    int NumFilas() const { return static_cast<int>(FOrden.size()); }
    // Texto de pantalla de una celda, en el formato del usuario.
    QString Texto(int Fila, int Columna) const;
    TTextosFila Textos(int Fila) const;
    // Un texto guardado, tal como vino en el fichero.
    QByteArrayView Guardado(int Fila, CampoGuardado Campo) const;
    qint64 Centimos(int Fila) const;
    bool EsDebe(int Fila) const;
    int Posicion(int Fila) const;
    // El movimiento entero, con sus conceptos y su equivalencia.
    TMovimiento Movimiento(int Fila) const;
    // Fila que ocupa ahora el movimiento de esa posición, o -1.
    int BuscaPosicion(int Posicion) const;

    // Nuevo orden: NuevoOrden[i] es la fila actual que pasa a ser la i.
    void Reordena(const std::vector<int>& NuevoOrden);

private:
    struct TFila {
        quint64 Desplazamiento;
        qint64 Centimos;
        qint32 Posicion;
        quint16 LongitudConceptos;
        std::array<quint8, GuConceptos> Longitud;
        bool Debe;
    };

    const TFila& FilaEnOrden(int Fila) const { return FFilas[FOrden[static_cast<size_t>(Fila)]]; }
    const char* Bytes(quint64 Desplazamiento) const;
    char* ReservaBytes(qsizetype Cuantos, quint64& Desplazamiento);
    QString TextoImporte(const TFila& Fila, bool LadoDebe) const;

    static constexpr qsizetype TamanoBloque = 1 << 20;
    std::vector<std::unique_ptr<char[]>> FBloques;
    qsizetype FUsadoUltimoBloque = TamanoBloque;
    std::deque<TFila> FFilas;
    std::vector<quint32> FOrden;             // fila visible -> fila guardada
    std::vector<quint32> FLugar;             // fila guardada -> fila visible
    int FPrimeraPosicion = -1;               // la del primer movimiento guardado
    std::vector<qint32> FGuardadaDePosicion; // posición - primera -> fila guardada, -1 si no hay
    std::vector<std::pair<quint32, TEquivalencia>> FEquivalencias; // por fila guardada
    int FAnunciadas = 0;
    QElapsedTimer FDesdeUltimoAnuncio;
    QTimer FTemporizador;
};
