#pragma once

#include "ArchivoAyuda.h"

#include <QWidget>

class QHBoxLayout;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TNavegadorAyuda;

// Ventana de la ayuda: lista de contenido a la izquierda (si el fichero la tiene)
// y el tema a la derecha. Ventana propia, no modal.
class TVentanaAyuda : public QWidget {
    Q_OBJECT
public:
    explicit TVentanaAyuda(QWidget* parent = nullptr);

    // Abre el fichero si no es el que ya está abierto; falso si no se puede leer,
    // y entonces la ventana muestra el aviso
    bool AbreArchivo(const QString& ruta);
    // Tema del contexto, o el tema inicial si el número no está en el mapa
    void MuestraContexto(quint32 contexto);
    // Tema por su ruta dentro del fichero; vacía: el tema inicial
    void MuestraTema(const QString& tema);

    TNavegadorAyuda* Navegador() const { return navAyuda; }
    QPushButton* Atras() const { return btnAtras; }
    QPushButton* Adelante() const { return btnAdelante; }
    QTreeWidget* Contenido() const { return tvContenido; }

private:
    QHBoxLayout* CreaBotonera();
    void MuestraAviso(const QString& texto);
    void LlenaContenido();
    void tvContenidoItemClicked(QTreeWidgetItem* item);
    void navAyudaSourceChanged(const QUrl& direccion);

    TArchivoAyuda FArchivo;
    bool FRecargar = false; // fichero nuevo: el tema se lee otra vez aunque la dirección sea igual
    QSplitter* splAyuda;
    QTreeWidget* tvContenido;
    TNavegadorAyuda* navAyuda;
    QPushButton* btnAtras;
    QPushButton* btnAdelante;
};
