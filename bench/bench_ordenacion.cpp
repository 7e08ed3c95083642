// Medidas de la ordenación de la lista: un millón de movimientos de un extracto generado,
// ordenados por un número, una fecha y un texto, y la busca de la fila elegida.
// Referencia: std::sort de un millón de enteros de 64 bits.
// Uso: bench_ordenacion [carpeta de trabajo]

#include "Conversiones.h"
#include "GeneradorExtractos.h"
#include "LectorExtracto.h"
#include "Medidas.h"
#include "ModeloMovimientos.h"
#include "Ordenacion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QRandomGenerator>
#include <vector>

namespace {

constexpr qint64 Movimientos = 1'000'000;
constexpr int Veces = 5;

// Vuelve al orden del fichero: la fila i es la de posición i + 1.
void OrdenDelFichero(TModeloMovimientos& Modelo) {
    std::vector<int> Orden(static_cast<size_t>(Modelo.NumFilas()));
    for (int Posicion = 1; Posicion <= Modelo.NumFilas(); ++Posicion)
        Orden[static_cast<size_t>(Posicion - 1)] = Modelo.BuscaPosicion(Posicion);
    Modelo.Reordena(Orden);
}

// Mediana de ordenar desde el orden del fichero, que se repone fuera del tiempo medido.
double MideOrden(TModeloMovimientos& Modelo, int Columna, int Sentido) {
    std::vector<double> Tiempos;
    for (int I = 0; I < Veces; ++I) {
        OrdenDelFichero(Modelo);
        QElapsedTimer Reloj;
        Reloj.start();
        OrdenaLista(Modelo, Columna, Sentido);
        Tiempos.push_back(Reloj.nsecsElapsed() / 1e9);
    }
    std::sort(Tiempos.begin(), Tiempos.end());
    return Tiempos[Tiempos.size() / 2];
}

double LineaBaseOrden() {
    std::vector<qint64> Valores(static_cast<size_t>(Movimientos));
    QRandomGenerator Azar(43);
    for (qint64& Valor : Valores)
        Valor = static_cast<qint64>(Azar.generate64());
    return Mediana(Veces, [&] {
        std::vector<qint64> Copia = Valores;
        std::sort(Copia.begin(), Copia.end());
    });
}

// Mil filas elegidas al azar, como lo hace la ventana: selección y busca de su posición.
void MideSeleccion(TModeloMovimientos& Modelo, double Base) {
    QItemSelectionModel Seleccion(&Modelo);
    QRandomGenerator Azar(7);
    long long Suma = 0;
    QObject::connect(&Seleccion, &QItemSelectionModel::selectionChanged,
                     [&](const QItemSelection& Elegidas) {
                         Suma += Modelo.BuscaPosicion(Modelo.Posicion(Elegidas.first().top()));
                     });
    const double T = Mediana(Veces, [&] {
        for (int I = 0; I < 1000; ++I)
            Seleccion.setCurrentIndex(Modelo.index(Azar.bounded(Modelo.NumFilas()), 1),
                                      QItemSelectionModel::ClearAndSelect |
                                          QItemSelectionModel::Rows);
    });
    Informa("1000 filas elegidas (selección + BuscaPosicion)", T, Base);
    std::printf("%-44s %9.2f µs por fila (control %lld)\n", "", T * 1e3, Suma % 10);
}

} // namespace

int main(int argc, char* argv[]) {
    // El cotejo de textos es el del idioma del usuario; sin idioma, el español.
    if (qEnvironmentVariableIsEmpty("LC_ALL"))
        qputenv("LC_ALL", "es_ES.UTF-8");
    QCoreApplication Aplicacion(argc, argv);
    LeeConfiguracionRegional();
    const QString Carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const QString Fichero =
        QDir(Carpeta).filePath(QStringLiteral("lumbre43-%1.n43").arg(Movimientos));
    if (!QFileInfo::exists(Fichero))
        EscribeExtracto(Fichero, {Movimientos, 99'999, 43});
    // Todo en una cuenta, para ordenar el millón entero.
    TModeloMovimientos Modelo;
    TLectorExtracto Lector;
    if (!Lector.Abre(Fichero))
        qFatal("no se puede abrir %s", qPrintable(Fichero));
    for (TSuceso Suceso; (Suceso = Lector.Siguiente()) != TSuceso::Fin;) {
        if (Suceso == TSuceso::Movimiento)
            Modelo.AnadeFila(Lector.Movimiento());
    }
    std::printf("\n== ordenar %d movimientos, mediana de %d ==\n", Modelo.NumFilas(), Veces);
    const double Base = LineaBaseOrden();
    Informa("línea base: std::sort de 1M enteros de 64 bits", Base, Base);
    const struct {
        int Columna;
        const char* Nombre;
    } Medidas[] = {{ColImporteDebe, "Importe Debe (número)"},
                   {ColDocumento, "NºDocumento (número)"},
                   {ColFechaValor, "F.Valor (fecha)"},
                   {ColConceptoComun, "Cpto.Común (texto, pocos distintos)"},
                   {ColReferencia1, "Referencia 1 (texto)"},
                   {ColReferencia2, "Referencia 2 (texto)"}};
    for (const auto& Medida : Medidas) {
        for (int Sentido : {0, 1}) {
            const QByteArray Nombre =
                QStringLiteral("%1 %2")
                    .arg(QString::fromUtf8(Medida.Nombre), Sentido == 0 ? "asc." : "desc.")
                    .toUtf8();
            Informa(Nombre.constData(), MideOrden(Modelo, Medida.Columna, Sentido), Base);
        }
    }
    MideSeleccion(Modelo, Base);
    return 0;
}
