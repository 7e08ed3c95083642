#include "Conversiones.h"
#include "GeneradorExtractos.h"
#include "Listas.h"
#include "ModeloMovimientos.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Blancos14(14, ' ');

// Lo que la ventana recibiría de una carga.
struct TResultado {
    QStringList Resumen{"", "", "", "", "", ""}; // SIni, SFin, NDebe, TDebe, NHaber, THaber
    TErrorCarga Error;
    bool Terminado = false;
};

// Arranca un cargador real sobre el modelo y devuelve su resultado cuando acaba.
class TCarga {
public:
    TCarga(const QString& Fichero, TModeloMovimientos& Modelo) {
        auto Destino = [this](int I) { return [this, I](const QString& T) { R.Resumen[I] = T; }; };
        Cargador = new TListaEur(Fichero, &Modelo, Destino(0), Destino(1), Destino(2), Destino(3),
                                 Destino(4), Destino(5));
        Cargador->OnTerminate = [this](TThread* Hilo) {
            R.Error = static_cast<TListaEur*>(Hilo)->Error();
            R.Terminado = true;
        };
    }
    TResultado Espera() {
        Cargador->Start();
        if (!QTest::qWaitFor([this] { return R.Terminado; }, 60000))
            qFatal("la carga no acaba");
        return R;
    }
    TListaEur* Cargador;
    TResultado R;
};

QString Fixture(const char* Nombre) {
    return QString(FIXTURES_DIR "/") + Nombre;
}

QStringList Fila(const TModeloMovimientos& Modelo, int F) {
    QStringList Textos;
    for (int C = 0; C < NumColumnas; ++C)
        Textos << Modelo.Texto(F, C);
    return Textos;
}

} // namespace

class TPruebaListas : public QObject {
    Q_OBJECT

private slots:
    void init() {
        ConfiguracionRegional.SeparadorDecimal = ',';
        ConfiguracionRegional.SeparadorMiles = '.';
    }

    void CargaCompleta() {
        TModeloMovimientos Modelo;
        QAbstractItemModelTester Probador(&Modelo);
        const TResultado R = TCarga(Fixture("basico.n43"), Modelo).Espera();
        QVERIFY(!R.Error.Hay);
        QCOMPARE(Modelo.rowCount(), 3);
        QCOMPARE(Fila(Modelo, 0),
                 (QStringList{"0418", "05/01/24", "06/01/24", "02", "123", "125,50", Blancos14,
                              "0000001234", "REF000000001", "REFERENCIA DOS  "}));
        QCOMPARE(Modelo.Texto(1, ColImporteDebe), Blancos14);
        QCOMPARE(Modelo.Texto(1, ColImporteHaber), QString("1.000,00"));
        QCOMPARE(Modelo.Texto(1, ColReferencia2), QString::fromUtf8("EMPRESA SÁNCHEZ "));
        for (int F = 0; F < 3; ++F)
            QCOMPARE(Modelo.Posicion(F), F + 1);
        QCOMPARE(R.Resumen,
                 (QStringList{"12.345,67", "13.094,67", "2", "251,00", "1", "1.000,00"}));
    }

    // Cualquier clave distinta de "1" es haber.
    void ClavesDeHaber_data() {
        QTest::addColumn<QByteArray>("clave");
        QTest::newRow("2") << QByteArray("2");
        QTest::newRow("0") << QByteArray("0");
        QTest::newRow("blanco") << QByteArray(" ");
    }
    void ClavesDeHaber() {
        QFETCH(QByteArray, clave);
        QTemporaryDir Carpeta;
        QFile Fichero(Carpeta.filePath("clave.n43"));
        QVERIFY(Fichero.open(QIODevice::WriteOnly));
        Fichero.write("22    041824010524010602123" + clave + "00000000012550\r\n");
        Fichero.close();
        TModeloMovimientos Modelo;
        TCarga(Fichero.fileName(), Modelo).Espera();
        QCOMPARE(Modelo.Texto(0, ColImporteDebe), Blancos14);
        QCOMPARE(Modelo.Texto(0, ColImporteHaber), QString("125,50"));
    }

    void MismosDatosConOtrasCodificaciones_data() {
        QTest::addColumn<QString>("fichero");
        QTest::newRow("solo LF y Ctrl-Z") << "basico_lf.n43";
        QTest::newRow("UTF-8") << "basico_utf8.n43";
        QTest::newRow("UTF-8 con marca") << "basico_utf8_bom.n43";
    }
    void MismosDatosConOtrasCodificaciones() {
        QFETCH(QString, fichero);
        TModeloMovimientos Esperado, Modelo;
        const TResultado A = TCarga(Fixture("basico.n43"), Esperado).Espera();
        const TResultado B = TCarga(Fixture(fichero.toUtf8().constData()), Modelo).Espera();
        QCOMPARE(B.Resumen, A.Resumen);
        QCOMPARE(Modelo.rowCount(), Esperado.rowCount());
        for (int F = 0; F < Modelo.rowCount(); ++F)
            QCOMPARE(Fila(Modelo, F), Fila(Esperado, F));
    }

    void DosCuentas() {
        TModeloMovimientos Modelo;
        const TResultado R = TCarga(Fixture("dos_cuentas.n43"), Modelo).Espera();
        QCOMPARE(Modelo.rowCount(), 3);
        QCOMPARE(Modelo.Posicion(2), 3); // las posiciones siguen en la segunda cuenta
        // El resumen es el de los últimos registros 11 y 33.
        QCOMPARE(R.Resumen, (QStringList{"-500,00", "190,00", "1", "10,00", "1", "700,00"}));
    }

    void SaldoDeudorYCeroDeudor() {
        TModeloMovimientos Modelo;
        const TResultado R = TCarga(Fixture("saldos_deudores.n43"), Modelo).Espera();
        QCOMPARE(R.Resumen[0], QString("0,00"));
        QCOMPARE(R.Resumen[1], QString("-1.234,56"));
    }

    void TiposDesconocidosSeSaltan() {
        TModeloMovimientos Modelo;
        const TResultado R = TCarga(Fixture("tipos_raros.n43"), Modelo).Espera();
        QVERIFY(!R.Error.Hay);
        QCOMPARE(Modelo.rowCount(), 1);
        QCOMPARE(R.Resumen[5], QString("1.000,00"));
    }

    void SinTotales() {
        TModeloMovimientos Modelo;
        const TResultado R = TCarga(Fixture("sin_totales.n43"), Modelo).Espera();
        QVERIFY(!R.Error.Hay);
        QCOMPARE(Modelo.rowCount(), 2);
        QCOMPARE(R.Resumen, (QStringList{"12.345,67", "", "", "", "", ""}));
    }

    void ImporteConLetrasDetieneLaCarga() {
        TModeloMovimientos Modelo;
        const TResultado R = TCarga(Fixture("importe_letras.n43"), Modelo).Espera();
        QCOMPARE(Modelo.rowCount(), 1);
        QCOMPARE(R.Resumen, QStringList(6, QString())); // el resumen no se entrega
        QVERIFY(R.Error.Hay);
        QCOMPARE(R.Error.Linea, 4); // la línea vacía cuenta
        QVERIFY(R.Error.Campo.contains("importe del movimiento"));
        QVERIFY(R.Error.Texto().contains("0000000ABC1234"));
    }

    void FicheroQueNoSeAbre() {
        TModeloMovimientos Modelo;
        const TResultado R = TCarga(Fixture("no-existe.n43"), Modelo).Espera();
        QVERIFY(R.Error.Hay);
        QCOMPARE(Modelo.rowCount(), 0);
    }

    // Muchas cuentas y entregas: ni una fila perdida ni repetida, en orden del fichero.
    void ExtractoGenerado() {
        QTemporaryDir Carpeta;
        const QString Nombre = Carpeta.filePath("grande.n43");
        QVERIFY(EscribeExtracto(Nombre, {20'000, 3'000, 7}));
        TModeloMovimientos Modelo;
        const TResultado R = TCarga(Nombre, Modelo).Espera();
        QVERIFY(!R.Error.Hay);
        QCOMPARE(Modelo.rowCount(), 20'000);
        for (int F = 0; F < Modelo.rowCount(); ++F)
            QCOMPARE(Modelo.Posicion(F), F + 1);
        QVERIFY(!R.Resumen[1].isEmpty());
    }

    // Si otro programa acorta el fichero durante la carga, se avisa tras la última línea leída.
    void FicheroAcortadoDuranteLaCarga() {
        QTemporaryDir Carpeta;
        const QString Nombre = Carpeta.filePath("grande.n43");
        QVERIFY(EscribeExtracto(Nombre, {20'000, 3'000, 7}));
        TModeloMovimientos Modelo;
        // La primera fila llega con el cargador esperando su entrega y el fichero a medias.
        QObject::connect(
            &Modelo, &QAbstractItemModel::rowsInserted, &Modelo, [&] { QFile::resize(Nombre, 0); },
            Qt::SingleShotConnection);
        const TResultado R = TCarga(Nombre, Modelo).Espera();
        QVERIFY(R.Error.Hay);
        QVERIFY(R.Error.Campo.isEmpty());
        QVERIFY(R.Error.Texto().startsWith(QStringLiteral("línea %1: ").arg(R.Error.Linea)));
        QVERIFY(R.Error.Detalle.contains(QStringLiteral("acortado")));
        QVERIFY(Modelo.rowCount() > 0 && Modelo.rowCount() < 20'000);
        QCOMPARE(R.Resumen, QStringList(6, QString()));
    }

    // Un cargador abandonado se para y sus entregas ya no cambian nada.
    void CargadorAbandonado() {
        QTemporaryDir Carpeta;
        const QString Nombre = Carpeta.filePath("grande.n43");
        QVERIFY(EscribeExtracto(Nombre, {200'000, 99'999, 3}));
        TModeloMovimientos Modelo;
        TCarga Carga(Nombre, Modelo);
        Carga.Cargador->Start();
        QTRY_VERIFY(Modelo.NumFilas() > 0);
        Carga.Cargador->Terminate();
        const int Filas = Modelo.NumFilas();
        QTRY_VERIFY_WITH_TIMEOUT(Carga.R.Terminado, 30000);
        QCOMPARE(Modelo.NumFilas(), Filas);
        QCOMPARE(Carga.R.Resumen, QStringList(6, QString()));
    }

    void LeerDosVecesDaLoMismo() {
        TModeloMovimientos A, B;
        const TResultado RA = TCarga(Fixture("dos_cuentas.n43"), A).Espera();
        const TResultado RB = TCarga(Fixture("dos_cuentas.n43"), B).Espera();
        QCOMPARE(RA.Resumen, RB.Resumen);
        for (int F = 0; F < A.rowCount(); ++F)
            QCOMPARE(Fila(A, F), Fila(B, F));
    }

    void ModeloReordenaYBuscaPosicion() {
        TModeloMovimientos Modelo;
        QAbstractItemModelTester Probador(&Modelo);
        for (int P = 1; P <= 4; ++P)
            Modelo.AnadeFila({QString::number(P)}, P);
        Modelo.AnunciaFilas();
        const QPersistentModelIndex Tercera = Modelo.index(2, 0);
        Modelo.Reordena({3, 2, 1, 0});
        QCOMPARE(Modelo.Texto(0, ColOficina), QString("4"));
        QCOMPARE(Modelo.BuscaPosicion(4), 0);
        QCOMPARE(Modelo.BuscaPosicion(1), 3);
        QCOMPARE(Modelo.BuscaPosicion(9), -1);
        QCOMPARE(Tercera.row(), 1);
        QCOMPARE(Modelo.headerData(ColDocumento, Qt::Horizontal).toString(),
                 QString::fromUtf8("NºDocumento"));
        QCOMPARE(Modelo.headerData(ColFechaOperacion, Qt::Horizontal, Qt::ToolTipRole).toString(),
                 QString::fromUtf8("F.Operación"));
        Modelo.Vacia();
        QCOMPARE(Modelo.rowCount(), 0);
        QCOMPARE(Modelo.BuscaPosicion(1), -1);
    }
};

QTEST_GUILESS_MAIN(TPruebaListas)
#include "tst_listas.moc"
