#pragma once

#include <QLocale>
#include <QTranslator>

// Carga en Traductor la traducción de los textos propios de Qt (qtbase: botones, diálogos,
// la ayuda de las órdenes) al idioma dado y la instala en la aplicación. Falso si esa
// traducción no está instalada; entonces Qt sigue en inglés.
bool InstalaTraduccionQt(QTranslator& Traductor, const QLocale& Idioma = QLocale::system());
