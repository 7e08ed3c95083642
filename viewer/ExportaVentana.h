#pragma once

#include "Exportacion.h"

#include <QString>

class QWidget;
class TExtracto;

// Exportar desde la ventana: el diálogo de guardar con sus cuatro formatos, la pregunta
// ante una lectura detenida, la exportación fuera del hilo principal (con un aviso de
// espera) y lo que salió. Se llama con la carga del extracto ya acabada.
class TExportaVentana {
public:
    static void Exporta(QWidget* Padre, const TExtracto& Extracto);

    // Los filtros del diálogo, en el orden en que se ofrecen.
    static QStringList Filtros();

private:
    static bool AvisaSiHaCambiado(QWidget* Padre, const TExtracto& Extracto);
    static bool EligeDestino(QWidget* Padre, const TExtracto& Extracto,
                             TPeticionExportacion& Peticion);
    static bool AceptaLecturaDetenida(QWidget* Padre, const TExtracto& Extracto,
                                      TPeticionExportacion& Peticion);
    static TResultadoExportacion ExportaAparte(QWidget* Padre,
                                               const TPeticionExportacion& Peticion);
    static void InformaResultado(QWidget* Padre, const TPeticionExportacion& Peticion,
                                 const TResultadoExportacion& Resultado);
};
