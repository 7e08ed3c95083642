/*
 * Recomputes with plain scans what a reader should get from raw bytes, and aborts through Exige
 * when a check fails.
 */
#include "Oraculo.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

QList<QByteArrayView> LineasEsperadas(const uint8_t* Datos, size_t Tamano) {
    QByteArrayView Todo(Datos, static_cast<qsizetype>(Tamano));
    const qsizetype CtrlZ = Todo.indexOf('\x1a');
    if (CtrlZ >= 0)
        Todo.truncate(CtrlZ);
    // Tras el último LF no hay otra línea.
    QList<QByteArrayView> Lineas;
    Lineas.reserve(Todo.count('\n') + 1);
    while (!Todo.isEmpty()) {
        const qsizetype Salto = Todo.indexOf('\n');
        QByteArrayView Linea = Salto >= 0 ? Todo.first(Salto) : Todo;
        // "A\r\n\nB" gives "A", an empty line and "B".
        Todo = Salto >= 0 ? Todo.sliced(Salto + 1) : QByteArrayView();
        if (Linea.endsWith('\r'))
            Linea.chop(1);
        Lineas.append(Linea);
    }
    // Removed after splitting, so an input holding only the mark still counts as one empty line.
    if (!Lineas.isEmpty() && Lineas[0].startsWith("\xEF\xBB\xBF"))
        Lineas[0] = Lineas[0].sliced(3);
    return Lineas;
}

int TipoEsperado(QByteArrayView Linea) {
    // The cast matters: isdigit is undefined for negative char values, which bytes from 0x80 up
    // can be.
    if (Linea.size() < 2 || !std::isdigit(static_cast<unsigned char>(Linea[0])) ||
        !std::isdigit(static_cast<unsigned char>(Linea[1])))
        return -1;
    return (Linea[0] - '0') * 10 + (Linea[1] - '0');
}

void Exige(bool Condicion, const char* Que) {
    if (Condicion)
        return;
    std::fprintf(stderr, "Falla: %s\n", Que);
    std::abort();
}

qsizetype Caracteres(QStringView Texto) {
    // Starts from UTF-16 units and takes one off per high-low pair; an unpaired surrogate still
    // counts as one.
    qsizetype Cuantos = Texto.size();
    for (qsizetype I = 1; I < Texto.size(); ++I)
        Cuantos -= Texto[I - 1].isHighSurrogate() && Texto[I].isLowSurrogate();
    return Cuantos;
}
