/*
 * Scans a file line by line up to its first account header record and copies the fields, as
 * display text, into the caller's structure. The boolean result says whether there was a header;
 * the optional Fallo says why not, and the second function turns that reason into a message.
 */
#include "Cabecera.h"

#include "Conversiones.h"
#include "LectorLineas.h"

bool LeeCabecera(const QString& NombreFichero, TCabecera& Cabecera, TFalloCabecera* Fallo) {
    auto Anota = [Fallo](TFalloCabecera Valor) {
        if (Fallo)
            *Fallo = Valor;
    };
    TLectorLineas Lector;
    if (!Lector.Abre(NombreFichero)) {
        Anota(TFalloCabecera::NoSePuedeLeer);
        return false;
    }
    QString Linea;
    while (Lector.LeeLinea(Linea)) {
        int Tipo = 0;
        // Blank lines, lines that yield no type and other record types are skipped, so the header
        // need not come first.
        if (Linea.isEmpty() || !ObtenTipoRegistro(Linea, Tipo) || Tipo != Registro::Cabecera)
            continue;
        using namespace Registro11;
        Cabecera.FechaIni = PasaFecha6a8(Campo(Linea, FechaInicial));
        Cabecera.FechaFin = PasaFecha6a8(Campo(Linea, FechaFinal));
        Cabecera.CCC = Campo(Linea, Banco).toString() + QLatin1Char('.') +
                       Campo(Linea, Oficina).toString() + QLatin1Char('.') +
                       Campo(Linea, Cuenta).toString();
        Cabecera.Nombre = Campo(Linea, NombreAbreviado).toString();
        Anota(TFalloCabecera::Ninguno);
        return true;
    }
    // Reached only when the lines run out without a header; Cabecera has not been touched.
    Anota(TFalloCabecera::NoEsExtracto);
    return false;
}

QString DescribeFalloCabecera(TFalloCabecera Fallo, const QString& NombreFichero) {
    switch (Fallo) {
    case TFalloCabecera::NoSePuedeLeer:
        return QStringLiteral("No se puede leer el fichero \"%1\": no existe, no es un fichero "
                              "normal o no tiene permiso de lectura.")
            .arg(NombreFichero);
    case TFalloCabecera::NoEsExtracto:
        return QStringLiteral("El fichero \"%1\" no es un extracto en norma AEB43: no contiene "
                              "ningún registro de cabecera de cuenta (tipo 11).")
            .arg(NombreFichero);
    case TFalloCabecera::Ninguno:
        break;
    }
    // Ninguno has no message and gives a null string.
    return {};
}
