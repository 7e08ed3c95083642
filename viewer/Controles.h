#pragma once

#include <QFont>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// Controles de la ventana con su aspecto: fuentes, colores y tamaños fijos.

QFont FuenteCampo();    // "Courier New" 8 puntos (o su gemela de ancho fijo)
QFont FuenteEtiqueta(); // "MS Sans Serif" 8 puntos
QFont FuenteLista();    // "Arial" 8 puntos

QFrame* CreaPanel(const QString& Nombre, QWidget* Padre);
// Etiqueta verde azulado.
QLabel* CreaEtiqueta(const QString& Texto, QWidget* Padre);
// Campo de solo lectura: hundido, alineado a la derecha, ancho para Caracteres.
QLabel* CreaCampo(const QString& Nombre, int Caracteres, QWidget* Padre);
// Botón de la banda izquierda, 102 por 23.
QPushButton* CreaBoton(const QString& Nombre, const QString& Texto, QWidget* Padre);
