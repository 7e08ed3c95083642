/*
 * Takes an extract from the window to a file on disk, or gives up at the first check or question
 * that says no. One request is filled step by step: Exporta puts in the source name and encoding,
 * the save dialog the format and destination, and the question about a stopped reading its flag.
 * That order counts, because the question depends on the format already chosen. A worker thread
 * then writes from its own copy of the request while a local event loop keeps the window painted,
 * and the outcome is told once the thread has ended.
 */
#include "ExportaVentana.h"

#include "ConfirmaReemplazo.h"
#include "Extracto.h"
#include "Mensaje.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QThread>

namespace {

const QString TituloAviso = QStringLiteral("Atención");

struct TFiltro {
    const char* Texto;
    TFormatoExportacion Formato;
    const char* Extension;
};

// The order matters: the first row is the filter the dialog starts with, which is why EligeDestino
// proposes an .xlsx name, and also the one FiltroDe falls back on.
const TFiltro FiltrosExportacion[] = {
    {"Hoja de cálculo Excel (*.xlsx)", TFormatoExportacion::Xlsx, ".xlsx"},
    {"CSV (*.csv)", TFormatoExportacion::Csv, ".csv"},
    {"OFX (*.ofx)", TFormatoExportacion::Ofx, ".ofx"},
    {"JSON (*.json)", TFormatoExportacion::Json, ".json"},
};

const TFiltro& FiltroDe(const QString& Texto) {
    for (const TFiltro& Filtro : FiltrosExportacion) {
        if (Texto == QString::fromUtf8(Filtro.Texto))
            return Filtro;
    }
    return FiltrosExportacion[0];
}

} // namespace

QStringList TExportaVentana::Filtros() {
    QStringList Textos;
    for (const TFiltro& Filtro : FiltrosExportacion)
        Textos << QString::fromUtf8(Filtro.Texto);
    return Textos;
}

void TExportaVentana::Exporta(QWidget* Padre, const TExtracto& Extracto) {
    if (AvisaSiHaCambiado(Padre, Extracto))
        return;
    TPeticionExportacion Peticion;
    Peticion.Fichero = Extracto.Nombre();
    Peticion.Codificacion = Extracto.Codificacion();
    if (!EligeDestino(Padre, Extracto, Peticion) ||
        !AceptaLecturaDetenida(Padre, Extracto, Peticion))
        return;
    // Otra vez: pudo cambiar mientras se elegía el destino.
    if (AvisaSiHaCambiado(Padre, Extracto))
        return;
    InformaResultado(Padre, Peticion, ExportaAparte(Padre, Peticion));
}

// Se exporta leyendo el fichero de nuevo: tiene que ser el que está a la vista.
bool TExportaVentana::AvisaSiHaCambiado(QWidget* Padre, const TExtracto& Extracto) {
    if (!Extracto.HaCambiado())
        return false;
    MuestraMensaje(Padre, QMessageBox::Warning, TituloAviso,
                   QStringLiteral("El fichero \"%1\" ha cambiado o ya no está desde que se "
                                  "abrió: lo que se ve no es lo que tiene ahora. Ábralo de "
                                  "nuevo para exportarlo.")
                       .arg(Extracto.Nombre()));
    return true;
}

// El formato lo dice el filtro elegido; si el nombre no lleva su terminación, se añade.
bool TExportaVentana::EligeDestino(QWidget* Padre, const TExtracto& Extracto,
                                   TPeticionExportacion& Peticion) {
    QFileDialog Dialogo(Padre, QStringLiteral("Exportar el extracto"));
    Dialogo.setObjectName(QStringLiteral("dlgExportar"));
    Dialogo.setOption(QFileDialog::DontUseNativeDialog);
    Dialogo.setAcceptMode(QFileDialog::AcceptSave);
    Dialogo.setNameFilters(Filtros());
    const QFileInfo Origen(Extracto.Nombre());
    Dialogo.setDirectory(Origen.absolutePath());
    // completeBaseName drops just the last suffix: "cuenta.enero.txt" is offered as
    // "cuenta.enero.xlsx".
    Dialogo.selectFile(Origen.completeBaseName() + QStringLiteral(".xlsx"));
    // Changing the filter puts the source's base name back with the new extension. The captured
    // references stay valid, since the signal arrives while exec runs and both locals outlive it.
    QObject::connect(&Dialogo, &QFileDialog::filterSelected, &Dialogo,
                     [&Dialogo, &Origen](const QString& F) {
                         Dialogo.selectFile(Origen.completeBaseName() +
                                            QString::fromLatin1(FiltroDe(F).Extension));
                     });
    if (Dialogo.exec() != QDialog::Accepted || Dialogo.selectedFiles().isEmpty())
        return false;
    const TFiltro& Filtro = FiltroDe(Dialogo.selectedNameFilter());
    Peticion.Formato = Filtro.Formato;
    const QString Elegido = Dialogo.selectedFiles().first();
    Peticion.Destino = Elegido;
    // With the CSV filter, "enero" becomes "enero.csv", "enero.CSV" stays as it is and
    // "enero.xlsx" becomes "enero.xlsx.csv".
    if (!Peticion.Destino.endsWith(QString::fromLatin1(Filtro.Extension), Qt::CaseInsensitive))
        Peticion.Destino += QString::fromLatin1(Filtro.Extension);
    // The dialog knew just the name as typed; the extended one may belong to another existing
    // file, so both names are passed on.
    return ConfirmaReemplazo(Padre, Elegido, Peticion.Destino);
}

// Un OFX a medias se importaría como si estuviera entero: no se escribe. Los demás
// formatos, si el usuario quiere, con lo leído y dicho dentro.
bool TExportaVentana::AceptaLecturaDetenida(QWidget* Padre, const TExtracto& Extracto,
                                            TPeticionExportacion& Peticion) {
    const TResumenExtracto* Resumen = Extracto.Resumen();
    if (!Resumen || !Resumen->Fin.Error.Hay)
        return true;
    const qint64 Linea = Resumen->Fin.Error.Linea;
    if (Peticion.Formato == TFormatoExportacion::Ofx) {
        MuestraMensaje(Padre, QMessageBox::Warning, TituloAviso,
                       QStringLiteral("La lectura se detuvo en la línea %1. Un programa de "
                                      "contabilidad tomaría un OFX con los movimientos "
                                      "anteriores como el extracto entero: no se exporta "
                                      "a OFX.")
                           .arg(Linea));
        return false;
    }
    // One arg call fills both %1 marks. No is the default button, so pressing Enter does not
    // accept a partial export.
    const auto Respuesta = MuestraMensaje(
        Padre, QMessageBox::Question, TituloAviso,
        QStringLiteral("La lectura se detuvo en la línea %1. ¿Exportar solo los movimientos "
                       "anteriores a la línea %1? El fichero exportado lo dirá.")
            .arg(Linea),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    Peticion.HojaDeLecturaDetenida = true;
    return Respuesta == QMessageBox::Yes;
}

// La ventana sigue pintándose mientras se escribe; el aviso de espera no deja tocar nada.
TResultadoExportacion TExportaVentana::ExportaAparte(QWidget* Padre,
                                                     const TPeticionExportacion& Peticion) {
    // The thread writes here through a reference, so this variable has to outlive it; the wait
    // below ensures that before the return.
    TResultadoExportacion Resultado;
    QProgressDialog Espera(
        QStringLiteral("Exportando a «%1»...").arg(QFileInfo(Peticion.Destino).fileName()),
        QString(), 0, 0, Padre);
    Espera.setObjectName(QStringLiteral("dlgEsperaExportacion"));
    Espera.setWindowModality(Qt::ApplicationModal);
    Espera.setCancelButton(nullptr);
    // Exports shorter than 300 ms end without showing the dialog. setValue(0) starts that count,
    // and the 0 to 0 range gives a bar with no percentage.
    Espera.setMinimumDuration(300);
    QThread* Hilo =
        QThread::create([&Resultado, Peticion] { Resultado = ExportaExtracto(Peticion); });
    QEventLoop Bucle;
    QObject::connect(Hilo, &QThread::finished, &Bucle, &QEventLoop::quit);
    Hilo->start();
    Espera.setValue(0);
    // quit reaches this loop as a queued call from the worker, so a thread that ends before exec
    // still closes it. User input is held back even in the first 300 ms, when the dialog is not
    // yet visible.
    Bucle.exec(QEventLoop::ExcludeUserInputEvents);
    // finished is emitted shortly before the thread really stops, and destroying a QThread that is
    // still running aborts the program.
    Hilo->wait();
    delete Hilo;
    return Resultado;
}

// A written file can still carry two warnings, the stopped reading and totals that do not balance;
// both are added to the same message.
void TExportaVentana::InformaResultado(QWidget* Padre, const TPeticionExportacion& Peticion,
                                       const TResultadoExportacion& Resultado) {
    if (!Resultado.Escrita) {
        MuestraMensaje(Padre, QMessageBox::Warning, TituloAviso,
                       QStringLiteral("No se ha exportado el extracto.\n\n") + Resultado.Mensaje);
        return;
    }
    QString Texto = QStringLiteral("Extracto exportado a «%1».").arg(Peticion.Destino);
    if (Resultado.Estado == TEstadoExportacion::Detenida)
        Texto += QStringLiteral("\n\n") + Resultado.Mensaje;
    if (!Resultado.Diferencias.isEmpty())
        Texto += QStringLiteral("\n\nLos totales no cuadran:\n") +
                 Resultado.Diferencias.join(QLatin1Char('\n'));
    MuestraMensaje(Padre, QMessageBox::Information, QStringLiteral("Exportar"), Texto);
}
