#include "ModeloMovimientos.h"

#include <algorithm>
#include <cstring>

namespace {

struct TDescripcionColumna {
    const char* Titulo;
    Qt::Alignment Alineacion;
};

const TDescripcionColumna Columnas[NumColumnas] = {
    {"Oficina", Qt::AlignLeft},         {"F.Operación", Qt::AlignHCenter},
    {"F.Valor", Qt::AlignHCenter},      {"Cpto.Común", Qt::AlignHCenter},
    {"Cpto.Propio", Qt::AlignHCenter},  {"Importe Debe", Qt::AlignRight},
    {"Importe Haber", Qt::AlignRight},  {"NºDocumento", Qt::AlignHCenter},
    {"Referencia 1", Qt::AlignHCenter}, {"Referencia 2", Qt::AlignHCenter},
};

} // namespace

TModeloMovimientos::TModeloMovimientos(QObject* Padre) : QAbstractTableModel(Padre) {
    FTemporizador.setSingleShot(true);
    connect(&FTemporizador, &QTimer::timeout, this, &TModeloMovimientos::AnunciaFilas);
    FDesdeUltimoAnuncio.start();
}

TModeloMovimientos::~TModeloMovimientos() = default;

QString TModeloMovimientos::TituloColumna(int Columna) {
    return QString::fromUtf8(Columnas[Columna].Titulo);
}

Qt::Alignment TModeloMovimientos::AlineacionColumna(int Columna) {
    return Columnas[Columna].Alineacion | Qt::AlignVCenter;
}

int TModeloMovimientos::rowCount(const QModelIndex& Padre) const {
    return Padre.isValid() ? 0 : FAnunciadas;
}

int TModeloMovimientos::columnCount(const QModelIndex& Padre) const {
    return Padre.isValid() ? 0 : NumColumnas;
}

QVariant TModeloMovimientos::data(const QModelIndex& Indice, int Rol) const {
    if (!checkIndex(Indice, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (Rol) {
    case Qt::DisplayRole:
        return Texto(Indice.row(), Indice.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(AlineacionColumna(Indice.column()));
    case Qt::UserRole:
        return Posicion(Indice.row());
    default:
        return {};
    }
}

QVariant TModeloMovimientos::headerData(int Seccion, Qt::Orientation Orientacion, int Rol) const {
    if (Orientacion != Qt::Horizontal || Seccion < 0 || Seccion >= NumColumnas)
        return {};
    // El título también como aviso: con los anchos fijos de la lista alguno no cabe entero.
    if (Rol == Qt::DisplayRole || Rol == Qt::ToolTipRole)
        return TituloColumna(Seccion);
    if (Rol == Qt::TextAlignmentRole)
        return QVariant::fromValue(AlineacionColumna(Seccion));
    return {};
}

const char* TModeloMovimientos::Bytes(quint64 Desplazamiento) const {
    return FBloques[Desplazamiento / TamanoBloque].get() + Desplazamiento % TamanoBloque;
}

char* TModeloMovimientos::ReservaBytes(qsizetype Cuantos, quint64& Desplazamiento) {
    if (FUsadoUltimoBloque + Cuantos > TamanoBloque) {
        FBloques.push_back(std::make_unique<char[]>(TamanoBloque));
        FUsadoUltimoBloque = 0;
    }
    Desplazamiento = (FBloques.size() - 1) * quint64(TamanoBloque) + FUsadoUltimoBloque;
    FUsadoUltimoBloque += Cuantos;
    return FBloques.back().get() + (Desplazamiento % TamanoBloque);
}

namespace {

// Escribe Texto en UTF-8 en Destino, sin pasar de Maximo bytes ni partir un carácter.
int CodificaUtf8(QStringView Texto, char* Destino, int Maximo) {
    int N = 0;
    const QChar* P = Texto.constData();
    const QChar* Fin = P + Texto.size();
    for (; P < Fin; ++P) {
        char32_t U = P->unicode();
        if (P->isHighSurrogate() && P + 1 < Fin && P[1].isLowSurrogate()) {
            U = QChar::surrogateToUcs4(*P, P[1]);
            ++P;
        }
        char Bytes[4];
        int Cuantos;
        if (U < 0x80) {
            Bytes[0] = static_cast<char>(U), Cuantos = 1;
        } else if (U < 0x800) {
            Bytes[0] = static_cast<char>(0xC0 | (U >> 6));
            Bytes[1] = static_cast<char>(0x80 | (U & 0x3F)), Cuantos = 2;
        } else if (U < 0x10000) {
            Bytes[0] = static_cast<char>(0xE0 | (U >> 12));
            Bytes[1] = static_cast<char>(0x80 | ((U >> 6) & 0x3F));
            Bytes[2] = static_cast<char>(0x80 | (U & 0x3F)), Cuantos = 3;
        } else {
            Bytes[0] = static_cast<char>(0xF0 | (U >> 18));
            Bytes[1] = static_cast<char>(0x80 | ((U >> 12) & 0x3F));
            Bytes[2] = static_cast<char>(0x80 | ((U >> 6) & 0x3F));
            Bytes[3] = static_cast<char>(0x80 | (U & 0x3F)), Cuantos = 4;
        }
        if (N + Cuantos > Maximo)
            break;
        std::memcpy(Destino + N, Bytes, Cuantos);
        N += Cuantos;
    }
    return N;
}

} // namespace

void TModeloMovimientos::CodificaFila(const TVistasFila& Textos, TFilaCodificada& Fila) {
    Fila.Total = 0;
    for (int C = 0; C < NumColumnas; ++C) {
        const int N =
            CodificaUtf8(Textos[C], Fila.Bytes + Fila.Total, TFilaCodificada::MaximoCelda);
        Fila.Longitud[C] = static_cast<quint8>(N);
        Fila.Total += N;
    }
}

void TModeloMovimientos::AnadeFila(const TTextosFila& Textos, int Posicion) {
    TVistasFila Vistas;
    std::copy(Textos.begin(), Textos.end(), Vistas.begin());
    TFilaCodificada Fila;
    CodificaFila(Vistas, Fila);
    AnadeFila(Fila, Posicion);
}

void TModeloMovimientos::AnadeFila(const TFilaCodificada& Codificada, int Posicion) {
    TFila Fila{};
    Fila.Longitud = Codificada.Longitud;
    std::memcpy(ReservaBytes(Codificada.Total, Fila.Desplazamiento), Codificada.Bytes,
                Codificada.Total);
    Fila.Posicion = Posicion;
    const auto Guardada = static_cast<quint32>(FFilas.size());
    FFilas.push_back(Fila);
    FLugar.push_back(static_cast<quint32>(FOrden.size()));
    FOrden.push_back(Guardada);
    if (Posicion >= 0) {
        if (static_cast<size_t>(Posicion) >= FGuardadaDePosicion.size())
            FGuardadaDePosicion.resize(static_cast<size_t>(Posicion) + 1, -1);
        FGuardadaDePosicion[static_cast<size_t>(Posicion)] = static_cast<qint32>(Guardada);
    }
    if (FAnunciadas == 0 || FDesdeUltimoAnuncio.elapsed() >= MilisegundosEntreAnuncios)
        AnunciaFilas();
    else if (!FTemporizador.isActive())
        FTemporizador.start(MilisegundosEntreAnuncios);
}

void TModeloMovimientos::AnunciaFilas() {
    FTemporizador.stop();
    FDesdeUltimoAnuncio.restart();
    if (FAnunciadas == NumFilas())
        return;
    beginInsertRows(QModelIndex(), FAnunciadas, NumFilas() - 1);
    FAnunciadas = NumFilas();
    endInsertRows();
}

void TModeloMovimientos::Vacia() {
    FTemporizador.stop();
    beginResetModel();
    FBloques.clear();
    FUsadoUltimoBloque = TamanoBloque;
    FFilas.clear();
    FOrden.clear();
    FLugar.clear();
    FGuardadaDePosicion.clear();
    FAnunciadas = 0;
    endResetModel();
}

QByteArrayView TModeloMovimientos::TextoUtf8(int Fila, int Columna) const {
    const TFila& Datos = FilaEnOrden(Fila);
    quint64 Desplazamiento = Datos.Desplazamiento;
    for (int C = 0; C < Columna; ++C)
        Desplazamiento += Datos.Longitud[C];
    return QByteArrayView(Bytes(Desplazamiento), Datos.Longitud[Columna]);
}

QString TModeloMovimientos::Texto(int Fila, int Columna) const {
    const QByteArrayView Utf8 = TextoUtf8(Fila, Columna);
    return QString::fromUtf8(Utf8.data(), Utf8.size());
}

int TModeloMovimientos::Posicion(int Fila) const {
    return FilaEnOrden(Fila).Posicion;
}

int TModeloMovimientos::BuscaPosicion(int Posicion) const {
    if (Posicion < 0 || static_cast<size_t>(Posicion) >= FGuardadaDePosicion.size())
        return -1;
    const qint32 Guardada = FGuardadaDePosicion[static_cast<size_t>(Posicion)];
    return Guardada < 0 ? -1 : static_cast<int>(FLugar[static_cast<size_t>(Guardada)]);
}

void TModeloMovimientos::Reordena(const std::vector<int>& NuevoOrden) {
    Q_ASSERT(NuevoOrden.size() == FOrden.size());
    AnunciaFilas();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList Anteriores = persistentIndexList();
    std::vector<quint32> GuardadaDeAnterior;
    GuardadaDeAnterior.reserve(static_cast<size_t>(Anteriores.size()));
    for (const QModelIndex& Anterior : Anteriores)
        GuardadaDeAnterior.push_back(FOrden[static_cast<size_t>(Anterior.row())]);
    std::vector<quint32> Orden(FOrden.size());
    for (size_t I = 0; I < NuevoOrden.size(); ++I)
        Orden[I] = FOrden[static_cast<size_t>(NuevoOrden[I])];
    FOrden = std::move(Orden);
    for (size_t I = 0; I < FOrden.size(); ++I)
        FLugar[FOrden[I]] = static_cast<quint32>(I);
    QModelIndexList Nuevos;
    Nuevos.reserve(Anteriores.size());
    for (qsizetype I = 0; I < Anteriores.size(); ++I)
        Nuevos.append(index(static_cast<int>(FLugar[GuardadaDeAnterior[static_cast<size_t>(I)]]),
                            Anteriores[I].column()));
    changePersistentIndexList(Anteriores, Nuevos);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
