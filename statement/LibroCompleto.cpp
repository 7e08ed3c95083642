#include "LibroCompleto.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <zlib.h>

namespace {

// Lo que hace falta de una entrada del directorio central del zip.
struct TEntrada {
    quint16 Metodo = 0; // 0 guardada, 8 comprimida
    quint32 Comprimido = 0;
    quint32 Tamano = 0;
    quint32 Cabecera = 0; // posición de su cabecera local
};

// Las entradas del libro: sus hojas, por su número, y las demás partes en XML.
struct TPartes {
    QList<TEntrada> Hojas;
    QList<TEntrada> Otras;
};

// Las partes que no son hojas son pequeñas (estilos, tema, relaciones...): se leen enteras.
constexpr qsizetype TamanoMaximoParte = 4 * 1024 * 1024;

quint32 Lee(const QByteArray& Datos, qsizetype Posicion, int Bytes) {
    quint32 Valor = 0;
    for (int I = Bytes - 1; I >= 0; --I)
        Valor = (Valor << 8) | static_cast<quint8>(Datos.at(Posicion + I));
    return Valor;
}

// Las partes según el directorio central; vacías si no es un zip legible.
TPartes LeePartes(QFile& Fichero) {
    const qint64 Final = qMax<qint64>(0, Fichero.size() - 65557);
    Fichero.seek(Final);
    const QByteArray Cola = Fichero.readAll();
    const qsizetype Fin = Cola.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (Fin < 0 || Cola.size() - Fin < 22)
        return {};
    Fichero.seek(Lee(Cola, Fin + 16, 4));
    const QByteArray Directorio = Fichero.read(Lee(Cola, Fin + 12, 4));
    static const QRegularExpression NombreHoja("^xl/worksheets/sheet([0-9]+)\\.xml$");
    TPartes Partes;
    for (qsizetype P = 0; P + 46 <= Directorio.size() && Lee(Directorio, P, 4) == 0x02014b50;) {
        const int Nombre = static_cast<int>(Lee(Directorio, P + 28, 2));
        const int Resto = static_cast<int>(Lee(Directorio, P + 30, 2) + Lee(Directorio, P + 32, 2));
        const QString Ruta = QString::fromLatin1(Directorio.mid(P + 46, Nombre));
        const TEntrada Entrada{static_cast<quint16>(Lee(Directorio, P + 10, 2)),
                               Lee(Directorio, P + 20, 4), Lee(Directorio, P + 24, 4),
                               Lee(Directorio, P + 42, 4)};
        const auto Hoja = NombreHoja.match(Ruta);
        if (Hoja.hasMatch()) {
            const qsizetype N = Hoja.captured(1).toInt();
            if (Partes.Hojas.size() < N)
                Partes.Hojas.resize(N);
            Partes.Hojas[N - 1] = Entrada;
        } else if (Ruta.endsWith(QLatin1String(".xml")) || Ruta.endsWith(QLatin1String(".rels"))) {
            Partes.Otras.append(Entrada);
        }
        P += 46 + Nombre + Resto;
    }
    return Partes;
}

// Descomprime la parte y devuelve su final (al menos los últimos Largo bytes, o toda si es
// más corta); vacío si no sale entera.
QByteArray FinalDeParte(QFile& Fichero, const TEntrada& Parte, qsizetype Largo) {
    Fichero.seek(Parte.Cabecera);
    const QByteArray Local = Fichero.read(30);
    if (Local.size() < 30 || Lee(Local, 0, 4) != 0x04034b50)
        return {};
    Fichero.seek(Parte.Cabecera + 30 + Lee(Local, 26, 2) + Lee(Local, 28, 2));
    z_stream Flujo{};
    if (Parte.Metodo != 8 || inflateInit2(&Flujo, -MAX_WBITS) != Z_OK)
        return {};
    constexpr qsizetype Trozo = 256 * 1024;
    // Una parte pequeña no pide un bloque grande: la salida, a su medida hasta un trozo.
    const qsizetype Hueco = qBound<qsizetype>(4096, qsizetype(Parte.Tamano) + 1, Trozo);
    QByteArray Salida(Hueco, Qt::Uninitialized);
    QByteArray Final;
    qint64 Quedan = Parte.Comprimido;
    int Estado = Z_OK;
    while (Estado == Z_OK && Quedan > 0) {
        QByteArray Entrada = Fichero.read(qMin(Quedan, Trozo));
        if (Entrada.isEmpty())
            break;
        Quedan -= Entrada.size();
        Flujo.next_in = reinterpret_cast<Bytef*>(Entrada.data());
        Flujo.avail_in = static_cast<uInt>(Entrada.size());
        do {
            Flujo.next_out = reinterpret_cast<Bytef*>(Salida.data());
            Flujo.avail_out = static_cast<uInt>(Hueco);
            Estado = inflate(&Flujo, Z_NO_FLUSH);
            Final.append(Salida.constData(), Hueco - Flujo.avail_out);
            if (Final.size() > 2 * Largo)
                Final.remove(0, Final.size() - Largo);
        } while (Estado == Z_OK && Flujo.avail_out == 0);
    }
    const bool Entera = Estado == Z_STREAM_END && Flujo.total_out == Parte.Tamano;
    inflateEnd(&Flujo);
    return Entera ? Final : QByteArray();
}

// Una parte pequeña, entera y XML bien formado: cortada, el XML no acaba.
bool ParteEntera(QFile& Fichero, const TEntrada& Parte) {
    if (Parte.Tamano > TamanoMaximoParte)
        return false;
    const QByteArray Texto = FinalDeParte(Fichero, Parte, TamanoMaximoParte);
    if (Texto.isEmpty())
        return false;
    QXmlStreamReader Xml(Texto);
    while (!Xml.atEnd())
        Xml.readNext();
    return !Xml.hasError();
}

} // namespace

bool LibroCompleto(const QString& Fichero, const QList<int>& UltimasFilas) {
    QFile Libro(Fichero);
    if (!Libro.open(QIODevice::ReadOnly))
        return false;
    const TPartes Partes = LeePartes(Libro);
    if (Partes.Hojas.size() != UltimasFilas.size() || Partes.Otras.isEmpty())
        return false;
    for (qsizetype I = 0; I < Partes.Hojas.size(); ++I) {
        const QByteArray Final = FinalDeParte(Libro, Partes.Hojas[I], 65536);
        const QByteArray Fila = "<row r=\"" + QByteArray::number(UltimasFilas[I]) + '"';
        if (!Final.trimmed().endsWith("</worksheet>") || !Final.contains(Fila))
            return false;
    }
    for (const TEntrada& Parte : Partes.Otras) {
        if (!ParteEntera(Libro, Parte))
            return false;
    }
    return true;
}
