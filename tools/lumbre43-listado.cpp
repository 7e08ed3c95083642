// Imprime en la salida estándar el listado de un extracto AEB43, sin saltos de página.
// Cada cuenta del fichero sale como saldría sola, separadas por una línea vacía.
// Estado de salida: 0 fichero leído entero; 1 uso incorrecto; 2 no se puede leer o no es
// un extracto; 3 la lectura se detuvo en un registro mal formado; 4 leído entero, pero sus
// totales no cuadran (cada diferencia, una línea en la salida de errores); 5 el listado no
// se pudo escribir entero (disco o dispositivo lleno; con la tubería cerrada, SIGPIPE).

#include "ArgumentosUtf8.h"
#include "Codificacion.h"
#include "Conversiones.h"
#include "Extracto.h"
#include "LecturaAdelantada.h"
#include "Listado.h"
#include "ModeloMovimientos.h"
#include "Recuentos.h"
#include "TextoTerminal.h"
#include "TraduccionQt.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace {

enum TEstadoSalida {
    Correcto = 0,
    UsoIncorrecto = 1,
    NoLegible = 2,
    LecturaDetenida = 3,
    TotalesDescuadrados = 4,
    SalidaFallida = 5
};

// Una línea en la salida de errores; puede llevar textos del fichero.
void Escribe(std::FILE* Destino, const QString& Linea) {
    const QByteArray Utf8 = SinControles(Linea).toUtf8() + '\n';
    std::fwrite(Utf8.constData(), 1, Utf8.size(), Destino);
}

// Escribe las líneas agrupadas, para no llamar al sistema por cada una.
class TSalida {
public:
    // En UTF-8, sin un texto intermedio por línea salvo si lleva controles.
    void Linea(QStringView Texto) {
        if (TieneControles(Texto))
            AnadeUtf8(SinControles(Texto), FBuffer);
        else
            AnadeUtf8(Texto, FBuffer);
        FBuffer += '\n';
        if (FBuffer.size() > (1 << 20))
            Vuelca();
    }
    void Lineas(const QStringList& Textos) {
        for (const QString& Texto : Textos)
            Linea(Texto);
    }
    void Vuelca() {
        std::fwrite(FBuffer.data(), 1, FBuffer.size(), stdout);
        FBuffer.clear(); // conserva su memoria
    }
    ~TSalida() { Vuelca(); }

private:
    std::string FBuffer;
};

struct TOpciones {
    QString Nombre;
    TCodificacion Codificacion = TCodificacion::Automatica;
    bool ConConceptos = false;
};

// Falso (con el motivo ya escrito) si la orden no está bien dada.
bool LeeOpciones(const QCoreApplication& Aplicacion, TOpciones& Opciones) {
    QCommandLineParser Orden;
    Orden.setApplicationDescription(
        QStringLiteral("Listado de ancho fijo de un extracto bancario en norma AEB43."));
    const QCommandLineOption Ayuda = Orden.addHelpOption();
    const QCommandLineOption Version = Orden.addVersionOption();
    const QCommandLineOption Conceptos(
        QStringLiteral("conceptos"),
        QStringLiteral("Tras cada movimiento, sus conceptos complementarios."));
    const QCommandLineOption Codificacion(
        QStringLiteral("codificacion"),
        QStringLiteral("Juego de caracteres del fichero: auto, windows-1252, utf-8 o cp850."),
        QStringLiteral("codificación"), QStringLiteral("auto"));
    Orden.addOption(Conceptos);
    Orden.addOption(Codificacion);
    Orden.addPositionalArgument(QStringLiteral("FICHERO"), QStringLiteral("El extracto."));
    if (!Orden.parse(Aplicacion.arguments())) {
        Escribe(stderr, Orden.errorText());
        return false;
    }
    // --help-all, que la ayuda también nombra, da la misma: no hay opciones de Qt que mostrar.
    if (Orden.isSet(Ayuda) || Orden.isSet(QStringLiteral("help-all")))
        Orden.showHelp(Correcto);
    if (Orden.isSet(Version))
        Orden.showVersion();
    if (Orden.positionalArguments().size() != 1 ||
        !LeeNombreCodificacion(Orden.value(Codificacion), Opciones.Codificacion)) {
        Escribe(stderr, QStringLiteral("Uso: lumbre43-listado [--conceptos] [--codificacion "
                                       "auto|windows-1252|utf-8|cp850] FICHERO"));
        return false;
    }
    Opciones.Nombre = QFileInfo(Orden.positionalArguments().first()).absoluteFilePath();
    Opciones.ConConceptos = Orden.isSet(Conceptos);
    return true;
}

// Lista cada cuenta según se lee (en otro hilo, mientras se escribe), sin guardar sus
// movimientos.
int Lista(TLectorExtracto& LectorFichero, const TOpciones& Opciones) {
    TLecturaAdelantada Lector(LectorFichero);
    TSalida Salida;
    QString Linea; // la de cada movimiento, en la misma memoria
    TCabeceraCuenta Cabecera;
    int Cuentas = 0;
    bool CuentaAbierta = false;
    QStringList Diferencias;
    const auto Cierra = [&](const TCuentaLeida* Leida) {
        Salida.Lineas(Listado::LineasFinales(DatosDeCuenta(Opciones.Nombre, Cabecera, Leida)));
        CuentaAbierta = false;
    };
    for (TSuceso Suceso; (Suceso = Lector.Siguiente()) != TSuceso::Fin;) {
        if (Suceso == TSuceso::Cuenta) {
            Cabecera = Lector.Cabecera();
            if (Cuentas++ > 0)
                Salida.Linea(QString());
            // El saldo inicial ya se sabe; los totales, al acabar la cuenta.
            const TCuentaLeida Empezada{Cabecera, {}, {}, 0, 0, {}};
            Salida.Lineas(
                Listado::LineasIniciales(DatosDeCuenta(Opciones.Nombre, Cabecera, &Empezada)));
            CuentaAbierta = true;
        } else if (Suceso == TSuceso::Movimiento) {
            const TMovimiento& M = Lector.Movimiento();
            Listado::LineaMovimiento(M, Linea);
            Salida.Linea(Linea);
            if (Opciones.ConConceptos)
                Salida.Lineas(Listado::LineasConceptos(M.Conceptos));
        } else {
            const TCuentaLeida& Leida = Lector.CuentaLeida();
            Cierra(&Leida);
            Diferencias << Leida.Diferencias;
        }
    }
    if (CuentaAbierta)
        Cierra(nullptr);
    Salida.Vuelca();
    const bool Escrita = std::fflush(stdout) == 0 && !std::ferror(stdout);
    const TFinExtracto& Fin = LectorFichero.FinLectura();
    if (Cuentas == 0) {
        Escribe(stderr, (Fin.Error.Hay ? QStringLiteral("No se puede leer el fichero \"%1\": %2")
                                             .arg(Opciones.Nombre, Fin.Error.Texto())
                                       : DescribeFalloCabecera(TFalloCabecera::NoEsExtracto,
                                                               Opciones.Nombre)));
        return NoLegible;
    }
    if (!Escrita) {
        Escribe(stderr, QStringLiteral("No se ha podido escribir entero el listado en la salida "
                                       "estándar."));
        return SalidaFallida;
    }
    if (Fin.RegistrosNoUsados > 0)
        Escribe(stderr, QStringLiteral("Aviso: %1").arg(AvisoNoUsados(Fin.RegistrosNoUsados)));
    if (Fin.Error.Hay) {
        Escribe(stderr, QStringLiteral("Lectura detenida en el fichero \"%1\", %2")
                            .arg(Opciones.Nombre, Fin.Error.Texto()));
        return LecturaDetenida;
    }
    Diferencias << Fin.Diferencias;
    for (const QString& Diferencia : Diferencias)
        Escribe(stderr, QStringLiteral("Los totales no cuadran: %1").arg(Diferencia));
    return Diferencias.isEmpty() ? Correcto : TotalesDescuadrados;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication Aplicacion(argc, argv);
    QTranslator TraduccionQt; // la ayuda de las opciones, en el idioma del usuario
    InstalaTraduccionQt(TraduccionQt);
    QCoreApplication::setApplicationVersion(QStringLiteral(LUMBRE_VERSION));
    if (const QString NoUtf8 = ArgumentoNoUtf8(argc, argv); !NoUtf8.isEmpty()) {
        Escribe(stderr, AvisoArgumentoNoUtf8(NoUtf8));
        return UsoIncorrecto;
    }
    TOpciones Opciones;
    if (!LeeOpciones(Aplicacion, Opciones))
        return UsoIncorrecto;
    LeeConfiguracionRegional();
    TLectorExtracto Lector(Opciones.Codificacion);
    if (!Lector.Abre(Opciones.Nombre)) {
        Escribe(stderr, DescribeFalloCabecera(TFalloCabecera::NoSePuedeLeer, Opciones.Nombre));
        return NoLegible;
    }
    return Lista(Lector, Opciones);
}
