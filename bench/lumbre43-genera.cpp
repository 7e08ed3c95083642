// Genera un extracto AEB43 de prueba:
// lumbre43-genera [--sin-conceptos] MOVIMIENTOS FICHERO [POR_CUENTA]

#include "GeneradorExtractos.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

// Turns the command line into generator options and passes them with the path to EscribeExtracto;
// the exit status is 1 for bad arguments and 2 when writing fails.
int main(int argc, char* argv[]) {
    QCoreApplication Aplicacion(argc, argv);
    QStringList Argumentos = Aplicacion.arguments();
    TOpcionesGenerador Opciones;
    if (Argumentos.size() > 1 && Argumentos[1] == QLatin1String("--sin-conceptos")) {
        Opciones.Conceptos = false;
        // Removing the flag shifts the rest, so index 1 is the count and index 2 the path either
        // way; the flag is recognised only in first place.
        Argumentos.removeAt(1);
    }
    bool Correcto = Argumentos.size() == 3 || Argumentos.size() == 4;
    if (Correcto)
        Opciones.Movimientos = Argumentos[1].toLongLong(&Correcto);
    if (Correcto && Argumentos.size() == 4)
        Opciones.PorCuenta = Argumentos[3].toInt(&Correcto);
    if (!Correcto || Opciones.Movimientos < 0) {
        std::fputs("Uso: lumbre43-genera [--sin-conceptos] MOVIMIENTOS FICHERO [POR_CUENTA]\n",
                   stderr);
        return 1;
    }
    if (!EscribeExtracto(Argumentos[2], Opciones)) {
        std::fputs("No se puede escribir el fichero\n", stderr);
        return 2;
    }
    return 0;
}
