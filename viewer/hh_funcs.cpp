/*
 * Decodes the tables a help viewer needs to get from a context number or a contents entry to a
 * page. A context number maps to a position, LeeCadena reads the text at that position, and
 * RutasPosibles turns a destination into candidate object paths. No state is kept between calls.
 * Truncated input raises no error: the readers return what they decoded up to that point, or an
 * empty result.
 */
#include "hh_funcs.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// Builds the value byte by byte, so the host's byte order doesn't matter: 10 27 00 00 (hex) gives
// 10000. When fewer than four bytes remain it returns false and leaves valor untouched.
bool LeeEntero32(const QByteArray& datos, qsizetype pos, quint32& valor) {
    if (pos < 0 || pos + 4 > datos.size())
        return false;
    const auto* b = reinterpret_cast<const uchar*>(datos.constData()) + pos;
    valor = quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
    return true;
}

// Texto de /#SYSTEM: hasta el primer cero
QString TextoSistema(const QByteArray& datos) {
    const qsizetype fin = datos.indexOf('\0');
    const QByteArray texto = fin < 0 ? datos : datos.left(fin);
    return QString::fromUtf8(texto);
}

// Uses the encoding that the HTML itself indicates, and falls back to UTF-8 when Qt has no decoder
// for it.
QString DescodificaHtml(const QByteArray& html) {
    QStringDecoder decodificador = QStringDecoder::decoderForHtml(html);
    if (!decodificador.isValid())
        return QString::fromUtf8(html);
    return decodificador(html);
}

QString QuitaEntidades(QString texto) {
    texto.replace(QLatin1String("&lt;"), QLatin1String("<"));
    texto.replace(QLatin1String("&gt;"), QLatin1String(">"));
    texto.replace(QLatin1String("&quot;"), QLatin1String("\""));
    texto.replace(QLatin1String("&#39;"), QLatin1String("'"));
    // Must come last: replaced earlier, "&amp;lt;" would become "&lt;" and then "<", decoding it
    // twice.
    texto.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return texto;
}

} // namespace

QHash<quint32, quint32> LeeMapaContextos(const QByteArray& ivb) {
    QHash<quint32, quint32> mapa;
    quint32 longitud = 0;
    if (!LeeEntero32(ivb, 0, longitud))
        return mapa;
    // La longitud declarada nunca puede pasar de lo que hay
    const qsizetype fin = qMin<qsizetype>(4 + qsizetype(longitud), ivb.size());
    // Only whole pairs are read. With a declared length of 16 and 20 bytes present, pairs start at
    // 4 and 12; with just 18 bytes, the second is dropped.
    for (qsizetype pos = 4; pos + 8 <= fin; pos += 8) {
        quint32 contexto = 0;
        quint32 posicion = 0;
        LeeEntero32(ivb, pos, contexto);
        LeeEntero32(ivb, pos + 4, posicion);
        // If a context is repeated, its first position wins.
        if (!mapa.contains(contexto))
            mapa.insert(contexto, posicion);
    }
    return mapa;
}

QString LeeCadena(const QByteArray& cadenas, quint32 posicion) {
    if (qsizetype(posicion) >= cadenas.size())
        return {};
    const QByteArray resto = cadenas.mid(posicion);
    const qsizetype fin = resto.indexOf('\0');
    return QString::fromUtf8(fin < 0 ? resto : resto.left(fin));
}

TDatosSistema LeeSistema(const QByteArray& sistema) {
    TDatosSistema datos;
    // Tras la versión (32 bits), entradas de código y longitud (16 bits cada uno)
    qsizetype pos = 4;
    while (pos + 4 <= sistema.size()) {
        const auto* b = reinterpret_cast<const uchar*>(sistema.constData()) + pos;
        const int codigo = b[0] | b[1] << 8;
        const qsizetype longitud = b[2] | b[3] << 8;
        pos += 4;
        // An entry whose value runs past the end stops the reading; fields already filled are
        // kept.
        if (pos + longitud > sistema.size())
            break;
        const QByteArray valor = sistema.mid(pos, longitud);
        switch (codigo) {
        case 0:
            datos.Contenido = TextoSistema(valor);
            break;
        case 2:
            datos.TemaInicial = TextoSistema(valor);
            break;
        case 3:
            datos.Titulo = TextoSistema(valor);
            break;
        default:
            break;
        }
        // Entries with other codes are skipped by their length too, which keeps pos on the next
        // header.
        pos += longitud;
    }
    return datos;
}

QStringList RutasPosibles(const QString& destino) {
    QString ruta = destino;
    const qsizetype almohadilla = ruta.indexOf(QLatin1Char('#'));
    if (almohadilla >= 0)
        ruta.truncate(almohadilla);
    ruta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList partes = ruta.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList rutas;
    // "C:\web\a.htm#x" gives "/C:/web/a.htm", "/web/a.htm" and "/a.htm", from most to least
    // specific. A destination with no components gives an empty list.
    for (qsizetype i = 0; i < partes.size(); ++i)
        rutas << QLatin1Char('/') + partes.mid(i).join(QLatin1Char('/'));
    return rutas;
}

QList<TEntradaContenido> LeeContenido(const QByteArray& hhc) {
    static const QRegularExpression etiquetas(
        QStringLiteral(R"(<\s*(/?)\s*(ul|object|param)\b([^>]*)>)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression atributo(
        QStringLiteral(R"re(\b(name|value|type)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"),
        QRegularExpression::CaseInsensitiveOption);

    QList<TEntradaContenido> entradas;
    const QString texto = DescodificaHtml(hhc);
    // Starts at -1 so that the first ul opens level 0; a nested one gives 1, and its closing tag
    // returns to 0.
    int nivel = -1;
    bool enObjeto = false;
    TEntradaContenido actual;
    for (auto it = etiquetas.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        const bool cierre = !m.captured(1).isEmpty();
        const QString etiqueta = m.captured(2).toLower();
        QHash<QString, QString> attrs;
        for (auto ia = atributo.globalMatch(m.captured(3)); ia.hasNext();) {
            const auto a = ia.next();
            // Only one of the three alternatives (double quotes, single quotes, bare) can match,
            // so the other two add nothing.
            const QString valor = a.captured(2) + a.captured(3) + a.captured(4);
            attrs.insert(a.captured(1).toLower(), QuitaEntidades(valor));
        }
        if (etiqueta == QLatin1String("ul")) {
            nivel += cierre ? -1 : 1;
        } else if (etiqueta == QLatin1String("object")) {
            if (!cierre) {
                // Params inside objects of another type are ignored.
                enObjeto = attrs.value(QStringLiteral("type"))
                               .compare(QLatin1String("text/sitemap"), Qt::CaseInsensitive) == 0;
                actual = TEntradaContenido{};
                // The level is taken when the object opens; qMax covers objects that appear
                // outside any list.
                actual.Nivel = qMax(0, nivel);
            } else if (enObjeto) {
                enObjeto = false;
                // An entry without a name is dropped, but one without Local is kept.
                if (!actual.Nombre.isEmpty())
                    entradas << actual;
            }
        } else if (etiqueta == QLatin1String("param") && enObjeto) {
            const QString nombre = attrs.value(QStringLiteral("name")).toLower();
            if (nombre == QLatin1String("name"))
                actual.Nombre = attrs.value(QStringLiteral("value"));
            else if (nombre == QLatin1String("local"))
                actual.Local = attrs.value(QStringLiteral("value"));
        }
    }
    return entradas;
}
