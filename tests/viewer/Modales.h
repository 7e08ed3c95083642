#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <functional>

// Actúa sobre el diálogo modal de clase T en cuanto aparece y está activo (como mucho 10 s).
template <class T> void RespondeModal(std::function<void(T*)> Accion) {
    auto* Reloj = new QTimer;
    auto Intentos = std::make_shared<int>(1000);
    QObject::connect(Reloj, &QTimer::timeout, [Reloj, Accion, Intentos] {
        auto* Dialogo = qobject_cast<T*>(QApplication::activeModalWidget());
        const bool Listo = Dialogo && Dialogo->isVisible() && Dialogo->isActiveWindow();
        if (!Listo && --*Intentos > 0) {
            if (Dialogo && Dialogo->isVisible())
                Dialogo->activateWindow(); // sin gestor de ventanas nadie lo activa
            return;
        }
        Reloj->stop();
        Reloj->deleteLater();
        if (Dialogo)
            Accion(Dialogo);
    });
    Reloj->start(10);
}

// Lo que el usuario ve en un cuadro de mensaje.
struct TMensajeVisto {
    bool Visto = false;
    QString Titulo, Texto;
    QMessageBox::Icon Icono = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Botones;
    Qt::TextFormat Formato = Qt::AutoText;
    bool CursorNormal = false;
};

// Anota el siguiente cuadro de mensaje y lo cierra con Boton.
inline void RespondeMensaje(TMensajeVisto& Visto, QMessageBox::StandardButton Boton) {
    RespondeModal<QMessageBox>([&Visto, Boton](QMessageBox* Caja) {
        Visto.Visto = true;
        Visto.Titulo = Caja->windowTitle();
        Visto.Texto = Caja->text();
        Visto.Icono = Caja->icon();
        Visto.Botones = Caja->standardButtons();
        Visto.Formato = Caja->textFormat();
        Visto.CursorNormal = QApplication::overrideCursor() == nullptr;
        Caja->button(Boton)->click();
    });
}

// Elige Nombre en el diálogo de abrir, o lo cancela si Nombre está vacío.
inline void EligeEnDialogo(QFileDialog* Dialogo, const QString& Nombre) {
    if (Nombre.isEmpty()) {
        Dialogo->reject();
        return;
    }
    // Como el usuario: la ruta escrita en la casilla del nombre.
    auto* Casilla = Dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    Casilla->setFocus();
    Casilla->setText(Nombre);
    static_cast<QDialog*>(Dialogo)->accept();
}

inline void RespondeAbrir(const QString& Nombre) {
    RespondeModal<QFileDialog>([Nombre](QFileDialog* Dialogo) { EligeEnDialogo(Dialogo, Nombre); });
}
