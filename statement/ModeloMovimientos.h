#pragma once

#include "BloqueMemoria.h"
#include "DatosExtracto.h"
#include "FilaCodificada.h"

#include <QAbstractTableModel>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QTimer>
#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// Columnas de la lista de movimientos: las diez del registro 22, los conceptos y el saldo
// tras cada movimiento.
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
    ColSaldo,
    NumColumnas
};

// Los diez textos de pantalla de un movimiento, los del listado.
using TTextosFila = std::array<QString, ColConcepto>;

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
    // Ya no vienen más filas: la memoria reservada para las siguientes vuelve al sistema.
    void SueltaSobrante();

    // Filas guardadas, anunciadas o no. Las filas se cuentan en el orden actual.
    int NumFilas() const { return static_cast<int>(FFilas.size()); }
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
    // Saldo de la cuenta tras el movimiento de la fila: el inicial más el haber y menos el
    // debe de los movimientos guardados hasta él, en el orden del fichero (no en el de la
    // lista), así que cada fila conserva el suyo al ordenar.
    qint64 Saldo(int Fila) const;
    void FijaSaldoInicial(qint64 Centimos) { FSaldoInicial = Centimos; }
    qint64 SaldoInicial() const { return FSaldoInicial; }
    // Fila que ocupa ahora el movimiento de esa posición, o -1.
    int BuscaPosicion(int Posicion) const;

    // Nuevo orden: NuevoOrden[i] es la fila actual que pasa a ser la i.
    void Reordena(const std::vector<int>& NuevoOrden);

private:
    // 20 bytes por fila; sus textos, en los bloques. Las longitudes de los campos fijos no
    // se guardan si son las de siempre (todos ASCII y enteros); si no, van en el bloque,
    // delante de los textos.
    struct TFila {
        quint32 CentimosBajo;
        quint32 CentimosAlto;
        quint32 DesplazamientoBajo;
        quint16 DesplazamientoAlto; // 14 bits del desplazamiento y las dos marcas
        quint16 LongitudConceptos;
        qint32 Posicion;

        static constexpr quint16 MarcaDebe = 0x8000;
        static constexpr quint16 MarcaLongitudes = 0x4000;
        qint64 Centimos() const { return qint64((quint64(CentimosAlto) << 32) | CentimosBajo); }
        quint64 Desplazamiento() const {
            return (quint64(DesplazamientoAlto & 0x3FFF) << 32) | DesplazamientoBajo;
        }
        bool Debe() const { return DesplazamientoAlto & MarcaDebe; }
        bool LongitudesEnBloque() const { return DesplazamientoAlto & MarcaLongitudes; }
    };
    static_assert(sizeof(TFila) == 20);

    // Cada cuántas filas guardadas se apunta la suma de sus importes, para el saldo.
    static constexpr int FilasPorSuma = 64;

    quint32 Guardada(int Fila) const {
        return FOrden.empty() ? quint32(Fila) : FOrden[static_cast<size_t>(Fila)];
    }
    const TFila& FilaEnOrden(int Fila) const { return FFilas[Guardada(Fila)]; }
    const char* Bytes(quint64 Desplazamiento) const;
    char* ReservaBytes(qsizetype Cuantos, quint64& Desplazamiento);
    QString TextoImporte(const TFila& Fila, bool LadoDebe) const;
    void ApuntaPosicion(int Posicion, quint32 Guardada);

    static constexpr qsizetype TamanoBloque = TBloqueMemoria::TamanoGrande;
    static constexpr qsizetype TamanoInicial = 4096;
    std::vector<TBloqueMemoria> FBloques;
    qsizetype FUsadoUltimoBloque = TamanoBloque;
    qsizetype FCapacidadUltimoBloque = TamanoBloque;
    std::deque<TFila> FFilas;
    // Fila visible -> fila guardada y al revés; vacíos mientras el orden es el del fichero.
    std::vector<quint32> FOrden;
    std::vector<quint32> FLugar;
    int FPrimeraPosicion = -1; // la del primer movimiento guardado
    // Posición - primera -> fila guardada, -1 si no hay; vacío mientras las posiciones
    // son seguidas (la fila guardada es posición - primera).
    std::vector<qint32> FGuardadaDePosicion;
    std::vector<std::pair<quint32, TEquivalencia>> FEquivalencias; // por fila guardada
    qint64 FSaldoInicial = 0;
    qint64 FSumaImportes = 0;          // de todas las filas guardadas, con signo
    std::vector<qint64> FSumasPrevias; // [k]: la de las filas guardadas antes de la k*64
    int FAnunciadas = 0;
    QElapsedTimer FDesdeUltimoAnuncio;
    QTimer FTemporizador;
};
