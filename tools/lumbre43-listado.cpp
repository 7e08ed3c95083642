// Imprime en la salida estándar el listado de un extracto AEB43, sin saltos de página.
// Estado de salida: 0 fichero leído entero; 1 uso incorrecto; 2 no se puede leer o no es
// un extracto; 3 la lectura se detuvo en un registro mal formado.

#include "Cabecera.h"
#include "Conversiones.h"
#include "Errores.h"
#include "Listado.h"
#include "Listas.h"
#include "ModeloMovimientos.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

namespace {

enum TEstadoSalida { Correcto = 0, UsoIncorrecto = 1, NoLegible = 2, LecturaDetenida = 3 };

void Escribe(std::FILE* Destino, const QString& Texto) {
    const QByteArray Utf8 = Texto.toUtf8();
    std::fwrite(Utf8.constData(), 1, Utf8.size(), Destino);
}

// Escribe las líneas agrupadas, para no llamar al sistema por cada una.
class TSalida {
public:
    void Linea(const QString& Texto) {
        FBuffer += Texto.toUtf8();
        FBuffer += '\n';
        if (FBuffer.size() > (1 << 20))
            Vuelca();
    }
    void Vuelca() {
        std::fwrite(FBuffer.constData(), 1, FBuffer.size(), stdout);
        FBuffer.clear();
    }
    ~TSalida() { Vuelca(); }

private:
    QByteArray FBuffer;
};

// Lee los movimientos con un cargador real cuyas entregas atiende este hilo.
TErrorCarga CargaMovimientos(const QString& Nombre, TModeloMovimientos& Modelo,
                             TDatosListado& Datos) {
    auto Guarda = [](QString& Destino) { return [&Destino](const QString& T) { Destino = T; }; };
    auto* Cargador =
        new TListaEur(Nombre, &Modelo, Guarda(Datos.SaldoIni), Guarda(Datos.SaldoFin), nullptr,
                      Guarda(Datos.TotalDebe), nullptr, Guarda(Datos.TotalHaber));
    TErrorCarga Error;
    Cargador->OnTerminate = [&Error](TThread* Hilo) {
        Error = static_cast<TListaEur*>(Hilo)->Error();
        QCoreApplication::quit();
    };
    Cargador->Start();
    QCoreApplication::exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return Error;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication Aplicacion(argc, argv);
    const QStringList Argumentos = Aplicacion.arguments();
    if (Argumentos.size() != 2) {
        Escribe(stderr, QStringLiteral("Uso: lumbre43-listado FICHERO\n"));
        return UsoIncorrecto;
    }
    LeeConfiguracionRegional();
    const QString Nombre = QFileInfo(Argumentos[1]).absoluteFilePath();

    TCabecera Cabecera;
    TFalloCabecera Fallo = TFalloCabecera::Ninguno;
    try {
        if (!LeeCabecera(Nombre, Cabecera, &Fallo)) {
            Escribe(stderr, DescribeFalloCabecera(Fallo, Nombre) + QLatin1Char('\n'));
            return NoLegible;
        }
    } catch (const TErrorLumbre& Error) {
        Escribe(stderr, Error.Mensaje() + QLatin1Char('\n'));
        return NoLegible;
    }

    TDatosListado Datos;
    Datos.NombreFichero = Nombre;
    Datos.CCC = Cabecera.CCC;
    Datos.Nombre = Cabecera.Nombre;
    Datos.FechaIni = Cabecera.FechaIni;
    Datos.FechaFin = Cabecera.FechaFin;
    TModeloMovimientos Modelo;
    const TErrorCarga Error = CargaMovimientos(Nombre, Modelo, Datos);

    {
        TSalida Salida;
        for (const QString& Linea : Listado::LineasIniciales(Datos))
            Salida.Linea(Linea);
        for (int Fila = 0; Fila < Modelo.NumFilas(); ++Fila)
            Salida.Linea(Listado::LineaMovimiento(Modelo, Fila));
        for (const QString& Linea : Listado::LineasFinales(Datos))
            Salida.Linea(Linea);
    }
    std::fflush(stdout);
    if (Error.Hay) {
        Escribe(stderr, QStringLiteral("Lectura detenida en el fichero \"%1\", %2\n")
                            .arg(Nombre, Error.Texto()));
        return LecturaDetenida;
    }
    return Correcto;
}
