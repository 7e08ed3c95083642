#pragma once

#include "LectorExtracto.h"

#include <QRegularExpression>
#include <optional>
#include <vector>

// Lo que dice el propio extracto, leído aquí con el lector del programa, y las reglas de
// los textos exportados escritas de nuevo, de la forma más simple, para compararlos.

struct TCuentaEsperada {
    TCabeceraCuenta Cabecera;
    std::vector<TMovimiento> Movimientos;
    std::optional<TCuentaLeida> Leida; // vacía si la lectura se detuvo en ella
};

struct TExtractoEsperado {
    std::vector<TCuentaEsperada> Cuentas;
    TFinExtracto Fin;
    qsizetype NumMovimientos() const {
        qsizetype N = 0;
        for (const TCuentaEsperada& C : Cuentas)
            N += static_cast<qsizetype>(C.Movimientos.size());
        return N;
    }
};

inline TExtractoEsperado LeeEsperado(const QString& Fichero) {
    TExtractoEsperado E;
    TLectorExtracto Lector;
    if (!Lector.Abre(Fichero))
        qFatal("no se puede abrir %s", qPrintable(Fichero));
    for (TSuceso S; (S = Lector.Siguiente()) != TSuceso::Fin;) {
        if (S == TSuceso::Cuenta)
            E.Cuentas.push_back({Lector.Cabecera(), {}, {}});
        else if (S == TSuceso::Movimiento)
            E.Cuentas.back().Movimientos.push_back(Lector.Movimiento());
        else
            E.Cuentas.back().Leida = Lector.CuentaLeida();
    }
    E.Fin = Lector.FinLectura();
    return E;
}

// Los caracteres de control, blancos; y sin blancos a los lados.
inline QString Limpio(QString Texto) {
    for (QChar& C : Texto) {
        const char16_t U = C.unicode();
        if (U < 0x20 || (U >= 0x7F && U <= 0x9F) || U == 0xFFFE || U == 0xFFFF)
            C = u' ';
    }
    return Texto.trimmed();
}

inline QString ConceptosUnidos(const QStringList& Conceptos, qsizetype Desde = 0) {
    QStringList Limpios;
    for (const QString& C : Conceptos.mid(Desde)) {
        if (!Limpio(C).isEmpty())
            Limpios << Limpio(C);
    }
    return Limpios.join(" | ");
}

inline QString DivisaAlfabetica(const QString& Numerico) {
    if (Numerico.trimmed().isEmpty() || Numerico == "978")
        return "EUR";
    return Numerico == "840" ? "USD" : Numerico;
}

inline QString FechaCsv(const TFecha& Fecha) {
    return Fecha.Valor.isValid() ? Fecha.Valor.toString("dd/MM/yyyy") : Limpio(Fecha.Original);
}

// "-1234,56" a céntimos con ese separador; nada si no tiene exactamente esa forma.
inline std::optional<qint64> CentimosDe(const QString& Texto, QChar Separador) {
    static const QRegularExpression Forma("^(-?)([0-9]+)[.,]([0-9]{2})$");
    const QRegularExpressionMatch M = Forma.match(Texto);
    if (!M.hasMatch() || Texto.at(Texto.size() - 3) != Separador)
        return std::nullopt;
    const qint64 Valor = M.captured(2).toLongLong() * 100 + M.captured(3).toLongLong();
    return M.captured(1).isEmpty() ? Valor : -Valor;
}

inline qint64 SaldoFinalEsperado(const TCuentaEsperada& C) {
    if (C.Leida && C.Leida->Totales)
        return C.Leida->Totales->SaldoFinal;
    qint64 Saldo = C.Cabecera.SaldoInicial.value_or(0);
    for (const TMovimiento& M : C.Movimientos)
        Saldo += M.Importe();
    return Saldo;
}
