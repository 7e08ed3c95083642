#pragma once

#include "Codificacion.h"
#include "Registros.h"

#include <QByteArrayView>
#include <QChar>
#include <QDate>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <array>

// Separadores y formato de fecha del usuario, tomados del sistema al arrancar.
struct TConfiguracionRegional {
    QChar SeparadorDecimal = QLatin1Char(',');
    QChar SeparadorMiles = QLatin1Char('.');
    QString FormatoFechaCorta = QStringLiteral("dd/MM/yy");
    QChar SeparadorFecha = QLatin1Char('/');
};

extern TConfiguracionRegional ConfiguracionRegional;

// Rellena ConfiguracionRegional desde QLocale::system().
void LeeConfiguracionRegional();

// Una línea decodificada y si tiene suplentes, mirado una sola vez para todos sus campos.
struct TLineaCampos {
    QStringView Texto;
    bool Suplentes = false;
};

// Lo de Campo en una línea con suplentes, contando los caracteres uno a uno.
QStringView CampoPorCaracteres(QStringView Linea, Registro::TCampo C);

// Caracteres de un campo (posición en base 1); más corto o vacío si la línea no llega.
// Las posiciones cuentan caracteres, como en el fichero: uno de fuera del plano básico,
// que en UTF-16 son dos suplentes, cuenta como uno. En línea: se llama muchas veces por
// registro.
inline QStringView Campo(const TLineaCampos& Linea, Registro::TCampo C) {
    if (Linea.Suplentes) [[unlikely]]
        return CampoPorCaracteres(Linea.Texto, C);
    const qsizetype Inicio = C.Posicion - 1;
    if (Inicio >= Linea.Texto.size())
        return {};
    return Linea.Texto.mid(Inicio, std::min<qsizetype>(C.Longitud, Linea.Texto.size() - Inicio));
}

// Lo mismo en una línea sin mirar: antes se buscan suplentes hasta el final del campo.
inline QStringView Campo(QStringView Linea, Registro::TCampo C) {
    const qsizetype Fin = std::min<qsizetype>(C.Posicion - 1 + C.Longitud, Linea.size());
    return Campo(TLineaCampos{Linea, TieneSuplentes(Linea.first(Fin))}, C);
}

// Lo mismo en los bytes de una línea ASCII, donde cada byte es un carácter.
inline QByteArrayView Campo(QByteArrayView Linea, Registro::TCampo C) {
    const qsizetype Inicio = C.Posicion - 1;
    if (Inicio >= Linea.size())
        return {};
    return Linea.sliced(Inicio, std::min<qsizetype>(C.Longitud, Linea.size() - Inicio));
}

// Tipo de registro: caracteres 1-2 como entero. Falso si no lo son; Tipo queda igual.
bool ObtenTipoRegistro(QStringView Str, int& Tipo);

// Campo de importe de 14 caracteres (12 enteros y 2 decimales) a texto de pantalla.
// Lanza EConversion si no son 14 cifras: un importe cortado no se lee como otra cantidad.
QString PasaImporte(QStringView Importe, bool ConNegativo, bool ConDecimales);

// Campo de número de apuntes a texto con separador de miles. Lanza EConversion.
QString PasaNumero(QStringView Numero);

// AAMMDD a DD/MM/AA, sin comprobar la fecha. Nunca falla; un carácter de fuera del plano
// básico se mueve entero.
QString PasaFecha6a8(QStringView Fecha);
// Lo mismo escrito en Buffer, sin pedir memoria; devuelve el texto escrito. Caben seis
// caracteres de dos unidades y las barras.
using TBufferFecha = std::array<QChar, 14>;
QStringView EscribeFecha6a8(QStringView Fecha, TBufferFecha& Buffer);

// Campo de importe de 14 caracteres a céntimos, sin signo. Lanza EConversion como PasaImporte.
qint64 LeeImporte(QStringView Importe);
// Campo numérico (solo cifras, hasta 15) a entero. Lanza EConversion como PasaNumero.
qint64 LeeNumero(QStringView Numero);
// Lo mismo sin excepción: falso si no es un importe o un número. Para donde un campo
// ilegible no detiene nada (lanzar y recoger cuesta mucho más que leer).
bool IntentaLeerImporte(QStringView Importe, qint64& Centimos);
bool IntentaLeerImporte(QByteArrayView Importe, qint64& Centimos);
bool IntentaLeerNumero(QStringView Numero, qint64& Valor);

// Año de cuatro cifras de uno de dos: el de la ventana de cien años que empieza 50 antes
// de AnoActual.
int AnoDeDosCifras(int DosCifras, int AnoActual);
// El año de hoy. Barato: se vuelve a preguntar al sistema como mucho una vez por hora.
int AnoActual();
// Fecha AAMMDD; inválida si no son seis cifras de una fecha que exista.
QDate FechaDeAAMMDD(QStringView Fecha, int AnoActual);

// Céntimos con signo a texto de pantalla: miles agrupados y, si se pide, dos decimales.
QString FormateaCentimos(qint64 Centimos, bool ConDecimales);
// Lo mismo escrito al final de Buffer, sin pedir memoria; devuelve el texto escrito.
using TBufferImporte = std::array<QChar, 48>;
QStringView EscribeCentimos(qint64 Centimos, bool ConDecimales, TBufferImporte& Buffer);
