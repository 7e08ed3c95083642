#include "Oraculo.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

QList<QByteArray> LineasEsperadas(const uint8_t* Datos, size_t Tamano) {
    QByteArray Todo(reinterpret_cast<const char*>(Datos), static_cast<qsizetype>(Tamano));
    const qsizetype CtrlZ = Todo.indexOf('\x1a');
    if (CtrlZ >= 0)
        Todo.truncate(CtrlZ);
    QList<QByteArray> Lineas = Todo.split('\n');
    if (Lineas.last().isEmpty())
        Lineas.removeLast(); // tras el último LF no hay otra línea
    for (QByteArray& Linea : Lineas) {
        if (Linea.endsWith('\r'))
            Linea.chop(1);
    }
    if (!Lineas.isEmpty() && Lineas[0].startsWith("\xEF\xBB\xBF"))
        Lineas[0].remove(0, 3);
    return Lineas;
}

int TipoEsperado(const QByteArray& Linea) {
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
