#pragma once

#include <QString>

// Nombre del concepto común de un movimiento (posiciones 23-24 del registro 22) según la
// tabla de la banca; vacío para un código que no está en ella.
QString NombreConceptoComun(QStringView Codigo);
