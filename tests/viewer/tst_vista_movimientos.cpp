#include "VistaMovimientos.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QtTest>

namespace {

// Junta lo que se pinta de un widget.
class TPintado : public QObject {
public:
    QRegion Region;

protected:
    bool eventFilter(QObject*, QEvent* Evento) override {
        if (Evento->type() == QEvent::Paint)
            Region += static_cast<QPaintEvent*>(Evento)->region();
        return false;
    }
};

QList<QStandardItem*> Fila(int Numero) {
    return {new QStandardItem(QStringLiteral("fila %1").arg(Numero)),
            new QStandardItem(QStringLiteral("%1,00").arg(Numero))};
}

} // namespace

// La lista de movimientos pinta lo que cambia al llegar, quitarse o moverse filas, y no
// vuelve a pintar las que se ven cuando solo llegan filas al final.
class TPruebaVistaMovimientos : public QObject {
    Q_OBJECT
private slots:
    void pintaLoQueCambia_data() {
        QTest::addColumn<int>("Antes");
        QTest::addColumn<QString>("Cambio");
        QTest::addColumn<int>("Llegan"); // las que llegan al final
        // Si la primera fila se vuelve a pintar: 1 sí, 0 no, -1 da igual.
        QTest::addColumn<int>("RepintaPrimera");

        // Con la vista llena, las del final no se ven todavía.
        QTest::newRow("al final, vista llena") << 200 << "final" << 300 << 0;
        QTest::newRow("al final, vista vacía") << 0 << "final" << 2 << 1;
        QTest::newRow("al final, caben") << 3 << "final" << 2 << 0;
        // La barra vertical ya estaba: las columnas no cambian de ancho.
        QTest::newRow("al final, la llenan") << 3 << "final" << 300 << 0;
        QTest::newRow("al principio") << 200 << "principio" << 0 << 1;
        QTest::newRow("en medio, a la vista") << 200 << "medio" << 0 << -1;
        QTest::newRow("se quita la primera") << 200 << "quita" << 0 << 1;
        QTest::newRow("se ordena") << 200 << "ordena" << 0 << 1;
        QTest::newRow("otro modelo") << 200 << "modelo" << 0 << 1;
    }

    void pintaLoQueCambia() {
        QFETCH(int, Antes);
        QFETCH(QString, Cambio);
        QFETCH(int, Llegan);
        QFETCH(int, RepintaPrimera);
        QStandardItemModel Modelo(0, 2);
        for (int I = 0; I < Antes; ++I)
            Modelo.appendRow(Fila(Antes - I));
        QStandardItemModel Otro(0, 2);
        for (int I = 0; I < Antes; ++I)
            Otro.appendRow(Fila(I));
        TVistaMovimientos Vista;
        Vista.verticalHeader()->hide(); // como en la ventana: no ensancha con más filas
        Vista.setModel(&Modelo);
        Vista.resize(300, 200);
        Vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Vista));
        QCoreApplication::processEvents();
        const int Alto = Vista.verticalHeader()->defaultSectionSize();
        const int Visibles = Vista.viewport()->height() / Alto;
        QVERIFY(Visibles > 4);
        const int MaximoAntes = Vista.verticalScrollBar()->maximum();

        TPintado Pintado;
        Vista.viewport()->installEventFilter(&Pintado);
        const int Quinta = 4; // una fila a la vista que no es la primera
        int Nueva = -1;       // la fila que aparece, si hay una
        if (Cambio == QLatin1String("final")) {
            Nueva = Modelo.rowCount();
            for (int I = 0; I < Llegan; ++I)
                Modelo.appendRow(Fila(1000 + I));
        } else if (Cambio == QLatin1String("principio")) {
            Modelo.insertRow(0, Fila(-1));
            Nueva = 0;
        } else if (Cambio == QLatin1String("medio")) {
            Modelo.insertRow(Quinta, Fila(-1));
            Nueva = Quinta;
        } else if (Cambio == QLatin1String("quita")) {
            Modelo.removeRow(0);
        } else if (Cambio == QLatin1String("ordena")) {
            Modelo.sort(0);
        } else {
            Vista.setModel(&Otro);
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QAbstractItemModel* Mostrado = Vista.model();
        const QRect Primera = Vista.visualRect(Mostrado->index(0, 0));
        if (RepintaPrimera >= 0)
            QCOMPARE(Pintado.Region.intersects(Primera), RepintaPrimera == 1);
        if (Nueva >= 0 && Nueva < Visibles)
            QVERIFY(Pintado.Region.contains(Vista.visualRect(Mostrado->index(Nueva, 1))));
        // Lo que cambia en la vista también se pinta: de la nueva hacia abajo.
        if (Nueva >= 0 && Nueva + 1 < Visibles && Nueva + 1 < Mostrado->rowCount())
            QVERIFY(Pintado.Region.contains(Vista.visualRect(Mostrado->index(Nueva + 1, 0))));
        // Las barras alcanzan todas las filas.
        if (Cambio == QLatin1String("final") && Antes + Llegan > Visibles) {
            QVERIFY(Vista.verticalScrollBar()->maximum() > MaximoAntes);
            Vista.scrollToBottom();
            QCoreApplication::processEvents();
            const QModelIndex Ultima = Mostrado->index(Mostrado->rowCount() - 1, 0);
            QVERIFY(Vista.viewport()->rect().contains(Vista.visualRect(Ultima)));
        }
    }

    // Cambiar de modelo muchas veces (cada búsqueda lo hace) no deja modelos de selección
    // viejos vivos, y la selección sigue funcionando.
    void cambiarDeModeloNoAcumulaSelecciones() {
        TVistaMovimientos Vista;
        QStandardItemModel Uno, Otro;
        for (int N = 0; N < 3; ++N) {
            Uno.appendRow(Fila(N));
            Otro.appendRow(Fila(N));
        }
        for (int Vez = 0; Vez < 5; ++Vez) {
            Vista.setModel(Vez % 2 ? &Otro : &Uno);
            QCOMPARE(Vista.findChildren<QItemSelectionModel*>().size(), 1);
        }
        Vista.selectRow(1);
        QCOMPARE(Vista.selectionModel()->selectedRows().size(), 1);
    }
};

QTEST_MAIN(TPruebaVistaMovimientos)
#include "tst_vista_movimientos.moc"
