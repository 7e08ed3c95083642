#include "LectorExtracto.h"

#include "Codificacion.h"
#include "Comprobacion.h"
#include "Conversiones.h"
#include "Errores.h"

#include <array>
#include <cstring>

namespace {

QString DescribeCampo(const char* Nombre, Registro::TCampo C) {
    return QStringLiteral("%1 (posiciones %2-%3)")
        .arg(QString::fromUtf8(Nombre))
        .arg(C.Posicion)
        .arg(C.Posicion + C.Longitud - 1);
}

// Nombres de los campos que pueden detener la lectura, para el error.
const QString CampoSaldoInicial = DescribeCampo("saldo inicial", Registro11::SaldoInicial);
const QString CampoImporte = DescribeCampo("importe del movimiento", Registro22::Importe);
const QString CampoApuntesDebe =
    DescribeCampo("número de apuntes del debe", Registro33::ApuntesDebe);
const QString CampoTotalDebe = DescribeCampo("total del debe", Registro33::TotalDebe);
const QString CampoApuntesHaber =
    DescribeCampo("número de apuntes del haber", Registro33::ApuntesHaber);
const QString CampoTotalHaber = DescribeCampo("total del haber", Registro33::TotalHaber);
const QString CampoSaldoFinal = DescribeCampo("saldo final", Registro33::SaldoFinal);

// Lo que pueden sumar los importes de todo el fichero, en céntimos: mil billones. Con esto
// los saldos y las sumas de cualquier cuenta caben en un qint64 con mucho margen. Ningún
// extracto real se acerca; uno que pase se detiene antes de dar sumas falsas.
constexpr qint64 MaximoSumaImportes = 100'000'000'000'000'000;

// Conceptos que se guardan de un movimiento como mucho; los 23 de más se cuentan como no
// usados.
constexpr qsizetype MaximoConceptos = 200;

bool EsClaveDebe(QStringView Clave) {
    return Clave.size() == 1 && Clave[0] == QLatin1Char(Registro::ClaveDebe);
}

bool EsClaveDebe(QByteArrayView Clave) {
    return Clave.size() == 1 && Clave[0] == Registro::ClaveDebe;
}

QString Texto(const TLineaCampos& Linea, Registro::TCampo C) {
    return Campo(Linea, C).toString();
}

TFecha Fecha(const TLineaCampos& Linea, Registro::TCampo C, int AnoActual) {
    const QStringView Original = Campo(Linea, C);
    return {FechaDeAAMMDD(Original, AnoActual), Original.toString()};
}

// Copia el campo en Destino sin pedir memoria si ya tiene sitio.
void Asigna(QString& Destino, QStringView Texto) {
    if (Destino.size() != Texto.size()) // casi nunca: los campos son de ancho fijo
        Destino.resize(Texto.size());
    std::copy(Texto.begin(), Texto.end(), Destino.data());
}

void AsignaCampo(QString& Destino, const TLineaCampos& Linea, Registro::TCampo C) {
    Asigna(Destino, Campo(Linea, C));
}

// Lo mismo desde bytes de un byte por carácter en ese juego.
void AsignaUnByte(QString& Destino, QByteArrayView Bytes, TCodificacion Juego) {
    if (Destino.size() != Bytes.size())
        Destino.resize(Bytes.size());
    DecodificaUnByteEn(Bytes.data(), Bytes.size(), Juego, Destino.data());
}

// Destino guarda la fecha del movimiento leído antes en él: en un extracto se repiten, y
// entonces no hay nada que hacer.
void AsignaFecha(TFecha& Destino, const TLineaCampos& Linea, Registro::TCampo C, int AnoActual) {
    const QStringView Original = Campo(Linea, C);
    if (Destino.Original.size() == Original.size() &&
        std::equal(Original.begin(), Original.end(), Destino.Original.cbegin()))
        return;
    Destino.Valor = FechaDeAAMMDD(Original, AnoActual);
    Asigna(Destino.Original, Original);
}

// Los textos de un registro 22.
void AsignaTextos(TMovimiento& M, const TLineaCampos& Linea, int AnoActual) {
    using namespace Registro22;
    AsignaCampo(M.Oficina, Linea, OficinaOrigen);
    AsignaFecha(M.FechaOperacion, Linea, FechaOperacion, AnoActual);
    AsignaFecha(M.FechaValor, Linea, FechaValor, AnoActual);
    AsignaCampo(M.ConceptoComun, Linea, ConceptoComun);
    AsignaCampo(M.ConceptoPropio, Linea, ConceptoPropio);
    AsignaCampo(M.Documento, Linea, Documento);
    AsignaCampo(M.Referencia1, Linea, Referencia1);
    AsignaCampo(M.Referencia2, Linea, Referencia2);
}

// Sin blancos a los lados, como QStringView::trimmed, sin salir de aquí.
QStringView SinBlancos(QStringView Texto) {
    const QChar* Inicio = Texto.begin();
    const QChar* Fin = Texto.end();
    while (Fin > Inicio && Fin[-1].isSpace())
        --Fin;
    while (Inicio < Fin && Inicio->isSpace())
        ++Inicio;
    return QStringView(Inicio, Fin);
}

// Lo mismo en bytes de un byte por carácter en ese juego.
QByteArrayView SinBlancosUnByte(QByteArrayView Texto, TCodificacion Juego) {
    const auto EsBlanco = [Juego](char C) {
        const auto Byte = static_cast<unsigned char>(C);
        return Byte < 0x80 ? QChar::isSpace(Byte) : EsBlancoUnByte(Byte, Juego);
    };
    const char* Inicio = Texto.begin();
    const char* Fin = Texto.end();
    // Los textos vienen rellenos de espacios: se saltan de ocho en ocho.
    constexpr quint64 OchoEspacios = 0x2020202020202020;
    for (quint64 Ocho; Fin - Inicio >= 8; Fin -= 8) {
        std::memcpy(&Ocho, Fin - 8, sizeof Ocho);
        if (Ocho != OchoEspacios)
            break;
    }
    while (Fin > Inicio && EsBlanco(Fin[-1]))
        --Fin;
    while (Inicio < Fin && EsBlanco(*Inicio))
        ++Inicio;
    return QByteArrayView(Inicio, Fin);
}

qint64 ConSigno(qint64 Centimos, bool Deudor) {
    return Deudor ? -Centimos : Centimos;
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

TLectorExtracto::TLectorExtracto(TCodificacion Codificacion)
    : FLector(Codificacion), FAnoActual(AnoActual()) {}

bool TLectorExtracto::Abre(const QString& NombreFichero) {
    return FLector.Abre(NombreFichero);
}

void TLectorExtracto::AbreBytes(const QByteArray& Bytes) {
    FLector.AbreBytes(Bytes);
}

const TCabeceraCuenta& TLectorExtracto::Cabecera() const {
    return std::get<TCabeceraCuenta>(FActual.Datos);
}

const TMovimiento& TLectorExtracto::Movimiento() const {
    TMovimientoLeido& Leido = *std::get<TMovimientoLeido*>(FActual.Datos);
    DecodificaTextos(Leido);
    return Leido.Datos;
}

void TLectorExtracto::CodificaMovimiento(TFilaCodificada& Fila) const {
    const TMovimientoLeido& Leido = *std::get<TMovimientoLeido*>(FActual.Datos);
    if (Leido.UnByte)
        Fila.Codifica(Leido.Datos, {Leido.Registro, Leido.Conceptos, FLector.JuegoUnByte()});
    else
        Fila.Codifica(Leido.Datos);
}

// Lo que quede en Otro se sobrescribe entero al leer en él: como al reutilizar un turno.
void TLectorExtracto::CambiaMovimiento(TMovimiento& Otro) {
    TMovimientoLeido& Leido = *std::get<TMovimientoLeido*>(FActual.Datos);
    DecodificaTextos(Leido);
    std::swap(Leido.Datos, Otro);
}

// Los textos guardados en bytes, a Datos: lo mismo que da la lectura de las líneas ya
// decodificadas.
void TLectorExtracto::DecodificaTextos(TMovimientoLeido& Leido) const {
    using namespace Registro22;
    if (Leido.Decodificado)
        return;
    Leido.Decodificado = true;
    TMovimiento& M = Leido.Datos;
    const TCodificacion Juego = FLector.JuegoUnByte();
    std::array<QChar, Registro::LongitudUtil> Linea;
    const qsizetype Longitud = Leido.Registro.size();
    DecodificaUnByteEn(Leido.Registro.data(), Longitud, Juego, Linea.data());
    // De un byte por carácter: sin suplentes.
    AsignaTextos(M, {QStringView(Linea.data(), Longitud), false}, FAnoActual);
    QStringList& Conceptos = M.Conceptos;
    Conceptos.resize(Leido.NumConceptos);
    QByteArrayView Quedan = Leido.Conceptos;
    for (QString& Concepto : Conceptos) {
        const qsizetype Fin = Quedan.indexOf('\n');
        AsignaUnByte(Concepto, Fin < 0 ? Quedan : Quedan.first(Fin), Juego);
        Quedan = Fin < 0 ? QByteArrayView() : Quedan.sliced(Fin + 1);
    }
}

const TCuentaLeida& TLectorExtracto::CuentaLeida() const {
    return std::get<TCuentaLeida>(FActual.Datos);
}

TSuceso TLectorExtracto::Siguiente() {
    if (FPrimeroPendiente == FPendientes.size()) {
        // Se vacía sin soltar su memoria: no se pide ni se libera nada por suceso.
        FPendientes.clear();
        FPrimeroPendiente = 0;
        if (!FAcabado)
            LeeHastaSuceso();
    }
    if (FPendientes.empty()) {
        FActual = {TSuceso::Fin, TCabeceraCuenta{}};
        return TSuceso::Fin;
    }
    FActual = std::move(FPendientes[FPrimeroPendiente++]);
    return FActual.Suceso;
}

void TLectorExtracto::LeeHastaSuceso() {
    QString& Linea = FLinea;
    bool Leyendo = false; // el error, si llega, es de la lectura de la línea siguiente
    try {
        while (FPendientes.empty()) {
            FCampo = nullptr;
            Leyendo = true;
            if (!FLector.LeeBytesLinea()) {
                AcabaFichero();
                return;
            }
            Leyendo = false;
            if (TrataLineaUnByte())
                continue;
            FLector.Decodifica(Linea);
            // Solo una línea en UTF-8 puede tener caracteres de fuera del plano básico; se
            // miran una vez para todos sus campos.
            TrataLinea({Linea, !FLector.LineaDeUnByte() && TieneSuplentes(Linea)});
        }
    } catch (const TErrorLumbre& Error) {
        const QString CampoFallido = !Leyendo && FCampo ? *FCampo : QString();
        FFin.Error = {true, FLector.NumeroLinea() + (Leyendo ? 1 : 0), CampoFallido,
                      Error.Mensaje()};
        // Lo leído antes del error se entrega; la cuenta a medias no se da por acabada.
        EntregaMovimiento();
        FLector.Cierra();
        FAcabado = true;
    }
}

// Los movimientos y sus conceptos de un byte por carácter, casi todo un extracto, se leen
// en bytes sin decodificar la línea. Falso si la línea no es de esas o hay que leerla
// decodificada (un importe ilegible: su error se da igual que siempre).
bool TLectorExtracto::TrataLineaUnByte() {
    if (!FLector.LineaDeUnByte())
        return false;
    const QByteArrayView Linea = FLector.BytesLinea();
    const auto EsTipo = [&Linea](char Decena, char Unidad) {
        return Linea.size() >= 2 && Linea[0] == Decena && Linea[1] == Unidad;
    };
    if (EsTipo('2', '2')) {
        qint64 Centimos = 0;
        if (!IntentaLeerImporte(Campo(Linea, Registro22::Importe), Centimos))
            return false;
        ++FRegistros;
        LeeMovimientoUnByte(Linea, Centimos);
        return true;
    }
    if (EsTipo('2', '3') && FMovimiento && FMovimiento->UnByte) {
        ++FRegistros;
        LeeConceptoUnByte(Linea);
        return true;
    }
    return false;
}

void TLectorExtracto::TrataLinea(const TLineaCampos& Linea) {
    int Tipo = 0;
    if (Linea.Texto.isEmpty())
        return;
    if (!ObtenTipoRegistro(Linea.Texto, Tipo)) {
        ++FFin.RegistrosNoUsados;
        return;
    }
    if (Tipo != Registro::FinFichero)
        ++FRegistros;
    switch (Tipo) {
    case Registro::Cabecera:
        return LeeCabecera(Linea);
    case Registro::Movimiento:
        return LeeMovimiento(Linea);
    case Registro::Concepto:
        return LeeConcepto(Linea);
    case Registro::Equivalencia:
        return LeeEquivalencia(Linea);
    case Registro::Totales:
        return LeeTotales(Linea);
    case Registro::FinFichero:
        return LeeFinFichero(Linea);
    default:
        ++FFin.RegistrosNoUsados;
    }
}

void TLectorExtracto::LeeCabecera(const TLineaCampos& Linea) {
    using namespace Registro11;
    EntregaMovimiento();
    AcabaCuenta();
    TCabeceraCuenta Cabecera;
    Cabecera.Linea = FLector.NumeroLinea();
    Cabecera.Banco = Texto(Linea, Banco);
    Cabecera.Oficina = Texto(Linea, Oficina);
    Cabecera.Cuenta = Texto(Linea, Cuenta);
    Cabecera.FechaInicial = Fecha(Linea, FechaInicial, FAnoActual);
    Cabecera.FechaFinal = Fecha(Linea, FechaFinal, FAnoActual);
    Cabecera.Divisa = Texto(Linea, Divisa);
    Cabecera.Nombre = Texto(Linea, NombreAbreviado);
    // La cabecera se da, con los movimientos que la esperaban, aunque su saldo no se lea:
    // la lectura se detiene justo después.
    std::exception_ptr SaldoIlegible;
    try {
        Cabecera.SaldoInicial = ConSigno(LeeImporte(Campo(Linea, SaldoInicial)),
                                         EsClaveDebe(Campo(Linea, ClaveSaldoInicial)));
    } catch (const EConversion&) {
        SaldoIlegible = std::current_exception();
    }
    FCuenta = TCuentaLeida{Cabecera, {}, {}, 0, 0, {}};
    FPendientes.push_back({TSuceso::Cuenta, Cabecera});
    if (!FHuboCuenta)
        EntregaSinCuenta();
    FHuboCuenta = true;
    if (SaldoIlegible) {
        FCampo = &CampoSaldoInicial;
        std::rethrow_exception(SaldoIlegible);
    }
}

void TLectorExtracto::SumaImporte(qint64 Centimos) {
    FCampo = &CampoImporte;
    if (Centimos > MaximoSumaImportes - FSumaImportes)
        throw EConversion(QStringLiteral("los importes leídos suman más de mil billones, y las "
                                         "sumas ya no serían exactas"));
    FSumaImportes += Centimos;
    FCampo = nullptr;
}

void TLectorExtracto::LeeMovimientoUnByte(QByteArrayView Linea, qint64 Centimos) {
    using namespace Registro22;
    EntregaMovimiento();
    ++FPosicion;
    SumaImporte(Centimos);
    TMovimientoLeido& Leido = EmpiezaMovimiento();
    TMovimiento& M = Leido.Datos;
    M.Posicion = FPosicion;
    M.Linea = FLector.NumeroLinea();
    M.Centimos = Centimos;
    M.Debe = EsClaveDebe(Campo(Linea, ClaveDebeHaber));
    Leido.UnByte = true;
    Leido.Decodificado = false;
    const QByteArrayView Util =
        Linea.first(std::min<qsizetype>(Linea.size(), Registro::LongitudUtil));
    Leido.Registro.assign(Util.data(), static_cast<size_t>(Util.size()));
}

void TLectorExtracto::LeeMovimiento(const TLineaCampos& Linea) {
    using namespace Registro22;
    EntregaMovimiento();
    ++FPosicion;
    FCampo = &CampoImporte;
    const qint64 Centimos = LeeImporte(Campo(Linea, Importe));
    SumaImporte(Centimos);
    TMovimiento& M = EmpiezaMovimiento().Datos;
    M.Posicion = FPosicion;
    M.Linea = FLector.NumeroLinea();
    M.Centimos = Centimos;
    M.Debe = EsClaveDebe(Campo(Linea, ClaveDebeHaber));
    AsignaTextos(M, Linea, FAnoActual);
}

// Los movimientos anteriores a la primera cabecera, que se dan con ella.
void TLectorExtracto::EntregaSinCuenta() {
    if (!FSinCuenta.empty())
        FFin.Diferencias << MovimientosSinCuenta(static_cast<qsizetype>(FSinCuenta.size()));
    for (TMovimientoLeido& Anterior : FSinCuenta) {
        FMovimiento = &Anterior;
        EntregaMovimiento();
    }
}

// El movimiento que toca leer, sin equivalencia ni conceptos leídos, con sus textos para
// leer decodificados; guardan la memoria del que se leyó en él dos veces antes.
TLectorExtracto::TMovimientoLeido& TLectorExtracto::EmpiezaMovimiento() {
    FMovimiento = &FMovimientos[FTurno];
    FTurno = 1 - FTurno;
    TMovimientoLeido& Leido = *FMovimiento;
    Leido.UnByte = false;
    Leido.Decodificado = true;
    Leido.NumConceptos = 0;
    Leido.Conceptos.clear();
    Leido.Datos.Equivalencia.reset();
    return Leido;
}

void TLectorExtracto::LeeConcepto(const TLineaCampos& Linea) {
    if (!FMovimiento || FMovimiento->NumConceptos >= MaximoConceptos) {
        ++FFin.RegistrosNoUsados;
        return;
    }
    // Un concepto decodificado (en UTF-8, o de un movimiento que ya lo estaba): desde aquí,
    // el movimiento sigue decodificado.
    DecodificaTextos(*FMovimiento);
    FMovimiento->UnByte = false;
    qsizetype& Leidos = FMovimiento->NumConceptos;
    QStringList& Conceptos = FMovimiento->Datos.Conceptos;
    for (Registro::TCampo C : {Registro23::Concepto1, Registro23::Concepto2}) {
        const QStringView Concepto = SinBlancos(Campo(Linea, C));
        if (Concepto.isEmpty())
            continue;
        if (Leidos < Conceptos.size())
            Asigna(Conceptos[Leidos], Concepto);
        else
            Conceptos.append(Concepto.toString());
        ++Leidos;
    }
}

void TLectorExtracto::LeeConceptoUnByte(QByteArrayView Linea) {
    TMovimientoLeido& Leido = *FMovimiento;
    if (Leido.NumConceptos >= MaximoConceptos) {
        ++FFin.RegistrosNoUsados;
        return;
    }
    for (Registro::TCampo C : {Registro23::Concepto1, Registro23::Concepto2}) {
        const QByteArrayView Concepto = SinBlancosUnByte(Campo(Linea, C), FLector.JuegoUnByte());
        if (Concepto.isEmpty())
            continue;
        if (Leido.NumConceptos++ > 0)
            Leido.Conceptos += '\n';
        Leido.Conceptos.append(Concepto.data(), static_cast<size_t>(Concepto.size()));
    }
}

void TLectorExtracto::LeeEquivalencia(const TLineaCampos& Linea) {
    using namespace Registro24;
    if (!FMovimiento) {
        ++FFin.RegistrosNoUsados;
        return;
    }
    qint64 Centimos = 0;
    if (IntentaLeerImporte(Campo(Linea, ImporteOrigen), Centimos))
        FMovimiento->Datos.Equivalencia = TEquivalencia{Texto(Linea, DivisaOrigen), Centimos};
    else
        ++FFin.RegistrosNoUsados; // una equivalencia ilegible no detiene la lectura
}

void TLectorExtracto::LeeTotales(const TLineaCampos& Linea) {
    using namespace Registro33;
    EntregaMovimiento();
    TTotalesCuenta Totales;
    Totales.Linea = FLector.NumeroLinea();
    Totales.Banco = Texto(Linea, Banco);
    Totales.Oficina = Texto(Linea, Oficina);
    Totales.Cuenta = Texto(Linea, Cuenta);
    FCampo = &CampoApuntesDebe;
    Totales.ApuntesDebe = LeeNumero(Campo(Linea, ApuntesDebe));
    FCampo = &CampoTotalDebe;
    Totales.TotalDebe = LeeImporte(Campo(Linea, TotalDebe));
    FCampo = &CampoApuntesHaber;
    Totales.ApuntesHaber = LeeNumero(Campo(Linea, ApuntesHaber));
    FCampo = &CampoTotalHaber;
    Totales.TotalHaber = LeeImporte(Campo(Linea, TotalHaber));
    FCampo = &CampoSaldoFinal;
    Totales.SaldoFinal =
        ConSigno(LeeImporte(Campo(Linea, SaldoFinal)), EsClaveDebe(Campo(Linea, ClaveSaldoFinal)));
    FCampo = nullptr;
    if (FCuenta)
        FCuenta->Totales = Totales;
    else
        ++FFin.RegistrosNoUsados;
}

void TLectorExtracto::LeeFinFichero(const TLineaCampos& Linea) {
    EntregaMovimiento();
    FHay88 = true;
    qint64 Numero = 0;
    if (!IntentaLeerNumero(Campo(Linea, Registro88::NumeroRegistros), Numero)) {
        FFin.Diferencias << QStringLiteral("El número de registros del registro 88 no se puede "
                                           "leer.");
        return;
    }
    const QString Diferencia = CompruebaRegistros(Numero, FRegistros);
    if (!Diferencia.isEmpty())
        FFin.Diferencias << Diferencia;
}

// El movimiento leído ya no espera más registros 23 o 24.
void TLectorExtracto::EntregaMovimiento() {
    if (!FMovimiento)
        return;
    TMovimientoLeido& Leido = *FMovimiento;
    const TMovimiento& M = Leido.Datos;
    FMovimiento = nullptr;
    // Aun a cero, cuesta en una lista sin memoria; en bytes, se hace al decodificar.
    if (Leido.Decodificado && M.Conceptos.size() != Leido.NumConceptos)
        Leido.Datos.Conceptos.resize(Leido.NumConceptos);
    if (!FCuenta) {
        FSinCuenta.push_back(Leido);
        return;
    }
    TSumasCuenta& Sumas = FCuenta->Sumas;
    (M.Debe ? Sumas.ApuntesDebe : Sumas.ApuntesHaber) += 1;
    (M.Debe ? Sumas.TotalDebe : Sumas.TotalHaber) += M.Centimos;
    if (FCuenta->NumMovimientos++ == 0)
        FCuenta->PrimeraPosicion = M.Posicion;
    FPendientes.push_back({TSuceso::Movimiento, &Leido});
}

void TLectorExtracto::AcabaCuenta() {
    if (!FCuenta)
        return;
    FCuenta->Diferencias = CompruebaCuenta(*FCuenta);
    FPendientes.push_back({TSuceso::FinCuenta, std::move(*FCuenta)});
    FCuenta.reset();
}

void TLectorExtracto::AcabaFichero() {
    EntregaMovimiento();
    AcabaCuenta();
    if (FHuboCuenta && !FHay88)
        FFin.Diferencias << FaltaFinFichero();
    FLector.Cierra();
    FAcabado = true;
}
