#include "CampoAccesible.h"

#include <QLabel>

TCampoAccesible::TCampoAccesible(QLabel* Campo)
    : QAccessibleWidget(Campo, QAccessible::StaticText) {}

QLabel* TCampoAccesible::Campo() const {
    return static_cast<QLabel*>(widget());
}

// El texto se lee del campo en cada consulta: nunca se queda atrás.
QString TCampoAccesible::text(QAccessible::Text Tipo) const {
    switch (Tipo) {
    case QAccessible::Name:
        return widget()->accessibleName();
    case QAccessible::Value:
    case QAccessible::Description:
        return Campo()->text();
    default:
        return QAccessibleWidget::text(Tipo);
    }
}
