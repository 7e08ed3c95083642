#pragma once

#include <QString>

// Carpeta del ejecutable, con la barra final.
extern QString RutaAplicacion;

// Toma RutaAplicacion de la ruta del ejecutable (hace falta la aplicación creada).
void FijaRutaAplicacion();
