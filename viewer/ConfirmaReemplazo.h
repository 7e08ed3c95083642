#pragma once

#include <QString>

class QWidget;

// Un diálogo de guardar solo pregunta por el nombre tal como se escribió: si luego se le
// añade la terminación del formato y ese fichero ya existe, se pregunta aquí. Falso si el
// usuario no quiere reemplazarlo.
bool ConfirmaReemplazo(QWidget* Padre, const QString& Elegido, const QString& Final);
