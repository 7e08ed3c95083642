// Lumbre 43: visor de extractos bancarios en norma AEB43.

#include "Acerca.h"
#include "Aplicacion.h"
#include "Datos.h"
#include "Principal.h"

int main(int argc, char** argv) {
    TAplicacion Aplicacion(argc, argv);
    Aplicacion.IniciaAplicacion();
    TfrmPrincipal Principal;
    TdmDatos Datos;
    TAcercaF AcercaF; // queda oculto: el diálogo se crea de nuevo en cada uso
    Principal.show();
    // Un extracto como único argumento se abre como si se hubiera elegido.
    Principal.AbreLineaOrdenes(Aplicacion.arguments());
    return Aplicacion.exec();
}
