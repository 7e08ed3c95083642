#pragma once

#include <QTextBrowser>

class TArchivoAyuda;

// Visor de temas que toma páginas, imágenes y hojas de estilo del fichero de ayuda.
// Las direcciones de los temas son "chm:/ruta/del/objeto".
class TNavegadorAyuda : public QTextBrowser {
    Q_OBJECT
public:
    explicit TNavegadorAyuda(QWidget* parent = nullptr);

    // El archivo es del llamador y debe vivir mientras se use el navegador
    void PonArchivo(const TArchivoAyuda* archivo) { FArchivo = archivo; }
    static QUrl DireccionDe(const QString& objeto);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    void SigueEnlace(const QUrl& enlace);

    const TArchivoAyuda* FArchivo = nullptr;
};
