#pragma once

// Diseño de los registros de la norma AEB43 que lee el programa.
// Posiciones en base 1 y longitudes, tal como las da el cuaderno 43 del banco.
// Descripción en prosa: docs/formato43.md.

namespace Registro {

struct TCampo {
    int Posicion; // primer carácter, en base 1
    int Longitud;
};

inline constexpr TCampo Tipo{1, 2};

inline constexpr int Cabecera = 11;
inline constexpr int Movimiento = 22;
inline constexpr int Concepto = 23;
inline constexpr int Equivalencia = 24;
inline constexpr int Totales = 33;
inline constexpr int FinFichero = 88;

// Clave de debe: "1" en la posición de clave marca deudor.
inline constexpr char ClaveDebe = '1';

} // namespace Registro

// Registro 11: cabecera de cuenta.
namespace Registro11 {
using Registro::TCampo;
inline constexpr TCampo Banco{3, 4};
inline constexpr TCampo Oficina{7, 4};
inline constexpr TCampo Cuenta{11, 10};
inline constexpr TCampo FechaInicial{21, 6};
inline constexpr TCampo FechaFinal{27, 6};
inline constexpr TCampo ClaveSaldoInicial{33, 1};
inline constexpr TCampo SaldoInicial{34, 14};
inline constexpr TCampo Divisa{48, 3}; // ISO 4217 numérico; "978" o blancos: euros
inline constexpr TCampo ModalidadInformacion{51, 1};
inline constexpr TCampo NombreAbreviado{52, 26};
} // namespace Registro11

// Registro 22: movimiento.
namespace Registro22 {
using Registro::TCampo;
inline constexpr TCampo OficinaOrigen{7, 4};
inline constexpr TCampo FechaOperacion{11, 6};
inline constexpr TCampo FechaValor{17, 6};
inline constexpr TCampo ConceptoComun{23, 2};
inline constexpr TCampo ConceptoPropio{25, 3};
inline constexpr TCampo ClaveDebeHaber{28, 1};
inline constexpr TCampo Importe{29, 14};
inline constexpr TCampo Documento{43, 10};
inline constexpr TCampo Referencia1{53, 12};
inline constexpr TCampo Referencia2{65, 16};
} // namespace Registro22

// Registro 23: conceptos complementarios del movimiento anterior (hasta cinco seguidos,
// códigos 01 a 05), dos textos cada uno.
namespace Registro23 {
using Registro::TCampo;
inline constexpr TCampo CodigoDato{3, 2};
inline constexpr TCampo Concepto1{5, 38};
inline constexpr TCampo Concepto2{43, 38};
} // namespace Registro23

// Registro 24: equivalencia de divisa del movimiento anterior (código de dato 01).
namespace Registro24 {
using Registro::TCampo;
inline constexpr TCampo CodigoDato{3, 2};
inline constexpr TCampo DivisaOrigen{5, 3}; // ISO 4217 numérico
inline constexpr TCampo ImporteOrigen{8, 14};
} // namespace Registro24

// Registro 33: totales de cuenta.
namespace Registro33 {
using Registro::TCampo;
inline constexpr TCampo Banco{3, 4};
inline constexpr TCampo Oficina{7, 4};
inline constexpr TCampo Cuenta{11, 10};
inline constexpr TCampo ApuntesDebe{21, 5};
inline constexpr TCampo TotalDebe{26, 14};
inline constexpr TCampo ApuntesHaber{40, 5};
inline constexpr TCampo TotalHaber{45, 14};
inline constexpr TCampo ClaveSaldoFinal{59, 1};
inline constexpr TCampo SaldoFinal{60, 14};
inline constexpr TCampo Divisa{74, 3};
} // namespace Registro33

// Registro 88: fin de fichero.
namespace Registro88 {
using Registro::TCampo;
inline constexpr TCampo Nueves{3, 18};
inline constexpr TCampo NumeroRegistros{21, 6}; // unos bancos cuentan el propio 88, otros no
} // namespace Registro88

namespace Registro {
// Último carácter que lee cualquier registro: el resto de una línea no se guarda.
inline constexpr int LongitudUtil = 80;
} // namespace Registro
