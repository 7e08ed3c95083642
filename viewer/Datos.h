#pragma once

#include <QObject>
#include <QString>
#include <QStringView>
#include <memory>

class QFileDialog;
class QPrintDialog;
class QPrinter;

// Fichero de ayuda compilado, junto al ejecutable.
extern QString FicheroAyuda;

// Módulo de datos: los diálogos de abrir e imprimir y las conversiones de campos.
class TdmDatos : public QObject {
    Q_OBJECT
public:
    explicit TdmDatos(QObject* Padre = nullptr);
    ~TdmDatos() override;

    QFileDialog* dlgAbrir = nullptr;
    QPrintDialog* dlgImprimir = nullptr;
    QPrinter* Impresora() const { return FImpresora.get(); }

    // Cambia dlgAbrir por uno nuevo, sin nombre ni selección de la vez anterior.
    void RenuevaDialogoAbrir();

    bool ObtenTipoRegistro(QStringView Str, int& Tipo) const;
    QString PasaImporte(QStringView Importe, bool ConNegativo, bool ConDecimales) const;
    QString PasaNumero(QStringView Numero) const;
    QString PasaFecha6a8(QStringView Fecha) const;

private:
    std::unique_ptr<QPrinter> FImpresora;
    std::unique_ptr<QFileDialog> FAbrir;
    std::unique_ptr<QPrintDialog> FImprimir;
};

extern TdmDatos* dmDatos;
