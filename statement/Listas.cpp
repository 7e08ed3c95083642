#include "Listas.h"

#include "Conversiones.h"
#include "Errores.h"
#include "LectorLineas.h"
#include "ModeloMovimientos.h"

namespace {

// El lado del importe que no toca lleva siempre 14 blancos.
const QString LadoVacio(14, QLatin1Char(' '));

QString DescribeCampo(const char* Nombre, Registro::TCampo C) {
    return QStringLiteral("%1 (posiciones %2-%3)")
        .arg(QString::fromUtf8(Nombre))
        .arg(C.Posicion)
        .arg(C.Posicion + C.Longitud - 1);
}

// Nombres de los campos que pueden fallar al convertirse, para el error de carga.
const QString CampoSaldoInicial = DescribeCampo("saldo inicial", Registro11::SaldoInicial);
const QString CampoImporte = DescribeCampo("importe del movimiento", Registro22::Importe);
const QString CampoApuntesDebe =
    DescribeCampo("número de apuntes del debe", Registro33::ApuntesDebe);
const QString CampoTotalDebe = DescribeCampo("total del debe", Registro33::TotalDebe);
const QString CampoApuntesHaber =
    DescribeCampo("número de apuntes del haber", Registro33::ApuntesHaber);
const QString CampoTotalHaber = DescribeCampo("total del haber", Registro33::TotalHaber);
const QString CampoSaldoFinal = DescribeCampo("saldo final", Registro33::SaldoFinal);

bool EsClaveDebe(QStringView Clave) {
    return Clave.size() == 1 && Clave[0] == QLatin1Char(Registro::ClaveDebe);
}

} // namespace

QString TErrorCarga::Texto() const {
    if (!Hay)
        return {};
    if (Linea <= 0)
        return Detalle;
    if (Campo.isEmpty())
        return QStringLiteral("línea %1: %2").arg(Linea).arg(Detalle);
    return QStringLiteral("línea %1, %2: %3").arg(Linea).arg(Campo, Detalle);
}

TListaMovtos::TListaMovtos(const QString& Nombre, TModeloMovimientos* LV, TDestinoTexto SSI,
                           TDestinoTexto SSF, TDestinoTexto SND, TDestinoTexto STD,
                           TDestinoTexto SNH, TDestinoTexto STH)
    : FLV(LV), FSSI(std::move(SSI)), FSSF(std::move(SSF)), FSND(std::move(SND)),
      FSTD(std::move(STD)), FSNH(std::move(SNH)), FSTH(std::move(STH)), FNombre(Nombre) {
    FreeOnTerminate = true;
    Priority = QThread::NormalPriority;
}

void TListaMovtos::Execute() {
    while (!Terminated()) {
        try {
            LeeFichero(FNombre);
        } catch (const TErrorLumbre& Error) {
            FError = {true, 0, {}, Error.Mensaje()};
            Terminate();
        } catch (const std::exception& Error) {
            FError = {true, 0, {}, QString::fromLocal8Bit(Error.what())};
            Terminate();
        }
    }
}

void TListaMovtos::EnviaElemento(const QString& Ofic, const QString& FOper, const QString& FValor,
                                 const QString& CComun, const QString& CPropio, const QString& Debe,
                                 const QString& Haber, const QString& Doc, const QString& Ref1,
                                 const QString& Ref2, TPosicion Posic) {
    FOfic = Ofic;
    FFOper = FOper;
    FFValor = FValor;
    FCComun = CComun;
    FCPropio = CPropio;
    FDebe = Debe;
    FHaber = Haber;
    FDoc = Doc;
    FRef1 = Ref1;
    FRef2 = Ref2;
    FPosic = Posic;
    // Se codifica aquí para que la entrega en el hilo principal sea solo copiar bytes.
    TModeloMovimientos::CodificaFila(
        {FOfic, FFOper, FFValor, FCComun, FCPropio, FDebe, FHaber, FDoc, FRef1, FRef2}, FFila);
    Synchronize([this] { MeterElemento(); });
}

void TListaMovtos::EnviaStats(const QString& SIni, const QString& SFin, const QString& NDebe,
                              const QString& TDebe, const QString& NHaber, const QString& THaber) {
    FSIni = SIni;
    FSFin = SFin;
    FNDebe = NDebe;
    FTDebe = TDebe;
    FNHaber = NHaber;
    FTHaber = THaber;
    Synchronize([this] { MeterStats(); });
}

// Las entregas de un cargador abandonado no cambian nada.
void TListaMovtos::MeterElemento() {
    if (Terminated() || !FLV)
        return;
    FLV->AnadeFila(FFila, FPosic);
}

void TListaMovtos::MeterStats() {
    if (Terminated())
        return;
    if (FLV)
        FLV->AnunciaFilas();
    const std::pair<const TDestinoTexto*, const QString*> Destinos[] = {
        {&FSSI, &FSIni},  {&FSSF, &FSFin},   {&FSND, &FNDebe},
        {&FSTD, &FTDebe}, {&FSNH, &FNHaber}, {&FSTH, &FTHaber}};
    for (const auto& [Destino, Texto] : Destinos) {
        if (*Destino)
            (*Destino)(*Texto);
    }
}

struct TListaEur::TEstado {
    TPosicion Posicion = 0;
    QString SIni, SFin, NDebe, TDebe, NHaber, THaber;
    const QString* Campo = nullptr; // el que se está convirtiendo, para el error
};

void TListaEur::LeeFichero(const QString& Nombre) {
    TLectorLineas Lector;
    if (!Lector.Abre(Nombre))
        throw EEntradaSalida(QStringLiteral("No se puede abrir el fichero \"%1\".").arg(Nombre));
    TEstado Estado;
    QString Linea;
    bool Leyendo = false; // el error, si llega, es de la lectura de la línea siguiente
    try {
        while (!Terminated()) {
            Leyendo = true;
            if (!Lector.LeeLinea(Linea))
                break;
            Leyendo = false;
            TrataLinea(Linea, Estado);
        }
    } catch (const TErrorLumbre& Error) {
        const QString CampoFallido = !Leyendo && Estado.Campo ? *Estado.Campo : QString();
        FError = {true, Lector.NumeroLinea() + (Leyendo ? 1 : 0), CampoFallido, Error.Mensaje()};
        Terminate();
        return;
    }
    Lector.Cierra();
    if (!Terminated())
        EnviaStats(Estado.SIni, Estado.SFin, Estado.NDebe, Estado.TDebe, Estado.NHaber,
                   Estado.THaber);
    Terminate();
}

void TListaEur::TrataLinea(const QString& Linea, TEstado& Estado) {
    Estado.Campo = nullptr;
    int Tipo = 0;
    if (Linea.isEmpty() || !ObtenTipoRegistro(Linea, Tipo))
        return;
    if (Tipo == Registro::Cabecera) {
        using namespace Registro11;
        Estado.Campo = &CampoSaldoInicial;
        Estado.SIni = PasaImporte(Campo(Linea, SaldoInicial),
                                  EsClaveDebe(Campo(Linea, ClaveSaldoInicial)), true);
    } else if (Tipo == Registro::Movimiento) {
        using namespace Registro22;
        ++Estado.Posicion;
        Estado.Campo = &CampoImporte;
        const QString ImporteTexto = PasaImporte(Campo(Linea, Importe), false, true);
        Estado.Campo = nullptr;
        const bool Debe = EsClaveDebe(Campo(Linea, ClaveDebeHaber));
        EnviaElemento(
            Campo(Linea, OficinaOrigen).toString(), PasaFecha6a8(Campo(Linea, FechaOperacion)),
            PasaFecha6a8(Campo(Linea, FechaValor)), Campo(Linea, ConceptoComun).toString(),
            Campo(Linea, ConceptoPropio).toString(), Debe ? ImporteTexto : LadoVacio,
            Debe ? LadoVacio : ImporteTexto, Campo(Linea, Documento).toString(),
            Campo(Linea, Referencia1).toString(), Campo(Linea, Referencia2).toString(),
            Estado.Posicion);
    } else if (Tipo == Registro::Totales) {
        using namespace Registro33;
        Estado.Campo = &CampoApuntesDebe;
        Estado.NDebe = PasaNumero(Campo(Linea, ApuntesDebe));
        Estado.Campo = &CampoTotalDebe;
        Estado.TDebe = PasaImporte(Campo(Linea, TotalDebe), false, true);
        Estado.Campo = &CampoApuntesHaber;
        Estado.NHaber = PasaNumero(Campo(Linea, ApuntesHaber));
        Estado.Campo = &CampoTotalHaber;
        Estado.THaber = PasaImporte(Campo(Linea, TotalHaber), false, true);
        Estado.Campo = &CampoSaldoFinal;
        Estado.SFin =
            PasaImporte(Campo(Linea, SaldoFinal), EsClaveDebe(Campo(Linea, ClaveSaldoFinal)), true);
    }
}
