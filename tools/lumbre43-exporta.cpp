// Exporta un extracto AEB43 a CSV, XLSX, OFX (2.1.1 o 1.0.2) o JSON, con todas sus cuentas
// y movimientos en el orden del fichero. DESTINO "-" es la salida estándar (no para XLSX).
// Estado de salida: 0 fichero leído entero y exportado; 1 uso incorrecto; 2 no se puede
// leer o no es un extracto; 3 la lectura se detuvo en un registro mal formado (CSV y JSON
// se escriben hasta ahí y lo dicen; OFX y XLSX no se escriben); 4 exportado, pero sus
// totales no cuadran (cada diferencia, una línea en la salida de errores); 5 el destino no
// se pudo escribir (no queda nada a medias).

#include "ArgumentosUtf8.h"
#include "Conversiones.h"
#include "Exportacion.h"
#include "Recuentos.h"
#include "TextoTerminal.h"
#include "TraduccionQt.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace {

constexpr int UsoIncorrecto = 1;

const char* const TextoUso = "Uso: lumbre43-exporta [--formato csv|xlsx|ofx|ofx1|json] "
                             "[--codificacion auto|windows-1252|utf-8|cp850] FICHERO DESTINO\n";

// Un mensaje en la salida de errores, línea a línea; puede llevar textos del fichero.
void Escribe(const QString& Texto) {
    for (const QString& Linea : Texto.split(QLatin1Char('\n'))) {
        const QByteArray Utf8 = SinControles(Linea).toUtf8() + '\n';
        std::fwrite(Utf8.constData(), 1, Utf8.size(), stderr);
    }
}

// El destino tal cual si es la salida estándar; si no, con su ruta entera.
QString RutaDestino(const QString& Destino) {
    return Destino == QLatin1String("-") ? Destino : QFileInfo(Destino).absoluteFilePath();
}

// Falso (con el motivo ya escrito) si la orden no está bien dada.
bool LeeOpciones(const QCoreApplication& Aplicacion, TPeticionExportacion& Peticion) {
    QCommandLineParser Orden;
    Orden.setApplicationDescription(QStringLiteral(
        "Exporta un extracto bancario en norma AEB43 a CSV, XLSX, OFX o JSON.\n"
        "Sin --formato, el formato sale de la terminación de DESTINO (.csv, .xlsx, .ofx, "
        ".json).\nDESTINO \"-\" es la salida estándar (no para xlsx)."));
    const QCommandLineOption Ayuda = Orden.addHelpOption();
    const QCommandLineOption Version = Orden.addVersionOption();
    const QCommandLineOption Formato(
        QStringLiteral("formato"),
        QStringLiteral("csv, xlsx, ofx (OFX 2.1.1, XML), ofx1 (OFX 1.0.2, SGML) o json."),
        QStringLiteral("formato"));
    const QCommandLineOption Codificacion(
        QStringLiteral("codificacion"),
        QStringLiteral("Juego de caracteres del fichero: auto, windows-1252, utf-8 o cp850."),
        QStringLiteral("codificación"), QStringLiteral("auto"));
    Orden.addOption(Formato);
    Orden.addOption(Codificacion);
    Orden.addPositionalArgument(QStringLiteral("FICHERO"), QStringLiteral("El extracto."));
    Orden.addPositionalArgument(QStringLiteral("DESTINO"),
                                QStringLiteral("El fichero que se escribe, o - ."));
    if (!Orden.parse(Aplicacion.arguments())) {
        Escribe(Orden.errorText());
        return false;
    }
    // --help-all, que la ayuda también nombra, da la misma: no hay opciones de Qt que mostrar.
    if (Orden.isSet(Ayuda) || Orden.isSet(QStringLiteral("help-all")))
        Orden.showHelp(0);
    if (Orden.isSet(Version))
        Orden.showVersion();
    const QStringList Argumentos = Orden.positionalArguments();
    if (Argumentos.size() != 2 ||
        !LeeNombreCodificacion(Orden.value(Codificacion), Peticion.Codificacion)) {
        Escribe(QString::fromUtf8(TextoUso).trimmed());
        return false;
    }
    Peticion.Fichero = QFileInfo(Argumentos[0]).absoluteFilePath();
    Peticion.Destino = RutaDestino(Argumentos[1]);
    if (Orden.isSet(Formato) ? !LeeNombreFormato(Orden.value(Formato), Peticion.Formato)
                             : !FormatoDeNombre(Peticion.Destino, Peticion.Formato)) {
        Escribe(Orden.isSet(Formato)
                    ? QStringLiteral("Formato desconocido: \"%1\".").arg(Orden.value(Formato))
                    : QStringLiteral("No se sabe a qué formato exportar \"%1\": diga --formato.")
                          .arg(Argumentos[1]));
        return false;
    }
    if (Peticion.Destino == QLatin1String("-") && Peticion.Formato == TFormatoExportacion::Xlsx) {
        Escribe(QStringLiteral("Un libro XLSX no se puede escribir en la salida estándar."));
        return false;
    }
    return true;
}

void InformaResultado(const TResultadoExportacion& Resultado) {
    if (Resultado.RegistrosNoUsados > 0)
        Escribe(QStringLiteral("Aviso: ") + AvisoNoUsados(Resultado.RegistrosNoUsados));
    if (!Resultado.Mensaje.isEmpty())
        Escribe(Resultado.Mensaje);
    if (Resultado.Estado == TEstadoExportacion::Descuadrada) {
        for (const QString& Diferencia : Resultado.Diferencias)
            Escribe(QStringLiteral("Los totales no cuadran: %1").arg(Diferencia));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication Aplicacion(argc, argv);
    QTranslator TraduccionQt; // la ayuda de las opciones, en el idioma del usuario
    InstalaTraduccionQt(TraduccionQt);
    QCoreApplication::setApplicationVersion(QStringLiteral(LUMBRE_VERSION));
    LeeConfiguracionRegional();
    if (const QString NoUtf8 = ArgumentoNoUtf8(argc, argv); !NoUtf8.isEmpty()) {
        Escribe(AvisoArgumentoNoUtf8(NoUtf8));
        return UsoIncorrecto;
    }
    TPeticionExportacion Peticion;
    if (!LeeOpciones(Aplicacion, Peticion))
        return UsoIncorrecto;
    const TResultadoExportacion Resultado = ExportaExtracto(Peticion);
    InformaResultado(Resultado);
    return static_cast<int>(Resultado.Estado);
}
