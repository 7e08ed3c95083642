#pragma once

#include "Codificacion.h"
#include "Conversiones.h"
#include "DatosExtracto.h"

#include <QString>
#include <QStringList>

// Exportar un extracto a otro formato: lo mismo para la ventana y para lumbre43-exporta.

enum class TFormatoExportacion { Csv, Xlsx, Ofx, Ofx1, Json };

// "csv", "xlsx", "ofx" (OFX 2.1.1), "ofx1" (OFX 1.0.2) o "json"; falso si no es ninguno.
bool LeeNombreFormato(QStringView Nombre, TFormatoExportacion& Formato);
// Por la terminación del nombre: .csv, .xlsx, .ofx (OFX 2.1.1) o .json; falso si no es
// ninguna de ellas.
bool FormatoDeNombre(const QString& NombreFichero, TFormatoExportacion& Formato);

// Como los estados de salida de las herramientas.
enum class TEstadoExportacion {
    Entera = 0,        // leído entero y exportado
    NoLegible = 2,     // el fichero no se puede leer o no es un extracto: nada escrito
    Detenida = 3,      // la lectura se detuvo: CSV y JSON lo dicen; OFX y XLSX, nada escrito
                       // (o el fichero cambió: OFX directo, sin cerrar)
    Descuadrada = 4,   // exportado entero, pero sus totales no cuadran
    DestinoFallido = 5 // no se pudo escribir el destino: en un fichero normal, nada escrito y
                       // el anterior igual; en la salida estándar o uno especial, a medias
};

struct TPeticionExportacion {
    QString Fichero;
    QString Destino; // "-": la salida estándar (no para XLSX)
    TFormatoExportacion Formato = TFormatoExportacion::Csv;
    TCodificacion Codificacion = TCodificacion::Automatica;
    // El del usuario; decide también el separador de campos del CSV.
    QChar SeparadorDecimal = ConfiguracionRegional.SeparadorDecimal;
    // XLSX de una lectura detenida, con una nota en su hoja (la ventana, tras preguntar).
    bool HojaDeLecturaDetenida = false;
};

struct TResultadoExportacion {
    TEstadoExportacion Estado = TEstadoExportacion::Entera;
    bool Escrita = false; // el destino tiene la exportación, entera o hasta la parada
    QString Mensaje;      // para el usuario: por qué no se escribió o dónde se detuvo
    TErrorCarga Error;    // dónde se detuvo la lectura, si se detuvo
    QStringList Diferencias;
    int RegistrosNoUsados = 0;
};

// Exporta el extracto Fichero a Destino en el formato pedido: todas sus cuentas y sus
// movimientos en el orden del fichero, leyéndolo a medida que se escribe.
TResultadoExportacion ExportaExtracto(const TPeticionExportacion& Peticion);
