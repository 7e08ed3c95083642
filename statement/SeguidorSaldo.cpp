/*
 * Feeds a balance series from a movements model, following each movement's position in the account
 * and not the row where the list shows it. LeeFilasNuevas is meant to be called again as the model
 * grows: it compares the row count with the rows already read and goes on from the next position.
 * The model is held through a QPointer, so once it is destroyed no more rows are read, but the
 * series built so far remains.
 */
#include "SeguidorSaldo.h"

#include "Conversiones.h"
#include "DatosExtracto.h"
#include "ModeloMovimientos.h"

#include <array>
#include <limits>

TSeguidorSaldo::TSeguidorSaldo(const TCabeceraCuenta& Cabecera, TModeloMovimientos* Modelo)
    : FSaldoInicial(Cabecera.SaldoInicial.value_or(0)), FFechaInicial(Cabecera.FechaInicial.Valor),
      FModelo(Modelo) {
    Empieza();
}

void TSeguidorSaldo::Empieza() {
    FSerie = std::make_unique<TSerieSaldo>(FSaldoInicial, FFechaInicial);
    FLeidas = 0;
    // -1 means that the first position is still unknown; it is looked up when there are rows.
    FSiguientePosicion = -1;
}

bool TSeguidorSaldo::LeeFilasNuevas() {
    if (!FModelo)
        return false;
    const int Filas = FModelo->NumFilas();
    if (Filas < FLeidas) {
        // The series goes back to the initial balance alone; rows still in the model are left for
        // the next call.
        Empieza();
        return true;
    }
    if (Filas == FLeidas)
        return false;
    if (FSiguientePosicion < 0)
        FSiguientePosicion = PrimeraPosicion();
    const int AnoHoy = QDate::currentDate().year();
    // Positions may have gaps, and a missing one is passed over without counting as read:
    // positions 5, 7 and 8 take four searches for three rows. The upper limit also keeps the
    // increment from overflowing.
    while (FLeidas < Filas && FSiguientePosicion < std::numeric_limits<int>::max()) {
        const int Fila = FModelo->BuscaPosicion(FSiguientePosicion++);
        if (Fila >= 0) {
            LeeFila(Fila, AnoHoy);
            ++FLeidas;
        }
    }
    return true;
}

// La menor posición de la cuenta: la del primer movimiento del fichero.
int TSeguidorSaldo::PrimeraPosicion() const {
    int Primera = std::numeric_limits<int>::max();
    for (int Fila = 0; Fila < FModelo->NumFilas(); ++Fila)
        Primera = std::min(Primera, FModelo->Posicion(Fila));
    return Primera;
}

void TSeguidorSaldo::LeeFila(int Fila, int AnoHoy) {
    const QByteArrayView Bytes = FModelo->Guardado(Fila, GuFechaOperacion);
    std::array<char16_t, 6> Texto{};
    const qsizetype Largo = std::min<qsizetype>(Bytes.size(), 6);
    // Going through unsigned char keeps a byte above 0x7F from becoming a negative, sign-extended
    // value.
    for (qsizetype I = 0; I < Largo; ++I)
        Texto[static_cast<size_t>(I)] = static_cast<unsigned char>(Bytes[I]);
    const QDate Fecha = FechaDeAAMMDD(QStringView(Texto.data(), Largo), AnoHoy);
    const qint64 Centimos = FModelo->Centimos(Fila);
    // The series takes signed amounts, so a debit of 300 goes in as -300.
    FSerie->Anade(Fecha, FModelo->EsDebe(Fila) ? -Centimos : Centimos, FModelo->Posicion(Fila));
}

QString TSeguidorSaldo::TextoMovimiento(int Posicion) const {
    const int Fila = FModelo ? FModelo->BuscaPosicion(Posicion) : -1;
    if (Fila < 0)
        return {};
    const QString Concepto = FModelo->Texto(Fila, ColConcepto).trimmed();
    return Concepto.isEmpty() ? FModelo->Texto(Fila, ColReferencia2).trimmed() : Concepto;
}
