#pragma once

#include <QString>
#include <exception>

// Error de la lectura de extractos, con su texto en castellano para el usuario.
class TErrorLumbre : public std::exception {
public:
    explicit TErrorLumbre(QString Mensaje);
    const QString& Mensaje() const { return FMensaje; }
    const char* what() const noexcept override { return FMensajeUtf8.constData(); }

private:
    QString FMensaje;
    QByteArray FMensajeUtf8;
};

// Un campo no contiene un número: el error de conversión.
class EConversion : public TErrorLumbre {
public:
    using TErrorLumbre::TErrorLumbre;
};

// El fichero no se puede abrir o leer.
class EEntradaSalida : public TErrorLumbre {
public:
    using TErrorLumbre::TErrorLumbre;
};
