#pragma once

#include <QString>

// Divisas por su código ISO 4217 numérico, como las trae el registro 11.

// Vacío o "978".
bool EsEuro(QStringView Numerico);
// "Euros", "Dólares EE. UU."...; una desconocida, "Divisa 999".
QString NombreDivisa(QStringView Numerico);
// Código alfabético: "EUR", "USD"...; uno desconocido, el numérico tal cual.
QString CodigoDivisa(QStringView Numerico);
// Lo que dice la primera línea del listado: "EN EUROS", "EN USD", "999".
QString DivisaListado(QStringView Numerico);
