/*
 * Wraps one chmlib handle and finds topics inside the help file. Abre must succeed first; until
 * then the lookups give empty results. BuscaObjeto turns a target into the path of an existing
 * object and LeeObjeto fetches its bytes, and the topic and contents lookups are built on these
 * two.
 */
#include "ArchivoAyuda.h"

#include <QFile>

#include <chm_lib.h>

namespace {
// Ningún objeto de una ayuda razonable se acerca a esto
constexpr LONGUINT64 TamanoMaximo = 64 * 1024 * 1024;
} // namespace

TArchivoAyuda::~TArchivoAyuda() {
    Cierra();
}

bool TArchivoAyuda::Abre(const QString& ruta) {
    // Closing first lets the same object open another file without leaking the earlier handle.
    Cierra();
    FRuta = ruta;
    if (!QFile::exists(ruta))
        return false;
    FArchivo = chm_open(QFile::encodeName(ruta).constData());
    if (FArchivo == nullptr)
        return false;
    // FArchivo has to be set by now, since LeeObjeto returns nothing without a handle.
    FSistema = LeeSistema(LeeObjeto(QStringLiteral("/#SYSTEM")));
    return true;
}

void TArchivoAyuda::Cierra() {
    if (FArchivo != nullptr)
        chm_close(FArchivo);
    // Clearing the pointer makes a repeated Cierra harmless, including the one in the destructor.
    FArchivo = nullptr;
    FSistema = {};
}

QByteArray TArchivoAyuda::LeeObjeto(const QString& ruta) const {
    if (FArchivo == nullptr || ruta.isEmpty())
        return {};
    chmUnitInfo info{};
    const QByteArray nombre = ruta.toUtf8();
    if (nombre.size() > CHM_MAX_PATHLEN ||
        chm_resolve_object(FArchivo, nombre.constData(), &info) != CHM_RESOLVE_SUCCESS)
        return {};
    // The length comes from the file, so it is checked before reserving memory: exactly 67108864
    // bytes is accepted, one more is not.
    if (info.length == 0 || info.length > TamanoMaximo)
        return {};
    QByteArray datos(qsizetype(info.length), Qt::Uninitialized);
    const LONGINT64 leidos = chm_retrieve_object(
        FArchivo, &info, reinterpret_cast<unsigned char*>(datos.data()), 0, LONGINT64(info.length));
    if (leidos <= 0)
        return {};
    // The buffer starts uninitialised; after a short read the unwritten tail must not reach the
    // caller.
    datos.truncate(qsizetype(leidos));
    return datos;
}

QString TArchivoAyuda::BuscaObjeto(const QString& destino) const {
    if (FArchivo == nullptr)
        return {};
    // The first match wins, so the order given by RutasPosibles sets the priority.
    for (const QString& ruta : RutasPosibles(destino)) {
        const QByteArray nombre = ruta.toUtf8();
        chmUnitInfo info{};
        if (nombre.size() <= CHM_MAX_PATHLEN &&
            chm_resolve_object(FArchivo, nombre.constData(), &info) == CHM_RESOLVE_SUCCESS)
            return ruta;
    }
    return {};
}

QString TArchivoAyuda::TemaDeContexto(quint32 contexto) const {
    const auto mapa = LeeMapaContextos(LeeObjeto(QStringLiteral("/#IVB")));
    const auto it = mapa.constFind(contexto);
    if (it == mapa.constEnd())
        return {};
    // The number found in the map is only a position in /#STRINGS; the text read there is the
    // target to look up.
    const QString destino = LeeCadena(LeeObjeto(QStringLiteral("/#STRINGS")), it.value());
    return BuscaObjeto(destino);
}

QString TArchivoAyuda::TemaInicial() const {
    return BuscaObjeto(FSistema.TemaInicial);
}

QList<TEntradaContenido> TArchivoAyuda::Contenido() const {
    const QString hhc = BuscaObjeto(FSistema.Contenido);
    if (hhc.isEmpty())
        return {};
    return LeeContenido(LeeObjeto(hhc));
}
