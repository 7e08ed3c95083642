#include "Datos.h"

#include "Conversiones.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

QString FicheroAyuda;
TdmDatos* dmDatos = nullptr;

TdmDatos::TdmDatos(QObject* Padre)
    : QObject(Padre), FImpresora(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      FImprimir(std::make_unique<QPrintDialog>(FImpresora.get())) {
    setObjectName(QStringLiteral("dmDatos"));
    RenuevaDialogoAbrir();
    dlgImprimir = FImprimir.get();
    dlgImprimir->setObjectName(QStringLiteral("dlgImprimir"));
    dmDatos = this;
}

// El diálogo de Qt recuerda la selección aunque se cambie el nombre escrito: uno nuevo
// en cada uso empieza de verdad con el nombre vacío.
void TdmDatos::RenuevaDialogoAbrir() {
    auto Nuevo = std::make_unique<QFileDialog>();
    Nuevo->setObjectName(QStringLiteral("dlgAbrir"));
    // Diálogo propio de Qt: el mismo en todos los escritorios, y se puede manejar en pruebas.
    Nuevo->setOption(QFileDialog::DontUseNativeDialog);
    Nuevo->setFileMode(QFileDialog::ExistingFile);
    Nuevo->setAcceptMode(QFileDialog::AcceptOpen);
    FAbrir = std::move(Nuevo);
    dlgAbrir = FAbrir.get();
}

TdmDatos::~TdmDatos() {
    if (dmDatos == this)
        dmDatos = nullptr;
}

bool TdmDatos::ObtenTipoRegistro(QStringView Str, int& Tipo) const {
    return ::ObtenTipoRegistro(Str, Tipo);
}

QString TdmDatos::PasaImporte(QStringView Importe, bool ConNegativo, bool ConDecimales) const {
    return ::PasaImporte(Importe, ConNegativo, ConDecimales);
}

QString TdmDatos::PasaNumero(QStringView Numero) const {
    return ::PasaNumero(Numero);
}

QString TdmDatos::PasaFecha6a8(QStringView Fecha) const {
    return ::PasaFecha6a8(Fecha);
}
