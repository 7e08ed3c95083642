#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// Diálogo "Acerca de": versión y fecha del programa
class TAcercaF : public QDialog {
    Q_OBJECT
public:
    explicit TAcercaF(QWidget* parent = nullptr);

    // Crea un diálogo nuevo, lo rellena, lo muestra modal y lo libera.
    // Cierto si se cerró con resultado OK.
    static bool Launch();

    QFrame* Panel1;
    QLabel* Label2;
    QLabel* Image1;
    QLabel* lblEmpresa;
    QLabel* lblDireccion;
    QLabel* lblFecha;
    QLabel* lblVersion;
    QPushButton* btnAceptar;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void btnAceptarClick();
};
