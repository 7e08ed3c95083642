#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

class TModeloMovimientos;

// Búsqueda de movimientos por palabras: un movimiento coincide si sus textos (las diez
// columnas como se ven y los conceptos) contienen todas las palabras, sin distinguir
// mayúsculas ni acentos. Los textos se pliegan una vez (índice) y cada búsqueda solo
// recorre bytes; las dos cosas se hacen por tramos, para que quien llama no se detenga.
// El índice va por posición del movimiento: vale aunque la lista se reordene.
class TFiltroMovimientos {
public:
    // Minúsculas sin acentos, en UTF-8.
    static void Pliega(const QString& Texto, std::string& Destino);
    static QByteArray Pliega(const QString& Texto);
    // Las palabras plegadas de lo escrito.
    static std::vector<QByteArray> Palabras(const QString& Texto);

    void Vacia();
    // Añade al índice las filas aún no indexadas del modelo, como mucho Cuantas.
    // Verdadero si ya están todas. Las filas nuevas deben ir al final del orden.
    bool Indexa(const TModeloMovimientos& Modelo, int Cuantas);
    int Indexadas() const { return static_cast<int>(FPosiciones.size()); }
    // Bytes reservados por el índice.
    size_t Memoria() const;

    // Empieza una búsqueda nueva; sin palabras, todo coincide.
    void Busca(const QString& Texto);
    bool Activa() const { return !FPalabras.empty(); }
    // Sigue la búsqueda por las filas indexadas, como mucho Cuantas. Verdadero si acabó.
    bool AvanzaBusqueda(int Cuantas);
    bool BusquedaAcabada() const { return FBuscadas == Indexadas(); }
    // Si el movimiento de esa posición coincide con la búsqueda (acabada).
    bool Coincide(int Posicion) const;

private:
    bool EntradaCoincide(size_t Entrada, size_t DesdePalabra) const;
    void AbreSitioPara(int Posicion);

    std::string FTextos;          // los textos plegados de cada fila, seguidos
    std::vector<quint64> FFin;    // fin de los de cada entrada en FTextos
    std::vector<int> FPosiciones; // posición del movimiento de cada entrada
    std::vector<QByteArray> FPalabras;
    int FBuscadas = 0;
    int FPrimera = 0;            // la posición de FCoincide[0], no mayor que ninguna del índice
    std::vector<char> FCoincide; // por posición - FPrimera
};
