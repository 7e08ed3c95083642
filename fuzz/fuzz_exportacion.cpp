// libFuzzer: los escritores de la exportación sobre lo que lea el lector de los bytes de la
// entrada. Sea cual sea el extracto, cada formato se lee de vuelta: el JSON con
// QJsonDocument, el CSV con sus comillas cerradas y trece campos por fila, OFX 2 como XML
// bien formado, OFX 1 con solo etiquetas y entidades conocidas, y el libro XLSX entero;
// en todos, un movimiento por cada uno leído.

#include "ExportaCsv.h"
#include "ExportaJson.h"
#include "ExportaOfx.h"
#include "ExportaXlsx.h"
#include "LibroCompleto.h"
#include "Oraculo.h"
#include "RecorridoExportacion.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <functional>

namespace {

struct TLeido {
    TPrimeraLectura Previa;
    qsizetype Movimientos = 0;
};

TLeido LeeEntrada(const QByteArray& Bytes) {
    TLectorExtracto Lector;
    Lector.AbreBytes(Bytes);
    TLeido Leido{LeePrimeraLectura(Lector), 0};
    for (const TCuentaPrevia& Cuenta : Leido.Previa.Cuentas)
        Leido.Movimientos += Cuenta.Leida.NumMovimientos;
    return Leido;
}

// Lo que escribe el exportador que da Crea sobre esos bytes; vacío si no hay cuentas.
QByteArray Exporta(const QByteArray& Bytes,
                   const std::function<std::unique_ptr<TExportador>(QIODevice&)>& Crea) {
    QBuffer Salida;
    Salida.open(QIODevice::WriteOnly);
    TLectorExtracto Lector;
    Lector.AbreBytes(Bytes);
    if (Lector.Siguiente() != TSuceso::Cuenta)
        return {};
    const std::unique_ptr<TExportador> Exportador = Crea(Salida);
    EnviaExtracto(Lector, *Exportador);
    Exige(Exportador->Fallo().isEmpty(), "fallo al escribir en memoria");
    return Salida.data();
}

// Campos de cada fila de un CSV según el RFC 4180; Exige que las comillas cierren. De cada
// campo solo cuenta cuántos caracteres lleva: así no se pide memoria por carácter.
QList<qsizetype> CamposCsv(QStringView Texto, QChar Separador) {
    QList<qsizetype> Filas{0};
    qsizetype Campo = 0;
    bool Dentro = false;
    for (qsizetype I = 0; I < Texto.size(); ++I) {
        const QChar C = Texto[I];
        if (Dentro) {
            if (C == u'"' && I + 1 < Texto.size() && Texto[I + 1] == u'"')
                ++Campo, ++I;
            else if (C == u'"')
                Dentro = false;
            else
                ++Campo;
        } else if (C == u'"') {
            Exige(Campo == 0, "comillas en medio de un campo");
            Dentro = true;
        } else if (C == Separador) {
            ++Filas.last();
            Campo = 0;
        } else if (C == u'\r' && I + 1 < Texto.size() && Texto[I + 1] == u'\n') {
            ++Filas.last();
            Campo = 0;
            Filas.append(0);
            ++I;
        } else {
            Exige(C != u'\r' && C != u'\n', "salto de línea suelto");
            ++Campo;
        }
    }
    Exige(!Dentro && Campo == 0 && Filas.last() == 0, "CSV sin acabar");
    Filas.removeLast();
    return Filas;
}

void CompruebaCsv(const QByteArray& Bytes, const TLeido& Leido) {
    const QByteArray Csv = Exporta(
        Bytes, [](QIODevice& D) { return std::make_unique<TExportaCsv>(D, QLatin1Char(',')); });
    Exige(Csv.startsWith("\xEF\xBB\xBF"), "CSV sin marca de orden de bytes");
    const QList<qsizetype> Filas = CamposCsv(QString::fromUtf8(Csv.mid(3)), QLatin1Char(';'));
    Exige(Filas.size() == 1 + Leido.Movimientos + (Leido.Previa.Fin.Error.Hay ? 1 : 0),
          "filas del CSV");
    for (const qsizetype Campos : Filas)
        Exige(Campos == 13, "campos de una fila del CSV");
}

void CompruebaJson(const QByteArray& Bytes, const TLeido& Leido) {
    const QByteArray Json =
        Exporta(Bytes, [](QIODevice& D) { return std::make_unique<TExportaJson>(D, "fuzz.n43"); });
    QJsonParseError Error{};
    const QJsonObject Raiz = QJsonDocument::fromJson(Json, &Error).object();
    Exige(Error.error == QJsonParseError::NoError, "JSON mal formado");
    qsizetype Movimientos = 0;
    for (const QJsonValue& Cuenta : Raiz["cuentas"].toArray())
        Movimientos += Cuenta["movimientos"].toArray().size();
    Exige(Movimientos == Leido.Movimientos, "movimientos del JSON");
    Exige(Raiz["error"].isNull() != Leido.Previa.Fin.Error.Hay, "error del JSON");
}

void CompruebaOfx2(const QByteArray& Bytes, const TLeido& Leido) {
    QXmlStreamReader Xml(Exporta(
        Bytes, [](QIODevice& D) { return std::make_unique<TExportaOfx>(D, TVersionOfx::Xml211); }));
    qsizetype Transacciones = 0;
    while (!Xml.atEnd()) {
        if (Xml.readNext() == QXmlStreamReader::StartElement && Xml.name() == u"STMTTRN")
            ++Transacciones;
    }
    Exige(!Xml.hasError(), "OFX 2 no es XML bien formado");
    Exige(Transacciones == Leido.Movimientos, "transacciones del OFX 2");
}

bool EsDeEtiqueta(QChar C) {
    return (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9') || C == u'.';
}

// Cada "<" abre una etiqueta de mayúsculas, cifras o puntos que cierra ">"; fuera de las
// etiquetas no hay ningún ">", y cada "&" empieza "&amp;", "&lt;" o "&gt;".
bool SgmlBienMarcado(QStringView Sgml) {
    for (qsizetype I = 0; I < Sgml.size(); ++I) {
        if (Sgml[I] == u'<') {
            qsizetype Fin = I + 1;
            if (Fin < Sgml.size() && Sgml[Fin] == u'/')
                ++Fin;
            const qsizetype Nombre = Fin;
            while (Fin < Sgml.size() && EsDeEtiqueta(Sgml[Fin]))
                ++Fin;
            if (Fin == Nombre || Fin == Sgml.size() || Sgml[Fin] != u'>')
                return false;
            I = Fin;
        } else if (Sgml[I] == u'>') {
            return false;
        } else if (Sgml[I] == u'&') {
            const QStringView Resto = Sgml.mid(I);
            if (!Resto.startsWith(u"&amp;") && !Resto.startsWith(u"&lt;") &&
                !Resto.startsWith(u"&gt;"))
                return false;
        }
    }
    return true;
}

void CompruebaOfx1(const QByteArray& Bytes, const TLeido& Leido) {
    const QByteArray Ofx = Exporta(
        Bytes, [](QIODevice& D) { return std::make_unique<TExportaOfx>(D, TVersionOfx::Sgml102); });
    const qsizetype Cuerpo = Ofx.indexOf("\r\n\r\n<OFX>");
    Exige(Ofx.startsWith("OFXHEADER:100\r\n") && Cuerpo > 0, "cabeceras del OFX 1");
    // Latin-1: un byte, un carácter, como el Windows-1252 del fichero.
    const QString Sgml = QString::fromLatin1(Ofx.mid(Cuerpo + 4));
    Exige(SgmlBienMarcado(Sgml), "\"<\", \">\" o \"&\" sueltos en el OFX 1");
    Exige(Sgml.count(QLatin1String("<STMTTRN>")) == Leido.Movimientos, "transacciones del OFX 1");
}

// El libro se escribe en memoria (/dev/shm) si se puede: libxlsxwriter solo escribe en
// ficheros, y en disco cada entrada esperaría a su escritura. Sus ficheros temporales van
// a la misma carpeta (los crea en TMPDIR).
QString CarpetaLibro() {
    static QTemporaryDir EnMemoria(QStringLiteral("/dev/shm/fuzz_exportacion-XXXXXX"));
    if (EnMemoria.isValid()) {
        qputenv("TMPDIR", QFile::encodeName(EnMemoria.path()));
        return EnMemoria.path();
    }
    static QTemporaryDir Temporal;
    return Temporal.path();
}

void CompruebaXlsx(const QByteArray& Bytes, const TLeido& Leido) {
    static const QString Libro = CarpetaLibro() + QStringLiteral("/fuzz.xlsx");
    TLectorExtracto Lector;
    Lector.AbreBytes(Bytes);
    if (Lector.Siguiente() != TSuceso::Cuenta)
        return;
    QList<int> UltimasFilas;
    {
        TExportaXlsx Exportador(Libro);
        EnviaExtracto(Lector, Exportador, &Leido.Previa);
        Exige(Exportador.Fallo().isEmpty(), "fallo al escribir el libro");
        UltimasFilas = Exportador.UltimasFilas();
    }
    Exige(LibroCompleto(Libro, UltimasFilas), "libro incompleto");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication Aplicacion(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Datos, size_t Tamano) {
    // Sin copia: leer más allá de la entrada toca la zona roja de ASan tras ella.
    const QByteArray Bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(Datos),
                                                     static_cast<qsizetype>(Tamano));
    const TLeido Leido = LeeEntrada(Bytes);
    if (Leido.Previa.Cuentas.empty())
        return 0;
    CompruebaCsv(Bytes, Leido);
    CompruebaJson(Bytes, Leido);
    CompruebaOfx2(Bytes, Leido);
    CompruebaOfx1(Bytes, Leido);
    CompruebaXlsx(Bytes, Leido);
    return 0;
}
