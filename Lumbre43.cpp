// Lumbre 43: visor de extractos bancarios en norma AEB43.

#include "Aplicacion.h"
#include "Conversiones.h"
#include "Datos.h"
#include "Principal.h"
#include "Tipos.h"

#include <QIcon>

#ifdef LUMBRE_AYUDA
#include "Acerca.h"
#endif

int main(int argc, char** argv) {
    TAplicacion Aplicacion(argc, argv);
    FijaRutaAplicacion();
    LeeConfiguracionRegional();
    Aplicacion.AplicaEstilo(QStringLiteral("Aqua Light Slate"));
    // Título de la barra de tareas; el de la ventana lo pone ella.
    Aplicacion.setApplicationName(QStringLiteral("Lumbre 43 ( Visor de norma AEB43 )"));
    Aplicacion.setDesktopFileName(QStringLiteral("lumbre43"));
    Aplicacion.setWindowIcon(QIcon(QStringLiteral(":/imagenes/lumbre43.png")));

    TfrmPrincipal Principal;
    TdmDatos Datos;
#ifdef LUMBRE_AYUDA
    TAcercaF AcercaF;
#endif
    Principal.show();
    Principal.AbreLineaOrdenes(Aplicacion.arguments());
    return Aplicacion.exec();
}
