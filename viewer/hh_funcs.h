#pragma once

// Utilidades de la ayuda compilada: lectura de las tablas internas del fichero .chm.
// Son funciones puras sobre los bytes de cada objeto; no abren ficheros.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Datos de /#SYSTEM que usa el visor
struct TDatosSistema {
    QString TemaInicial; // código 2
    QString Titulo;      // código 3
    QString Contenido;   // código 0: fichero .hhc
};

// Una entrada de la lista de contenido (.hhc); Nivel empieza en 0
struct TEntradaContenido {
    QString Nombre;
    QString Local;
    int Nivel = 0;
};

// Mapa de contextos de /#IVB: número de contexto -> posición en /#STRINGS.
// Formato: longitud en bytes (32 bits) y pares (contexto, posición), little-endian.
QHash<quint32, quint32> LeeMapaContextos(const QByteArray& ivb);

// Cadena terminada en cero que empieza en Posicion; vacía si cae fuera
QString LeeCadena(const QByteArray& cadenas, quint32 posicion);

TDatosSistema LeeSistema(const QByteArray& sistema);

// Rutas de objeto a probar para un destino: la ruta entera y luego quitando
// componentes por delante, porque el compilador guarda rutas absolutas de la máquina
// donde se compiló. Sin el fragmento (#...).
QStringList RutasPosibles(const QString& destino);

QList<TEntradaContenido> LeeContenido(const QByteArray& hhc);
