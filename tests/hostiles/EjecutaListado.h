#pragma once

#include <QFile>
#include <QProcess>
#include <QStringList>

// Lo que deja una ejecución de lumbre43-listado.
struct TSalidaListado {
    int Estado = -1;    // -1 si no acabó a tiempo o no arrancó
    QStringList Lineas; // la salida estándar, línea a línea (sin la vacía del final)
    QString Salida;
    QString Errores;
    // Filas de movimientos: las líneas entre las diez iniciales y las dos finales.
    QStringList Filas() const { return Lineas.mid(10, Lineas.size() - 12); }
    QString LineaFinal() const { return Lineas.isEmpty() ? QString() : Lineas.last(); }
};

// Ejecuta el listado de un fichero; no espera más de Segundos a que acabe.
inline TSalidaListado EjecutaListado(const QString& Fichero, int Segundos = 60) {
    QProcess Proceso;
    QProcessEnvironment Entorno = QProcessEnvironment::systemEnvironment();
    Entorno.insert("LC_ALL", "es_ES.UTF-8");
    Proceso.setProcessEnvironment(Entorno);
    Proceso.start(LISTADO, {Fichero});
    TSalidaListado R;
    if (!Proceso.waitForFinished(Segundos * 1000)) {
        Proceso.kill();
        Proceso.waitForFinished();
        return R;
    }
    R.Estado = Proceso.exitStatus() == QProcess::NormalExit ? Proceso.exitCode() : -1;
    R.Salida = QString::fromUtf8(Proceso.readAllStandardOutput());
    R.Errores = QString::fromUtf8(Proceso.readAllStandardError());
    R.Lineas = R.Salida.split('\n');
    if (!R.Lineas.isEmpty() && R.Lineas.last().isEmpty())
        R.Lineas.removeLast();
    return R;
}

// El listado esperado de basico.n43 (con la ruta del fichero dada), línea a línea.
inline QStringList ListadoBasico(const QString& Fichero) {
    QFile Esperado(FIXTURES_DIR "/basico.listado");
    if (!Esperado.open(QIODevice::ReadOnly))
        return {"<falta basico.listado>"};
    QStringList Lineas =
        QString::fromUtf8(Esperado.readAll()).replace("@FICHERO@", Fichero).split('\n');
    if (!Lineas.isEmpty() && Lineas.last().isEmpty())
        Lineas.removeLast();
    return Lineas;
}
