#pragma once

#include "Acerca.h"

#include <QApplication>
#include <QTimer>

#include <functional>

// Actúa sobre el diálogo "Acerca de" en cuanto está abierto como modal
inline void CierraAcercaCon(std::function<void(TAcercaF*)> accion) {
    auto* reloj = new QTimer;
    reloj->setInterval(10);
    QObject::connect(reloj, &QTimer::timeout, [reloj, accion] {
        auto* dialogo = qobject_cast<TAcercaF*>(QApplication::activeModalWidget());
        if (dialogo == nullptr || !dialogo->isVisible())
            return;
        reloj->stop();
        reloj->deleteLater();
        accion(dialogo);
    });
    reloj->start();
}
