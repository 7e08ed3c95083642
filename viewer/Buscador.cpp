#include "Buscador.h"

#include "ModeloMovimientos.h"

#include <QElapsedTimer>
#include <utility>

namespace {
constexpr int FilasPorPaso = 2000;      // entre dos miradas al reloj al indexar
constexpr int EntradasPorPaso = 50'000; // y al buscar
} // namespace

TBuscador::TBuscador(QObject* Padre) : QObject(Padre) {
    FTramo.setInterval(1);
    connect(&FTramo, &QTimer::timeout, this, &TBuscador::Trabaja);
}

void TBuscador::PonOrigen(TModeloMovimientos* Origen) {
    for (const QMetaObject::Connection& Conexion : FConexiones)
        disconnect(Conexion);
    FConexiones.clear();
    FOrigen = Origen;
    if (Origen) {
        FConexiones << connect(Origen, &QAbstractItemModel::rowsInserted, this,
                               [this] { FTramo.start(); })
                    << connect(Origen, &QAbstractItemModel::layoutAboutToBeChanged, this,
                               &TBuscador::OrigenPorReordenar)
                    << connect(Origen, &QAbstractItemModel::layoutChanged, this,
                               &TBuscador::OrigenReordenado)
                    << connect(Origen, &QAbstractItemModel::modelReset, this, &TBuscador::Reinicia);
    }
    Reinicia();
}

void TBuscador::Reinicia() {
    FFiltro.Vacia();
    FFiltrado.Filtra(nullptr, 0, {});
    FVistas = 0;
    FFiltro.Busca(FTexto);
    FIndexando = FFiltro.Activa(); // sin palabras escritas no hace falta índice
    const bool EraActivo = FActivo;
    FActivo = false;
    if (EraActivo)
        emit Cambiado();
    if (FIndexando)
        FTramo.start();
}

void TBuscador::Prepara() {
    FIndexando = true;
    FTramo.start();
}

void TBuscador::Acaba() {
    while (FTramo.isActive())
        Trabaja();
}

void TBuscador::Busca(const QString& Texto) {
    FTexto = Texto;
    FFiltro.Busca(Texto);
    FVistas = 0;
    if (!FFiltro.Activa()) {
        FTramo.stop();
        FIndexando = false;
        FFiltrado.Filtra(nullptr, 0, {});
        FActivo = false;
        emit Cambiado();
        return;
    }
    Prepara();
}

// Un tramo: primero el índice de las filas nuevas, luego la búsqueda.
void TBuscador::Trabaja() {
    if (!FOrigen) {
        FTramo.stop();
        return;
    }
    QElapsedTimer Reloj;
    Reloj.start();
    if (FIndexando && !AvanzaIndice(MilisegundosPorTramo))
        return;
    if (!FFiltro.Activa()) {
        FTramo.stop();
        return;
    }
    while (Reloj.elapsed() < MilisegundosPorTramo && !FFiltro.AvanzaBusqueda(EntradasPorPaso)) {
    }
    if (!FFiltro.BusquedaAcabada())
        return;
    FTramo.stop();
    if (FActivo && FVistas > 0)
        AnadeNuevas();
    else
        Aplica();
}

// Falso si queda índice por hacer tras el tiempo dado.
bool TBuscador::AvanzaIndice(qint64 Hasta) {
    QElapsedTimer Reloj;
    Reloj.start();
    while (!FFiltro.Indexa(*FOrigen, FilasPorPaso)) {
        if (Reloj.elapsed() >= Hasta)
            return false;
    }
    return true;
}

void TBuscador::Aplica() {
    FFiltrado.Filtra(FOrigen, FOrigen->rowCount(), [this](int Fila) { return Muestra(Fila); });
    FVistas = FOrigen->rowCount();
    FActivo = true;
    Suma();
    emit Cambiado();
}

// Las filas que llegan durante la carga se filtran al llegar, sin rehacer las demás.
void TBuscador::AnadeNuevas() {
    const int Filas = FOrigen->rowCount();
    if (Filas <= FVistas)
        return;
    FFiltrado.AnadeDesde(FVistas, Filas, [this](int Fila) { return Muestra(Fila); });
    FVistas = Filas;
    Suma();
    emit Cambiado();
}

bool TBuscador::Muestra(int FilaOrigen) const {
    return FFiltro.Coincide(FOrigen->Posicion(FilaOrigen));
}

void TBuscador::Suma() {
    FSumaDebe = FSumaHaber = 0;
    for (int Fila = 0; Fila < FFiltrado.NumFilas(); ++Fila) {
        const int Origen = FFiltrado.FilaOrigen(Fila);
        (FOrigen->EsDebe(Origen) ? FSumaDebe : FSumaHaber) += FOrigen->Centimos(Origen);
    }
}

// Con la búsqueda a medias, lo que se ve no sale de sus marcas: se guarda qué movimientos
// son para seguir viéndolos en el orden nuevo.
void TBuscador::OrigenPorReordenar() {
    FPosicionesVistas.clear();
    if (!FActivo || FFiltro.BusquedaAcabada())
        return;
    FPosicionesVistas.reserve(size_t(FFiltrado.NumFilas()));
    for (int Fila = 0; Fila < FFiltrado.NumFilas(); ++Fila)
        FPosicionesVistas.push_back(FOrigen->Posicion(FFiltrado.FilaOrigen(Fila)));
}

// Con el índice entero, basta rehacer la lista en el orden nuevo; si no, el índice
// (que sigue el orden de las filas) vuelve a empezar. Si la búsqueda no ha acabado (lo
// escrito cambió, o faltan las últimas filas de la carga), sus marcas aún no valen:
// siguen a la vista los mismos movimientos y, al acabar, la lista se rehace entera.
void TBuscador::OrigenReordenado() {
    const std::vector<int> Vistas = std::exchange(FPosicionesVistas, {});
    if (FFiltro.Indexadas() < FOrigen->NumFilas()) {
        Reinicia();
        return;
    }
    if (!FActivo)
        return;
    if (FFiltro.BusquedaAcabada()) {
        Aplica();
        return;
    }
    std::vector<char> Vista(size_t(FOrigen->NumFilas()), 0);
    for (const int Posicion : Vistas) {
        const int Fila = FOrigen->BuscaPosicion(Posicion);
        if (Fila >= 0)
            Vista[size_t(Fila)] = 1;
    }
    FFiltrado.Filtra(FOrigen, FOrigen->rowCount(),
                     [&Vista](int Fila) { return Vista[size_t(Fila)] != 0; });
    FVistas = 0;
    emit Cambiado();
}

int TBuscador::FilaOrigen(int FilaVista) const {
    if (!FActivo || FilaVista < 0 || FilaVista >= FFiltrado.NumFilas())
        return FActivo ? -1 : FilaVista;
    return FFiltrado.FilaOrigen(FilaVista);
}

int TBuscador::FilaVista(int FilaOrigen) const {
    return FActivo ? FFiltrado.FilaDe(FilaOrigen) : FilaOrigen;
}
