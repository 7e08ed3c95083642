/*
 * Keeps the movements of an account as fixed-size rows whose texts lie packed in memory blocks,
 * and builds display text only when a cell is asked for. AnadeFila stores a row at once, but views
 * learn of it in batches through AnunciaFilas, so rowCount() can lag behind NumFilas(). Stored
 * rows never move: sorting only changes FOrden (visible to stored) and its inverse FLugar.
 * Balances, equivalences and the position map are keyed by stored row, which is why they survive a
 * reorder. Accessors taking a row expect a visible one and translate it with Guardada.
 */
#include "ModeloMovimientos.h"

#include "Codificacion.h"
#include "Conversiones.h"

#include <algorithm>
#include <cstring>

namespace {

struct TDescripcionColumna {
    const char* Titulo;
    Qt::Alignment Alineacion;
};

// Indexed directly by column number, so the entries must follow the order of the Columna enum.
const TDescripcionColumna Columnas[NumColumnas] = {
    {"Oficina", Qt::AlignLeft},         {"F.Operación", Qt::AlignHCenter},
    {"F.Valor", Qt::AlignHCenter},      {"Cpto.Común", Qt::AlignHCenter},
    {"Cpto.Propio", Qt::AlignHCenter},  {"Importe Debe", Qt::AlignRight},
    {"Importe Haber", Qt::AlignRight},  {"NºDocumento", Qt::AlignHCenter},
    {"Referencia 1", Qt::AlignHCenter}, {"Referencia 2", Qt::AlignHCenter},
    {"Concepto", Qt::AlignLeft},        {"Saldo", Qt::AlignRight},
};

// Longitudes de los campos fijos de un registro 22 entero en ASCII: las de casi todas las
// filas, que así no las guardan.
constexpr std::array<quint8, GuConceptos> LongitudesDeSiempre = {4, 6, 6, 2, 3, 10, 12, 16};

// Cada cuántas filas nuevas se mira si toca anunciarlas.
constexpr quint32 FilasEntreRelojes = 64;

// Suma que da la vuelta en vez de desbordar: un fichero hostil no llega a otra cosa.
qint64 SumaSinDesbordar(qint64 A, qint64 B) {
    // Signed overflow is undefined in C++; the detour through unsigned arithmetic makes it wrap.
    return static_cast<qint64>(static_cast<quint64>(A) + static_cast<quint64>(B));
}

qint64 ConSigno(qint64 Centimos, bool Debe) {
    // Negating through unsigned also copes with the lowest qint64, which has no positive
    // counterpart.
    return Debe ? static_cast<qint64>(0 - static_cast<quint64>(Centimos)) : Centimos;
}

// El lado del importe que no toca lleva siempre 14 blancos.
const QString LadoVacio(14, QLatin1Char(' '));

// Campo guardado de cada columna de texto tal cual; -1 si la columna se formatea.
int CampoDeColumna(int Columna) {
    switch (Columna) {
    case ColOficina:
        return GuOficina;
    case ColConceptoComun:
        return GuConceptoComun;
    case ColConceptoPropio:
        return GuConceptoPropio;
    case ColDocumento:
        return GuDocumento;
    case ColReferencia1:
        return GuReferencia1;
    case ColReferencia2:
        return GuReferencia2;
    default:
        return -1;
    }
}

QString DeUtf8(QByteArrayView Utf8) {
    return QString::fromUtf8(Utf8.data(), Utf8.size());
}

} // namespace

TModeloMovimientos::TModeloMovimientos(QObject* Padre) : QAbstractTableModel(Padre) {
    // The timer covers the tail of a batch: if no further row arrives to trigger the announcement,
    // it fires once and announces what is pending.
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
    // Must report announced rows, not stored ones: Qt requires the count to change only between
    // beginInsertRows and endInsertRows.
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
    // An offset is block number times TamanoBloque plus the place inside the block, even when the
    // first block is smaller than that. So 2 * TamanoBloque + 10 is byte 10 of block 2.
    return FBloques[Desplazamiento / TamanoBloque].Datos() + Desplazamiento % TamanoBloque;
}

// Los bloques se llenan enteros y no se mueven, salvo el primero, que empieza pequeño y
// crece al doble: una cuenta corta no ocupa un bloque entero (las filas se guardan por
// desplazamiento, así que moverlo no las toca).
char* TModeloMovimientos::ReservaBytes(qsizetype Cuantos, quint64& Desplazamiento) {
    // A row's bytes never straddle two blocks: if they don't fit, the rest of the block stays
    // unused and another is opened. FUsadoUltimoBloque starts at TamanoBloque, so with no blocks
    // yet the first reservation lands here too.
    if (FUsadoUltimoBloque + Cuantos > TamanoBloque) {
        FCapacidadUltimoBloque = FBloques.empty() ? TamanoInicial : TamanoBloque;
        FCapacidadUltimoBloque = std::max(FCapacidadUltimoBloque, Cuantos);
        FBloques.emplace_back(FCapacidadUltimoBloque);
        FUsadoUltimoBloque = 0;
    }
    // Only a block that began small gets here. With capacity 4096, 4000 bytes used and 200 wanted,
    // the candidate is max(8192, 4200) = 8192, capped at TamanoBloque. The cap still leaves enough
    // room, since the check above has ruled out needing more than a full block.
    if (FUsadoUltimoBloque + Cuantos > FCapacidadUltimoBloque) {
        const qsizetype Capacidad = std::min(
            TamanoBloque, std::max(FCapacidadUltimoBloque * 2, FUsadoUltimoBloque + Cuantos));
        TBloqueMemoria Mayor(Capacidad);
        // Views returned earlier by Guardado still point at the old memory, so they must not be
        // kept while rows are being added.
        std::memcpy(Mayor.Datos(), FBloques.back().Datos(),
                    static_cast<size_t>(FUsadoUltimoBloque));
        FBloques.back() = std::move(Mayor);
        FCapacidadUltimoBloque = Capacidad;
    }
    Desplazamiento = (FBloques.size() - 1) * quint64(TamanoBloque) + FUsadoUltimoBloque;
    FUsadoUltimoBloque += Cuantos;
    return FBloques.back().Datos() + (Desplazamiento % TamanoBloque);
}

void TModeloMovimientos::SueltaSobrante() {
    if (!FBloques.empty())
        FBloques.back().SueltaDesde(FUsadoUltimoBloque);
}

void TModeloMovimientos::AnadeFila(const TMovimiento& Movimiento) {
    AnadeFila(TFilaCodificada::De(Movimiento));
}

void TModeloMovimientos::AnadeFila(const TFilaCodificada& Codificada) {
    TFila Fila{};
    bool DeSiempre = true;
    // If the eight fixed fields all have their usual lengths nothing is written for them; a single
    // different one makes the row carry all eight in front of its texts. The length of the
    // concepts always goes in the row itself.
    for (int C = 0; C < GuConceptos; ++C)
        DeSiempre = DeSiempre && Codificada.Longitud[C] == LongitudesDeSiempre[C];
    const qsizetype Prefijo = DeSiempre ? 0 : GuConceptos;
    const auto Textos = static_cast<qsizetype>(Codificada.Bytes.size());
    quint64 Desplazamiento = 0;
    if (Prefijo + Textos > 0) {
        char* Destino = ReservaBytes(Prefijo + Textos, Desplazamiento);
        // Each length takes one byte, so a fixed field longer than 255 bytes would throw off the
        // start of the fields after it.
        for (int C = 0; C < Prefijo; ++C)
            Destino[C] = static_cast<char>(Codificada.Longitud[C]);
        std::memcpy(Destino + Prefijo, Codificada.Bytes.data(), static_cast<size_t>(Textos));
    }
    const auto Centimos = static_cast<quint64>(Codificada.Centimos);
    // Split in 32-bit halves so the struct needs only 4-byte alignment; with 64-bit members it
    // would be padded beyond its 20 bytes.
    Fila.CentimosBajo = static_cast<quint32>(Centimos);
    Fila.CentimosAlto = static_cast<quint32>(Centimos >> 32);
    Fila.DesplazamientoBajo = static_cast<quint32>(Desplazamiento);
    // The offset has 46 bits in all, 32 low and 14 high. The mask keeps the top two bits clear for
    // the marks set below.
    Fila.DesplazamientoAlto = static_cast<quint16>((Desplazamiento >> 32) & 0x3FFF);
    if (Codificada.Debe)
        Fila.DesplazamientoAlto |= TFila::MarcaDebe;
    if (!DeSiempre)
        Fila.DesplazamientoAlto |= TFila::MarcaLongitudes;
    Fila.LongitudConceptos = Codificada.Longitud[GuConceptos];
    Fila.Posicion = Codificada.Posicion;
    const auto Guardada = static_cast<quint32>(FFilas.size());
    // Must run before this row's amount is added: row 64 records the sum of rows 0 to 63 as entry
    // 1.
    if (Guardada % FilasPorSuma == 0)
        FSumasPrevias.push_back(FSumaImportes);
    FSumaImportes = SumaSinDesbordar(FSumaImportes, ConSigno(Codificada.Centimos, Codificada.Debe));
    FFilas.push_back(Fila);
    // Once the list has been sorted, both maps must grow with every row. The new one goes last on
    // screen, and its place is the size of FOrden before the push, so FLugar is filled first.
    if (!FOrden.empty()) {
        FLugar.push_back(static_cast<quint32>(FOrden.size()));
        FOrden.push_back(Guardada);
    }
    // Stored row numbers only grow, so this list stays sorted for the binary search in Movimiento.
    if (Codificada.Equivalencia)
        FEquivalencias.emplace_back(Guardada, *Codificada.Equivalencia);
    ApuntaPosicion(Fila.Posicion, Guardada);
    // Preguntar la hora en cada fila se notaba en la carga.
    if (FAnunciadas == 0 || (Guardada % FilasEntreRelojes == 0 &&
                             FDesdeUltimoAnuncio.elapsed() >= MilisegundosEntreAnuncios))
        AnunciaFilas();
    else if (!FTemporizador.isActive())
        FTemporizador.start(MilisegundosEntreAnuncios);
}

// Apunta qué fila guardada tiene esa posición; mientras sean seguidas, no hace falta.
void TModeloMovimientos::ApuntaPosicion(int Posicion, quint32 Guardada) {
    // Example: positions 5, 6 and 7 need no map, being stored rows 0, 1 and 2. If 9 comes next,
    // its index is 4 but its stored row is 3, so the map is created as 0, 1, 2, then extended with
    // -1 and given 3 at index 4. Position 8 is left at -1, that is, not found.
    if (FPrimeraPosicion < 0)
        FPrimeraPosicion = Posicion;
    const qint64 Indice = qint64(Posicion) - FPrimeraPosicion;
    if (FGuardadaDePosicion.empty() && Indice == qint64(Guardada))
        return;
    if (FGuardadaDePosicion.empty()) {
        // La primera que no sigue: desde aquí, el mapa entero.
        FGuardadaDePosicion.resize(Guardada);
        for (quint32 G = 0; G < Guardada; ++G)
            FGuardadaDePosicion[G] = static_cast<qint32>(G);
    }
    // A position lower than the first one gets no entry and cannot be looked up; a repeated one
    // ends up pointing at the last row that carried it.
    if (Indice >= 0 && Indice < (qint64(1) << 31)) {
        if (static_cast<size_t>(Indice) >= FGuardadaDePosicion.size())
            FGuardadaDePosicion.resize(static_cast<size_t>(Indice) + 1, -1);
        FGuardadaDePosicion[static_cast<size_t>(Indice)] = static_cast<qint32>(Guardada);
    }
}

// Starts from the nearest recorded sum and adds at most 64 rows. For stored row 130 that is the
// initial balance, entry 2 (rows 0 to 127) and rows 128, 129 and 130.
qint64 TModeloMovimientos::Saldo(int Fila) const {
    const quint32 G = Guardada(Fila);
    const quint32 Desde = G - G % FilasPorSuma;
    qint64 Suma = SumaSinDesbordar(FSaldoInicial, FSumasPrevias[G / FilasPorSuma]);
    for (quint32 I = Desde; I <= G; ++I) {
        const TFila& F = FFilas[I];
        Suma = SumaSinDesbordar(Suma, ConSigno(F.Centimos(), F.Debe()));
    }
    return Suma;
}

// Called for the first row, on every 64th stored row if enough time has passed, by the timer, and
// before a reorder. The clock restarts even when nothing is pending.
void TModeloMovimientos::AnunciaFilas() {
    FTemporizador.stop();
    FDesdeUltimoAnuncio.restart();
    if (FAnunciadas == NumFilas())
        return;
    beginInsertRows(QModelIndex(), FAnunciadas, NumFilas() - 1);
    // Has to change between the begin and end calls, so that views see the new count when they are
    // notified.
    FAnunciadas = NumFilas();
    endInsertRows();
}

void TModeloMovimientos::Vacia() {
    FTemporizador.stop();
    beginResetModel();
    FBloques.clear();
    // Marking the absent last block as full makes the next reservation open a new small one.
    FUsadoUltimoBloque = TamanoBloque;
    FCapacidadUltimoBloque = TamanoBloque;
    FFilas.clear();
    FOrden.clear();
    FLugar.clear();
    FGuardadaDePosicion.clear();
    FPrimeraPosicion = -1;
    FEquivalencias.clear();
    // FSaldoInicial is not reset here: Saldo goes on adding the old value until FijaSaldoInicial
    // is called.
    FSumaImportes = 0;
    FSumasPrevias.clear();
    FAnunciadas = 0;
    endResetModel();
}

// Finds a field by adding up the lengths of those before it. In a row with the usual lengths the
// concepts start 4+6+6+2+3+10+12+16 = 59 bytes after the row's offset; in a row with its own
// lengths, the 8 length bytes are skipped first. The view points into the block, without copying.
QByteArrayView TModeloMovimientos::Guardado(int Fila, CampoGuardado Campo) const {
    const TFila& Datos = FilaEnOrden(Fila);
    quint64 Desplazamiento = Datos.Desplazamiento();
    const auto Longitud = [&](int C) -> qsizetype {
        if (C == GuConceptos)
            return Datos.LongitudConceptos;
        // Read as unsigned, or a length above 127 could come out negative.
        return Datos.LongitudesEnBloque()
                   ? static_cast<unsigned char>(*Bytes(Datos.Desplazamiento() + quint64(C)))
                   : LongitudesDeSiempre[C];
    };
    if (Datos.LongitudesEnBloque())
        Desplazamiento += GuConceptos;
    for (int C = 0; C < Campo && C < GuConceptos; ++C)
        Desplazamiento += quint64(Longitud(C));
    const qsizetype N = Longitud(Campo);
    // An empty field at the very end of a full block would have an offset belonging to the next
    // block, which may not exist, so no address is computed for it.
    if (N == 0)
        return {};
    return QByteArrayView(Bytes(Desplazamiento), N);
}

qint64 TModeloMovimientos::Centimos(int Fila) const {
    return FilaEnOrden(Fila).Centimos();
}

bool TModeloMovimientos::EsDebe(int Fila) const {
    return FilaEnOrden(Fila).Debe();
}

QString TModeloMovimientos::TextoImporte(const TFila& Fila, bool LadoDebe) const {
    return Fila.Debe() == LadoDebe ? FormateaCentimos(Fila.Centimos(), true) : LadoVacio;
}

QString TModeloMovimientos::Texto(int Fila, int Columna) const {
    const int Campo = CampoDeColumna(Columna);
    if (Campo >= 0)
        return DeUtf8(Guardado(Fila, static_cast<CampoGuardado>(Campo)));
    switch (Columna) {
    case ColFechaOperacion:
        return PasaFecha6a8(DeUtf8(Guardado(Fila, GuFechaOperacion)));
    case ColFechaValor:
        return PasaFecha6a8(DeUtf8(Guardado(Fila, GuFechaValor)));
    case ColImporteDebe:
        return TextoImporte(FilaEnOrden(Fila), true);
    case ColImporteHaber:
        return TextoImporte(FilaEnOrden(Fila), false);
    case ColConcepto:
        // Concepts are stored joined by line breaks; a cell shows them on one line, while
        // Movimiento splits them again.
        return DeUtf8(Guardado(Fila, GuConceptos)).replace(QLatin1Char('\n'), QLatin1Char(' '));
    case ColSaldo:
        return FormateaCentimos(Saldo(Fila), true);
    default:
        return {};
    }
}

TTextosFila TModeloMovimientos::Textos(int Fila) const {
    TTextosFila Textos;
    for (int C = 0; C < ColConcepto; ++C)
        Textos[static_cast<size_t>(C)] = Texto(Fila, C);
    return Textos;
}

int TModeloMovimientos::Posicion(int Fila) const {
    return FilaEnOrden(Fila).Posicion;
}

TMovimiento TModeloMovimientos::Movimiento(int Fila) const {
    const int Ano = AnoActual();
    // Keeps the text from the file beside the parsed date; the year is read once so that both
    // dates are interpreted against the same one.
    const auto Fecha = [&](CampoGuardado Campo) {
        const QString Original = DeUtf8(Guardado(Fila, Campo));
        return TFecha{FechaDeAAMMDD(Original, Ano), Original};
    };
    const TFila& Datos = FilaEnOrden(Fila);
    TMovimiento M;
    M.Posicion = Datos.Posicion;
    M.Oficina = DeUtf8(Guardado(Fila, GuOficina));
    M.FechaOperacion = Fecha(GuFechaOperacion);
    M.FechaValor = Fecha(GuFechaValor);
    M.ConceptoComun = DeUtf8(Guardado(Fila, GuConceptoComun));
    M.ConceptoPropio = DeUtf8(Guardado(Fila, GuConceptoPropio));
    M.Debe = Datos.Debe();
    M.Centimos = Datos.Centimos();
    M.Documento = DeUtf8(Guardado(Fila, GuDocumento));
    M.Referencia1 = DeUtf8(Guardado(Fila, GuReferencia1));
    M.Referencia2 = DeUtf8(Guardado(Fila, GuReferencia2));
    const QString Conceptos = DeUtf8(Guardado(Fila, GuConceptos));
    // Splitting an empty string would give a list with one empty concept instead of an empty list.
    if (!Conceptos.isEmpty())
        M.Conceptos = Conceptos.split(QLatin1Char('\n'));
    // Few rows need an equivalence entry, so it is looked up by stored row number and not by
    // visible row.
    const auto Equivalencia =
        std::lower_bound(FEquivalencias.begin(), FEquivalencias.end(), Guardada(Fila),
                         [](const auto& Par, quint32 Valor) { return Par.first < Valor; });
    if (Equivalencia != FEquivalencias.end() && Equivalencia->first == Guardada(Fila))
        M.Equivalencia = Equivalencia->second;
    return M;
}

// Works in two steps: position to stored row, directly or through the map, and then stored row to
// visible row. The result may be a row not yet announced to the views.
int TModeloMovimientos::BuscaPosicion(int Posicion) const {
    const qint64 Indice = qint64(Posicion) - FPrimeraPosicion;
    if (FPrimeraPosicion < 0 || Indice < 0)
        return -1;
    qint64 G = Indice;
    if (!FGuardadaDePosicion.empty())
        G = static_cast<size_t>(Indice) < FGuardadaDePosicion.size()
                ? FGuardadaDePosicion[static_cast<size_t>(Indice)]
                : -1;
    if (G < 0 || G >= qint64(FFilas.size()))
        return -1;
    return FLugar.empty() ? static_cast<int>(G) : static_cast<int>(FLugar[static_cast<size_t>(G)]);
}

void TModeloMovimientos::Reordena(const std::vector<int>& NuevoOrden) {
    // NuevoOrden must also be a permutation: a row missing or repeated would leave FLugar out of
    // step with FOrden.
    Q_ASSERT(NuevoOrden.size() == FFilas.size());
    // Pending rows are announced first, so the layout change covers every row that NuevoOrden
    // mentions.
    AnunciaFilas();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList Anteriores = persistentIndexList();
    // Persistent indexes (selection, current cell) are noted by stored row while the old order
    // still holds; afterwards their visible rows would mean other movements.
    std::vector<quint32> GuardadaDeAnterior;
    GuardadaDeAnterior.reserve(static_cast<size_t>(Anteriores.size()));
    for (const QModelIndex& Anterior : Anteriores)
        GuardadaDeAnterior.push_back(Guardada(Anterior.row()));
    // Built apart because Guardada still reads the old FOrden. With FOrden {2, 0, 1} and
    // NuevoOrden {1, 2, 0} the result is {0, 1, 2}.
    std::vector<quint32> Orden(NuevoOrden.size());
    for (size_t I = 0; I < NuevoOrden.size(); ++I)
        Orden[I] = Guardada(NuevoOrden[I]);
    FOrden = std::move(Orden);
    FLugar.resize(FOrden.size());
    // The inverse map: if visible row 0 shows stored row 2, then FLugar[2] is 0.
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
