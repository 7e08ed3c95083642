/*
 * Produces synthetic bank statements for the measurements, driven by a seeded random generator and
 * written as fixed-width records. Every account yields one 11 record, its 22 movements with
 * optional 23 and 24 records, and a 33 with the totals; a single 88 closes the file. All records
 * go through TEscritor, which buffers them and flushes what remains when it is destroyed, so the
 * device must still be open at that point. The file overload supplies that device, and
 * ExtractoDeMedida reuses a file already on disk.
 */
#include "GeneradorExtractos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <random>

namespace {

class TEscritor {
public:
    explicit TEscritor(QIODevice& Destino) : FDestino(Destino) {}
    ~TEscritor() { Vuelca(); }

    // Añade un registro: se rellena con blancos o se corta a 80 caracteres.
    void Registro(const char* Formato, ...) __attribute__((format(printf, 2, 3))) {
        char Linea[128];
        va_list Argumentos;
        va_start(Argumentos, Formato);
        const int Escritos = std::vsnprintf(Linea, sizeof Linea, Formato, Argumentos);
        va_end(Argumentos);
        // vsnprintf returns the length the full text would have had, or a negative value on error,
        // so it is clamped before being used as a byte count. A result of 150 copies 80 bytes, and
        // -1 gives a record of 80 blanks.
        const int Longitud = std::min(std::max(Escritos, 0), 80);
        FBuffer.append(Linea, Longitud);
        FBuffer.append(80 - Longitud, ' ');
        FBuffer.append("\r\n");
        ++FRegistros;
        // A record takes 82 bytes with its CRLF, so the 1 MiB limit is first passed at record
        // 12,788.
        if (FBuffer.size() > (1 << 20))
            Vuelca();
    }
    // The 88 reads this before it is itself added, so its count covers all the earlier records but
    // not its own.
    qint64 Registros() const { return FRegistros; }

private:
    void Vuelca() {
        FDestino.write(FBuffer);
        FBuffer.clear();
    }
    QIODevice& FDestino;
    QByteArray FBuffer;
    qint64 FRegistros = 0;
};

// Nombres con letras de Windows-1252 (Ñ = 0xD1, Ç = 0xC7, É = 0xC9).
const char* const Titulares[] = {"COMERCIAL MU\xD1OZ SL",
                                 "TALLERES GARC\xC9"
                                 "S SA",
                                 "DISTRIBUCIONES FRAN\xC7"
                                 "A",
                                 "CONSTRUCCIONES NORTE SL"};
const char* const Conceptos[] = {"RECIBO DE LUZ", "TRANSFERENCIA RECIBIDA", "PAGO CON TARJETA",
                                 "N\xD3"
                                 "MINA",
                                 "COMISI\xD3"
                                 "N MANTENIMIENTO"};

// Every month has 28 days here, so each date is valid without a calendar: 28/12/24 is followed by
// 1/1/25, and year 99 by 0.
struct TFecha {
    int Dia = 1, Mes = 1, Anio = 24;
    void Avanza() {
        if (++Dia > 28) {
            Dia = 1;
            if (++Mes > 12)
                Mes = 1, Anio = (Anio + 1) % 100;
        }
    }
};

} // namespace

void EscribeExtracto(QIODevice& Destino, const TOpcionesGenerador& Opciones) {
    std::mt19937 Motor(Opciones.Semilla);
    auto Azar = [&Motor] { return static_cast<unsigned>(Motor()); };
    TEscritor Escritor(Destino);
    // At least one movement per account; with zero, Quedan would never go down and the loop would
    // not end.
    const int PorCuenta = std::max(Opciones.PorCuenta, 1);
    qint64 Quedan = Opciones.Movimientos;
    int NumeroCuenta = 0;
    // Declared outside the loop, so each account starts on the date the previous one reached.
    TFecha Fecha;
    // The body runs at least once, so zero movements still give one account with its 11 and 33
    // records.
    do {
        // With 250,000 movements and 99,999 per account, the accounts get 99,999, 99,999 and
        // 50,002.
        const int EnCuenta = static_cast<int>(std::min<qint64>(Quedan, PorCuenta));
        const unsigned Cuenta = 1000000 + NumeroCuenta;
        const char* Titular = Titulares[NumeroCuenta % 4];
        qint64 Saldo = static_cast<qint64>(Azar() % 10'000'000);
        const qint64 SaldoInicial = Saldo;
        Escritor.Registro("11%04d%04d%010u%02d%02d%02d%02d%02d%02d%c%014lld978%c%-26s", 2100, 1234,
                          Cuenta, Fecha.Anio, Fecha.Mes, Fecha.Dia, Fecha.Anio, 12, 28,
                          Saldo < 0 ? '1' : '2', static_cast<long long>(std::llabs(Saldo)), '3',
                          Titular);
        qint64 NumDebe = 0, NumHaber = 0, TotalDebe = 0, TotalHaber = 0;
        for (int I = 0; I < EnCuenta; ++I) {
            const bool Debe = Azar() % 2 == 0;
            const qint64 Importe = 1 + Azar() % 9'999'999;
            (Debe ? NumDebe : NumHaber) += 1;
            (Debe ? TotalDebe : TotalHaber) += Importe;
            Saldo += Debe ? -Importe : Importe;
            // The fields before the concept fill 64 characters. %-16s pads but does not cut, so
            // Registro trims "TRANSFERENCIA RECIBIDA" to "TRANSFERENCIA RE".
            Escritor.Registro("22    %04u%02d%02d%02d%02d%02d%02d%02u%03u%c%014lld%010u%012u%-16s",
                              1000 + Azar() % 9000, Fecha.Anio, Fecha.Mes, Fecha.Dia, Fecha.Anio,
                              Fecha.Mes, Fecha.Dia, 1 + Azar() % 17, Azar() % 1000,
                              Debe ? '1' : '2', static_cast<long long>(Importe),
                              Azar() % 1000000000u, Azar() % 1000000000u, Conceptos[Azar() % 5]);
            if (Azar() % 10 < 6) {
                // Drawn even when Conceptos is off, so both variants consume the same random
                // numbers and keep identical movements.
                const char* Concepto = Conceptos[Azar() % 5];
                if (Opciones.Conceptos)
                    Escritor.Registro("2301%-38s%-38s", Concepto, Titular);
            }
            // Uses no random number, so turning it on leaves the movements unchanged. The division
            // drops the fraction: 101 becomes 109.
            if (Opciones.Equivalencias && I % 4 == 0)
                Escritor.Registro("2401840%014lld", static_cast<long long>(Importe * 108 / 100));
            if (I % 50 == 49)
                Fecha.Avanza();
        }
        // Los apuntes tienen cinco cifras: de más, se escriben las últimas.
        Escritor.Registro(
            "33%04d%04d%010u%05lld%014lld%05lld%014lld%c%014lld978", 2100, 1234, Cuenta,
            static_cast<long long>(NumDebe % 100'000), static_cast<long long>(TotalDebe),
            static_cast<long long>(NumHaber % 100'000), static_cast<long long>(TotalHaber),
            Saldo < 0 ? '1' : '2', static_cast<long long>(std::llabs(Saldo)));
        Q_UNUSED(SaldoInicial);
        Quedan -= EnCuenta;
        ++NumeroCuenta;
    } while (Quedan > 0);
    // El campo tiene seis cifras: de más registros se escriben las últimas.
    Escritor.Registro("88999999999999999999%06lld",
                      static_cast<long long>(Escritor.Registros() % 1'000'000));
}

bool EscribeExtracto(const QString& NombreFichero, const TOpcionesGenerador& Opciones) {
    QFile Fichero(NombreFichero);
    if (!Fichero.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    EscribeExtracto(Fichero, Opciones);
    return true;
}

QString ExtractoDeMedida(const QString& Carpeta, qint64 Movimientos, bool Conceptos) {
    const QString Fichero =
        QDir(Carpeta).filePath(QStringLiteral("lumbre43-%1%2.n43")
                                   .arg(Movimientos)
                                   .arg(Conceptos ? QString() : QStringLiteral("-sin-conceptos")));
    TOpcionesGenerador Opciones{Movimientos, 99'999, 43};
    Opciones.Conceptos = Conceptos;
    // An existing file is accepted by name alone, so after changing the generator old files must
    // be deleted to be written again.
    if (!QFileInfo::exists(Fichero) && !EscribeExtracto(Fichero, Opciones))
        qFatal("No se puede escribir %s: ¿existe la carpeta y se puede escribir en ella?",
               qPrintable(Fichero));
    return Fichero;
}
