#pragma once

#include <QAccessibleWidget>

class QLabel;

// Lo que un lector de pantalla sabe de un campo de la ventana: como nombre, su nombre
// accesible (el rótulo de su etiqueta); como valor y descripción, el texto que muestra.
class TCampoAccesible : public QAccessibleWidget {
public:
    explicit TCampoAccesible(QLabel* Campo);

    QString text(QAccessible::Text Tipo) const override;

private:
    QLabel* Campo() const;
};
