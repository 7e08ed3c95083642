/*
 * Runs external programs to completion and hands back their exit code and output. Ejecuta does the
 * work; Exporta and LeeAjeno fix the program, and the latter also parses the output as JSON.
 */
#pragma once

#include <QJsonDocument>
#include <QProcess>
#include <QStringList>
#include <functional>

// Ejecuciones de lumbre43-exporta y de los lectores ajenos de lo que escribe.

struct TEjecucion {
    int Estado = -1; // -1 si no acabó o no arrancó
    QByteArray Salida;
    QString Errores;
};

inline TEjecucion Ejecuta(const QString& Programa, const QStringList& Argumentos,
                          const QString& Local = "es_ES.UTF-8",
                          const std::function<void()>& AntesDeEjecutar = {}) {
    QProcess Proceso;
    QProcessEnvironment Entorno = QProcessEnvironment::systemEnvironment();
    Entorno.insert("LC_ALL", Local);
    // Keeps the Python reader's output in UTF-8 whatever locale is requested.
    Entorno.insert("PYTHONIOENCODING", "utf-8");
    Proceso.setProcessEnvironment(Entorno);
    // The function runs in the child just before the program is loaded, so on Unix it should make
    // only async-signal-safe calls.
    if (AntesDeEjecutar)
        Proceso.setChildProcessModifier(AntesDeEjecutar);
    Proceso.start(Programa, Argumentos);
    TEjecucion R;
    // Also false if the program could not start; the result then keeps -1 and empty output.
    if (!Proceso.waitForFinished(120000)) {
        Proceso.kill();
        Proceso.waitForFinished();
        return R;
    }
    // After a crash the exit code means nothing, so -1 replaces it.
    R.Estado = Proceso.exitStatus() == QProcess::NormalExit ? Proceso.exitCode() : -1;
    R.Salida = Proceso.readAllStandardOutput();
    R.Errores = QString::fromUtf8(Proceso.readAllStandardError());
    return R;
}

inline TEjecucion Exporta(const QStringList& Argumentos, const QString& Local = "es_ES.UTF-8",
                          const std::function<void()>& AntesDeEjecutar = {}) {
    return Ejecuta(EXPORTA, Argumentos, Local, AntesDeEjecutar);
}

// Lo que lee el lector ajeno (lee_exportacion.py); nulo, con el motivo en Error, si falla.
inline QJsonDocument LeeAjeno(const QStringList& Argumentos, QString* Error = nullptr) {
    const TEjecucion R = Ejecuta(PYTHON, QStringList{LECTOR} + Argumentos);
    QJsonParseError Fallo{};
    const QJsonDocument Leido = QJsonDocument::fromJson(R.Salida, &Fallo);
    if (Error)
        *Error = R.Errores + Fallo.errorString();
    return R.Estado == 0 ? Leido : QJsonDocument();
}
