/*
 * Runs a command, waits for it to end and returns its exit code with everything it wrote.
 */
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Estado de salida (-1 si no acabó bien) y lo que escribió, salidas juntas.
struct TResultadoOrden {
    int Estado = -1;
    QString Texto;
};

inline TResultadoOrden
EjecutaOrden(const QString& Programa, const QStringList& Argumentos,
             const QProcessEnvironment& Entorno = QProcessEnvironment::systemEnvironment()) {
    QProcess Proceso;
    Proceso.setProcessEnvironment(Entorno);
    Proceso.setProcessChannelMode(QProcess::MergedChannels);
    Proceso.start(Programa, Argumentos);
    TResultadoOrden Resultado;
    // Waits up to ten minutes. A false result covers a failed start as well as a timeout, and the
    // second wait lets the killed process end before QProcess is destroyed.
    if (!Proceso.waitForFinished(600'000)) {
        Proceso.kill();
        Proceso.waitForFinished();
        Resultado.Texto =
            Programa + QStringLiteral(": no arrancó o no acabó. ") + Proceso.errorString();
        return Resultado;
    }
    Resultado.Texto = QString::fromLocal8Bit(Proceso.readAll());
    // After a crash exitCode means nothing, so Estado stays at -1.
    if (Proceso.exitStatus() == QProcess::NormalExit)
        Resultado.Estado = Proceso.exitCode();
    return Resultado;
}
