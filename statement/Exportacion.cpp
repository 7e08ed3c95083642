/*
 * Exports a bank statement to the requested format and turns whatever happens on the way into a
 * state and a message for the user. ExportaExtracto checks the destination, makes a first reading
 * when the format needs one, and hands over to Exporta, which reads the file from the start again
 * and writes as it goes. The destination is opened only after a first account has been found, and
 * confirmed only when both reading and writing ended acceptably; otherwise it is discarded. XLSX
 * takes a detour through a temporary book that is then copied.
 */
#include "Exportacion.h"

#include "DestinoExportacion.h"
#include "ExportaCsv.h"
#include "ExportaJson.h"
#include "ExportaOfx.h"
#include "ExportaXlsx.h"
#include "Extracto.h"
#include "LibroCompleto.h"
#include "RecorridoExportacion.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <memory>
#include <optional>

namespace {

struct TNombreFormato {
    const char* Nombre;
    TFormatoExportacion Formato;
};

// Names are in lower case and compared exactly. FormatoDeNombre looks up file endings in this same
// table, so a format added here is also recognised by its ending unless it is excluded there.
constexpr TNombreFormato NombresFormato[] = {
    {"csv", TFormatoExportacion::Csv},   {"xlsx", TFormatoExportacion::Xlsx},
    {"ofx", TFormatoExportacion::Ofx},   {"ofx1", TFormatoExportacion::Ofx1},
    {"json", TFormatoExportacion::Json},
};

bool EsOfx(TFormatoExportacion Formato) {
    return Formato == TFormatoExportacion::Ofx || Formato == TFormatoExportacion::Ofx1;
}

// XLSX pone los saldos y totales de cada cuenta delante, y no se escribe de una lectura
// detenida sin pedirlo: hay que leer el fichero antes. OFX nunca se escribe de una lectura
// detenida: en un fichero se descarta lo escrito al ver la parada, pero lo que sale por la
// salida estándar, una tubería o un dispositivo ya no se puede retirar.
bool NecesitaPrimeraLectura(const TPeticionExportacion& P) {
    // CSV and JSON go out in a single reading, and so does OFX to an ordinary file.
    return P.Formato == TFormatoExportacion::Xlsx ||
           (EsOfx(P.Formato) && (TDestinoExportacion::EsSalidaEstandar(P.Destino) ||
                                 TDestinoExportacion::EsEspecial(P.Destino)));
}

TResultadoExportacion Resultado(TEstadoExportacion Estado, const QString& Mensaje) {
    TResultadoExportacion R;
    R.Estado = Estado;
    R.Mensaje = Mensaje;
    return R;
}

TResultadoExportacion NoLegible(const TPeticionExportacion& P, const TFinExtracto& Fin) {
    // Reached when no account was found, for one of two reasons: the reading stopped with an
    // error, which is quoted, or it ended without one, and then the file is not a statement.
    return Resultado(TEstadoExportacion::NoLegible,
                     Fin.Error.Hay
                         ? QStringLiteral("No se puede leer el fichero \"%1\": %2")
                               .arg(P.Fichero, Fin.Error.Texto())
                         : DescribeFalloCabecera(TFalloCabecera::NoEsExtracto, P.Fichero));
}

QString TextoDetenida(const TPeticionExportacion& P, const TErrorCarga& Error) {
    return QStringLiteral("Lectura detenida en el fichero \"%1\", %2")
        .arg(P.Fichero, Error.Texto());
}

// Una lectura detenida que no se exporta: nada escrito.
TResultadoExportacion DetenidaSinEscribir(const TPeticionExportacion& P, const TFinExtracto& Fin) {
    TResultadoExportacion R = Resultado(
        TEstadoExportacion::Detenida,
        TextoDetenida(P, Fin.Error) +
            QStringLiteral("\nNo se ha escrito \"%1\": un extracto a medias pasaría por entero.")
                .arg(P.Destino));
    R.Error = Fin.Error;
    R.RegistrosNoUsados = Fin.RegistrosNoUsados;
    return R;
}

std::unique_ptr<TExportador> CreaExportador(const TPeticionExportacion& P, QIODevice& Destino) {
    switch (P.Formato) {
    case TFormatoExportacion::Csv:
        return std::make_unique<TExportaCsv>(Destino, P.SeparadorDecimal);
    case TFormatoExportacion::Json:
        return std::make_unique<TExportaJson>(Destino, P.Fichero);
    case TFormatoExportacion::Ofx:
        return std::make_unique<TExportaOfx>(Destino, TVersionOfx::Xml211);
    case TFormatoExportacion::Ofx1:
        return std::make_unique<TExportaOfx>(Destino, TVersionOfx::Sgml102);
    case TFormatoExportacion::Xlsx:
        // XLSX has no exporter over a QIODevice, since the library wants a file name. Escribe
        // sends that format to EscribeLibro before calling this function, so it never dereferences
        // the null pointer returned below.
        break;
    }
    return nullptr;
}

bool CopiaFichero(const QString& Origen, QIODevice& Destino) {
    QFile Fichero(Origen);
    if (!Fichero.open(QIODevice::ReadOnly))
        return false;
    while (!Fichero.atEnd()) {
        // Copies in pieces of 1 MiB, so memory use doesn't grow with the book: one of 2.5 MiB
        // takes three reads. An empty piece before the end is a read error, and a short write also
        // counts as a failure.
        const QByteArray Trozo = Fichero.read(1 << 20);
        if (Trozo.isEmpty() || Destino.write(Trozo) != Trozo.size())
            return false;
    }
    return true;
}

// Lo escrito y lo que no se pudo escribir, si algo.
struct TEscrito {
    TEnvioExtracto Envio;
    QString Fallo;
};

// libxlsxwriter escribe el libro con su nombre: en un temporal al lado del destino (o en la
// carpeta temporal si el destino es un dispositivo o una tubería), que luego se copia en él.
TEscrito EscribeLibro(const TPeticionExportacion& P, TLectorExtracto& Lector,
                      const TPrimeraLectura* Previa, QIODevice& Destino) {
    const QString Carpeta = TDestinoExportacion::EsEspecial(P.Destino)
                                ? QDir::tempPath()
                                : QFileInfo(P.Destino).absolutePath();
    QTemporaryFile Libro(Carpeta + QStringLiteral("/.lumbre43-XXXXXX.xlsx"));
    // Opening creates the file and settles its real name, which the exporter needs below. The
    // temporary file is removed when Libro goes out of scope, whatever the result.
    if (!Libro.open())
        return {{}, Libro.errorString()};
    TEscrito Escrito;
    QList<int> UltimasFilas;
    {
        TExportaXlsx Exportador(Libro.fileName());
        Escrito.Envio = EnviaExtracto(Lector, Exportador, Previa);
        Escrito.Fallo = Exportador.Fallo(); // el libro ya está cerrado
        // Copied out because the exporter dies with this block, while the check of the finished
        // book comes after it.
        UltimasFilas = Exportador.UltimasFilas();
    }
    if (!Escrito.Envio.CoincideConPrevia)
        return Escrito; // el libro no vale: no se copia
    // Each step runs only if nothing has failed so far, so the message keeps the first cause and a
    // faulty book is not copied to the destination.
    if (Escrito.Fallo.isEmpty() && !LibroCompleto(Libro.fileName(), UltimasFilas))
        Escrito.Fallo = QStringLiteral("el libro ha quedado incompleto; puede que no quede sitio "
                                       "para sus ficheros temporales");
    if (Escrito.Fallo.isEmpty() && !CopiaFichero(Libro.fileName(), Destino))
        Escrito.Fallo = QStringLiteral("la escritura se cortó");
    return Escrito;
}

TEscrito Escribe(const TPeticionExportacion& P, TLectorExtracto& Lector,
                 const TPrimeraLectura* Previa, QIODevice& Destino) {
    if (P.Formato == TFormatoExportacion::Xlsx)
        return EscribeLibro(P, Lector, Previa, Destino);
    const std::unique_ptr<TExportador> Exportador = CreaExportador(P, Destino);
    TEscrito Escrito;
    // Fallo is asked for after the whole statement has been sent, because the exporter may fail at
    // any point up to its end.
    Escrito.Envio = EnviaExtracto(Lector, *Exportador, Previa);
    Escrito.Fallo = Exportador->Fallo();
    return Escrito;
}

// Falso (con el motivo en Resultado) si el destino no vale antes de leer nada.
bool CompruebaDestino(const TPeticionExportacion& P, TResultadoExportacion& R) {
    if (TDestinoExportacion::EsSalidaEstandar(P.Destino)) {
        if (P.Formato != TFormatoExportacion::Xlsx)
            return true;
        R = Resultado(TEstadoExportacion::DestinoFallido,
                      QStringLiteral("Un libro XLSX no se puede escribir en la salida estándar."));
        return false;
    }
    const QFileInfo Destino(P.Destino);
    // Canonical paths resolve links and relative parts, so the statement is recognised under
    // another name too. Without the exists() test, two missing files would look the same, as both
    // give an empty path.
    if (Destino.exists() &&
        Destino.canonicalFilePath() == QFileInfo(P.Fichero).canonicalFilePath()) {
        R = Resultado(TEstadoExportacion::DestinoFallido,
                      QStringLiteral("El destino \"%1\" es el propio extracto.").arg(P.Destino));
        return false;
    }
    return true;
}

TResultadoExportacion Exporta(const TPeticionExportacion& P, const TPrimeraLectura* Previa) {
    TLectorExtracto Lector(P.Codificacion);
    if (!Lector.Abre(P.Fichero))
        return Resultado(TEstadoExportacion::NoLegible,
                         DescribeFalloCabecera(TFalloCabecera::NoSePuedeLeer, P.Fichero));
    // Asking for the first account before opening the destination means that an unreadable file
    // leaves it untouched. EnviaExtracto then carries on with the account already reached here.
    if (Lector.Siguiente() != TSuceso::Cuenta)
        return NoLegible(P, Lector.FinLectura());
    TDestinoExportacion Destino(P.Destino);
    if (!Destino.Abre())
        return Resultado(TEstadoExportacion::DestinoFallido, Destino.Error());
    const TEscrito Escrito = Escribe(P, Lector, Previa, Destino.Dispositivo());
    // A reference into Lector, looked at only after Escribe, when the reading has ended and its
    // outcome is known.
    const TFinExtracto& Fin = Lector.FinLectura();
    // OFX without a first reading learns of the stop only now. A file that changed between
    // readings is left to the next block, which has its own message.
    if (EsOfx(P.Formato) && Fin.Error.Hay && Escrito.Envio.CoincideConPrevia) {
        Destino.Descarta();
        return DetenidaSinEscribir(P, Fin);
    }
    // Comes before the write failure: if the two readings differ, that is the cause reported, even
    // if writing failed as well.
    if (!Escrito.Envio.CoincideConPrevia) {
        Destino.Descarta();
        // Un OFX que sale directamente ya ha enviado su principio: queda sin cerrar.
        if (EsOfx(P.Formato) && Destino.EsDirecto())
            return Resultado(TEstadoExportacion::Detenida,
                             QStringLiteral("El fichero \"%1\" ha cambiado mientras se "
                                            "exportaba: lo ya enviado a %2 es un OFX incompleto, "
                                            "sin su final, y no vale como extracto.")
                                 .arg(P.Fichero, Destino.Nombre()));
        return Resultado(TEstadoExportacion::Detenida,
                         QStringLiteral("El fichero \"%1\" ha cambiado mientras se exportaba: no "
                                        "se ha escrito nada.")
                             .arg(P.Fichero));
    }
    if (!Escrito.Fallo.isEmpty()) {
        Destino.Descarta();
        return Resultado(TEstadoExportacion::DestinoFallido,
                         Destino.FalloDeEscritura(Escrito.Fallo));
    }
    // Until this succeeds the export doesn't count as done, so Escrita becomes true only
    // afterwards.
    if (!Destino.Confirma())
        return Resultado(TEstadoExportacion::DestinoFallido, Destino.Error());
    TResultadoExportacion R;
    R.Escrita = true;
    R.Error = Fin.Error;
    R.Diferencias = Escrito.Envio.Diferencias;
    R.RegistrosNoUsados = Fin.RegistrosNoUsados;
    // A stop outranks totals that don't match: with both, the state is Detenida (3) and the
    // differences still travel in R. With neither, it stays at the default, Entera (0).
    if (Fin.Error.Hay) {
        R.Estado = TEstadoExportacion::Detenida;
        R.Mensaje = TextoDetenida(P, Fin.Error);
    } else if (!R.Diferencias.isEmpty()) {
        R.Estado = TEstadoExportacion::Descuadrada;
    }
    return R;
}

} // namespace

bool LeeNombreFormato(QStringView Nombre, TFormatoExportacion& Formato) {
    for (const TNombreFormato& N : NombresFormato) {
        // If no name matches, Formato keeps the value it had.
        if (Nombre == QLatin1String(N.Nombre)) {
            Formato = N.Formato;
            return true;
        }
    }
    return false;
}

bool FormatoDeNombre(const QString& NombreFichero, TFormatoExportacion& Formato) {
    // "MAYO.CSV" gives "csv", and a name without an ending matches nothing. "ofx1" is a format
    // name but not a file ending, so it is ruled out before the lookup.
    const QString Terminacion = QFileInfo(NombreFichero).suffix().toLower();
    return Terminacion != QLatin1String("ofx1") && LeeNombreFormato(Terminacion, Formato);
}

TResultadoExportacion ExportaExtracto(const TPeticionExportacion& P) {
    TResultadoExportacion R;
    if (!CompruebaDestino(P, R))
        return R;
    if (!NecesitaPrimeraLectura(P))
        return Exporta(P, nullptr);
    // This reader is used up by the first reading; Exporta opens its own and begins again.
    TLectorExtracto Lector(P.Codificacion);
    if (!Lector.Abre(P.Fichero))
        return Resultado(TEstadoExportacion::NoLegible,
                         DescribeFalloCabecera(TFalloCabecera::NoSePuedeLeer, P.Fichero));
    const TPrimeraLectura Previa = LeePrimeraLectura(Lector);
    if (Previa.Cuentas.empty())
        return NoLegible(P, Previa.Fin);
    // Only XLSX can go on after a stop, and only when asked to. For OFX to the standard output a
    // stop ends the export here, before a single byte has been sent.
    const bool Parcial = P.Formato == TFormatoExportacion::Xlsx && P.HojaDeLecturaDetenida;
    if (Previa.Fin.Error.Hay && !Parcial)
        return DetenidaSinEscribir(P, Previa.Fin);
    // Previa is passed by address and lives until Exporta returns, which covers the whole second
    // reading.
    return Exporta(P, &Previa);
}
