/*
 * Opens a statement, reads up to its first account header on the calling thread and then gives the
 * same reader to a loader for the rest. The loader hands back accounts, movements and a final
 * summary through the Mete... methods, which fill one model per account. LeeCabecera() must have
 * returned true before Carga() or CargaEnEsteHilo(), since both take the reader it leaves open.
 * Movements do not say which account they belong to, so each one goes to the last account
 * received.
 */
#include "Extracto.h"

#include "ModeloMovimientos.h"

#include <QFile>

QString DescribeFalloCabecera(TFalloCabecera Fallo, const QString& NombreFichero) {
    switch (Fallo) {
    case TFalloCabecera::NoSePuedeLeer:
        // Qt cambia por "�" cada byte de un nombre que no es UTF-8: así no se encuentra.
        if (NombreFichero.contains(QChar::ReplacementCharacter) && !QFile::exists(NombreFichero))
            return QStringLiteral("No se puede leer el fichero \"%1\": su nombre no es UTF-8 "
                                  "válido. Cámbielo de nombre para abrirlo.")
                .arg(NombreFichero);
        return QStringLiteral("No se puede leer el fichero \"%1\": no existe, no es un fichero "
                              "normal o no tiene permiso de lectura.")
            .arg(NombreFichero);
    case TFalloCabecera::NoEsExtracto:
        return QStringLiteral("El fichero \"%1\" no es un extracto en norma AEB43: no contiene "
                              "ningún registro de cabecera de cuenta (tipo 11).")
            .arg(NombreFichero);
    // No text here: a read error has its own in FErrorLectura, which TextoFallo() returns instead.
    case TFalloCabecera::ErrorLectura:
    case TFalloCabecera::Ninguno:
        break;
    }
    return {};
}

TExtracto::TExtracto(const QString& Nombre, TCodificacion Codificacion, QObject* Padre)
    : QObject(Padre), FNombre(Nombre), FCodificacion(Codificacion) {}

TExtracto::~TExtracto() {
    AbandonaCarga();
}

bool TExtracto::HaCambiado() const {
    return HuellaDe(FNombre) != FHuella;
}

bool TExtracto::LeeCabecera() {
    FLector = std::make_unique<TLectorExtracto>(FCodificacion);
    FProgreso = FLector->Progreso();
    // Taken before opening, so that a file replaced between the two steps counts as changed.
    FHuella = HuellaDe(FNombre);
    if (!FLector->Abre(FNombre)) {
        FFallo = TFalloCabecera::NoSePuedeLeer;
        FLector.reset();
        return false;
    }
    if (FLector->Siguiente() == TSuceso::Cuenta) {
        MeteCuenta(FLector->Cabecera());
        return true;
    }
    const TErrorCarga& Error = FLector->FinLectura().Error;
    FFallo = Error.Hay ? TFalloCabecera::ErrorLectura : TFalloCabecera::NoEsExtracto;
    // Both values go in one arg() call: if chained, a "%2" in the file name would be taken as the
    // place for the error.
    FErrorLectura =
        QStringLiteral("No se puede leer el fichero \"%1\": %2").arg(FNombre, Error.Texto());
    FLector.reset();
    return false;
}

QString TExtracto::TextoFallo() const {
    return FFallo == TFalloCabecera::ErrorLectura ? FErrorLectura
                                                  : DescribeFalloCabecera(FFallo, FNombre);
}

TListaEur* TExtracto::Carga() {
    Q_ASSERT(FLector && !FCarga);
    // The reader moves to the loader, which goes on after the first header; FLector is null from
    // here on.
    FCarga = new TListaEur(FNombre, this, std::move(FLector));
    return FCarga;
}

bool TExtracto::CargaEnEsteHilo() {
    const std::unique_ptr<TListaEur> Cargador(Carga());
    Cargador->LeeEnEsteHilo();
    return !Cargador->Error().Hay;
}

qint64 TExtracto::NumMovimientos() const {
    qint64 Total = 0;
    for (const TCuenta& Cuenta : FCuentas)
        Total += Cuenta.Modelo->NumFilas();
    return Total;
}

qint64 TExtracto::BytesLeidos() const {
    // Relaxed order is enough for a progress figure that guards no other data. It is 0 before
    // LeeCabecera().
    return FProgreso ? FProgreso->BytesLeidos.load(std::memory_order_relaxed) : 0;
}

qint64 TExtracto::TamanoFichero() const {
    return FProgreso ? FProgreso->Tamano.load(std::memory_order_relaxed) : 0;
}

void TExtracto::AbandonaCarga() {
    if (FCarga)
        FCarga->Terminate();
    FCarga = nullptr;
}

const TCabeceraCuenta& TExtracto::Cabecera(int Cuenta) const {
    // The index must be between 0 and NumCuentas() - 1; it is not checked. The reference lasts
    // until the next account arrives, when the vector may move its elements.
    return FCuentas[static_cast<size_t>(Cuenta)].Cabecera;
}

TModeloMovimientos* TExtracto::Modelo(int Cuenta) const {
    return FCuentas[static_cast<size_t>(Cuenta)].Modelo;
}

const TCuentaLeida* TExtracto::CuentaLeida(int Cuenta) const {
    return FCuentas[static_cast<size_t>(Cuenta)].Leida;
}

void TExtracto::MeteCuenta(const TCabeceraCuenta& Cabecera) {
    if (!FCuentas.empty())
        FCuentas.back().Modelo->AnunciaFilas();
    auto* Modelo = new TModeloMovimientos(this);
    // Sin saldo legible (la carga se detiene en él), el saldo se cuenta desde cero.
    Modelo->FijaSaldoInicial(Cabecera.SaldoInicial.value_or(0));
    FCuentas.push_back({Cabecera, Modelo});
    // Emitted after the insertion, so a slot can already use the index: 0 for the first account,
    // which arrives inside LeeCabecera().
    emit CuentaNueva(NumCuentas() - 1);
}

void TExtracto::MeteMovimiento(const TFilaCodificada& Fila) {
    if (!FCuentas.empty())
        FCuentas.back().Modelo->AnadeFila(Fila);
}

// Cada cuenta acabada se empareja con la suya por la línea de su registro 11.
void TExtracto::MeteResumen(const TResumenExtracto& Resumen) {
    FCarga = nullptr;
    // Copied first: the Leida pointers set below must point into this copy, kept by the statement,
    // and not into the caller's summary.
    FResumen = Resumen;
    for (TCuenta& Cuenta : FCuentas) {
        Cuenta.Modelo->AnunciaFilas();
        Cuenta.Modelo->SueltaSobrante();
        for (const TCuentaLeida& Leida : FResumen->Cuentas) {
            if (Leida.Cabecera.Linea == Cuenta.Cabecera.Linea)
                Cuenta.Leida = &Leida;
        }
    }
    emit ResumenRecibido();
}
