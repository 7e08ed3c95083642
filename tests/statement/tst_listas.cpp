/*
 * Loads statement files through the real reader and its loader, then checks the rows, account
 * summaries, errors and progress that come out. A test builds a TCarga, which reads the header and
 * creates the loader; Espera starts the loader and waits for its end, and Resultado turns what was
 * read of one account into six summary texts. The models fill up while the wait is running, so
 * anything that must see the load in progress is attached to the model before Espera. Other tests
 * feed TModeloMovimientos by hand to check how texts are stored, cut and reordered.
 */
#include "Conversiones.h"
#include "Extracto.h"
#include "GeneradorExtractos.h"
#include "Listado.h"
#include "ModeloMovimientos.h"

#include <QAbstractItemModelTester>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What an amount column shows when the movement belongs to the other side: 14 blanks, not an empty
// text.
const QString Blancos14(14, ' ');

// Lo que la ventana recibiría de una carga.
struct TResultado {
    // These stay empty until Resultado fills them. After a load that stops or finds no totals,
    // empty texts are also what the tests expect here.
    QStringList Resumen{"", "", "", "", "", ""}; // SIni, SFin, NDebe, TDebe, NHaber, THaber
    TErrorCarga Error;
    bool Terminado = false;
};

// Abre un extracto y arranca su cargador real; devuelve su resultado cuando acaba.
class TCarga {
public:
    // The header is read first, and only then is the loader asked for. OnTerminate captures this
    // object's address, so a TCarga must stay in place, neither copied nor moved, until its loader
    // has ended.
    explicit TCarga(const QString& Fichero) : Extracto(Fichero) {
        if (!Extracto.LeeCabecera())
            qFatal("no es un extracto: %s", qPrintable(Fichero));
        Cargador = Extracto.Carga();
        Cargador->OnTerminate = [this](TThread* Hilo) {
            // The thread handed in is the loader itself, so the downcast holds. The error is
            // stored before Terminado is set, because Espera stops waiting as soon as it sees that
            // flag.
            R.Error = static_cast<TListaEur*>(Hilo)->Error();
            R.Terminado = true;
        };
    }
    // Cuenta only chooses which account's summary is returned; the load always covers the whole
    // file. qWaitFor keeps processing events while it waits, which lets deliveries and the end
    // notice arrive. After 60 seconds the whole test program is aborted.
    TResultado Espera(int Cuenta = 0) {
        Cargador->Start();
        if (!QTest::qWaitFor([this] { return R.Terminado; }, 60000))
            qFatal("la carga no acaba");
        return Resultado(Cuenta);
    }
    // Can be called again after Espera to get another account without loading anything. Each call
    // replaces the six texts in R, but the caller gets a copy, so a result obtained earlier keeps
    // its values.
    TResultado Resultado(int Cuenta) {
        const TDatosListado D = DatosDeCuenta(Extracto.Nombre(), Extracto.Cabecera(Cuenta),
                                              Extracto.CuentaLeida(Cuenta));
        R.Resumen = {D.SaldoIni, D.SaldoFin, D.NumDebe, D.TotalDebe, D.NumHaber, D.TotalHaber};
        return R;
    }
    TModeloMovimientos& Modelo(int Cuenta = 0) { return *Extracto.Modelo(Cuenta); }

    TExtracto Extracto;
    TListaEur* Cargador;
    TResultado R;
};

QString Fixture(const char* Nombre) {
    return QString(FIXTURES_DIR "/") + Nombre;
}

// Puts the position after the column texts, so comparing two rows this way also compares their
// place in the file.
QStringList Fila(const TModeloMovimientos& Modelo, int F) {
    QStringList Textos;
    for (int C = 0; C < NumColumnas; ++C)
        Textos << Modelo.Texto(F, C);
    Textos << QString::number(Modelo.Posicion(F));
    return Textos;
}

} // namespace

class TPruebaListas : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row. The separators are global
    // state, and expected texts such as "12.345,67" need them fixed whatever the machine's locale.
    void init() {
        ConfiguracionRegional.SeparadorDecimal = ',';
        ConfiguracionRegional.SeparadorMiles = '.';
    }

    void CargaCompleta() {
        TCarga Carga(Fixture("basico.n43"));
        TModeloMovimientos& Modelo = Carga.Modelo();
        // Attached while the model is still empty, so it checks the row insertions of the load as
        // they happen and not just the final state.
        QAbstractItemModelTester Probador(&Modelo);
        const TResultado R = Carga.Espera();
        QVERIFY(!R.Error.Hay);
        QCOMPARE(Modelo.rowCount(), 3);
        // The last text but one is the running balance: 12.345,67 less the debit of 125,50 gives
        // 12.220,17. The final "1" is the position added by Fila.
        QCOMPARE(Fila(Modelo, 0),
                 (QStringList{"0418", "05/01/24", "06/01/24", "02", "123", "125,50", Blancos14,
                              "0000001234", "REF000000001", "REFERENCIA DOS  ",
                              "CONCEPTO COMPLEMENTARIO", "12.220,17", "1"}));
        QCOMPARE(Modelo.Texto(1, ColImporteDebe), Blancos14);
        QCOMPARE(Modelo.Texto(1, ColImporteHaber), QString("1.000,00"));
        QCOMPARE(Modelo.Texto(1, ColReferencia2), QString::fromUtf8("EMPRESA SÁNCHEZ "));
        // Positions count from 1, rows from 0.
        for (int F = 0; F < 3; ++F)
            QCOMPARE(Modelo.Posicion(F), F + 1);
        // The figures agree with each other: 12.345,67 − 251,00 + 1.000,00 = 13.094,67.
        QCOMPARE(R.Resumen,
                 (QStringList{"12.345,67", "13.094,67", "2", "251,00", "1", "1.000,00"}));
    }

    // Cada texto de un movimiento se guarda en UTF-8 y vuelve igual, con lo ASCII copiado
    // de ocho en ocho y cualquier otro carácter en cualquier sitio, y en cualquier campo,
    // antes o después de otros todo ASCII. Un campo guarda como mucho 255 bytes.
    void GuardaYDevuelveLosTextos_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        const auto Igual = [](const char* Nombre, const QString& Texto) {
            QTest::newRow(Nombre) << Texto << Texto;
        };
        Igual("ASCII largo", QStringLiteral("RECIBO DE LA COMUNIDAD DE PROPIETARIOS 1"));
        // The first eight characters are plain ASCII and the accent falls in the next group, so
        // the fast copy has to stop partway through a text.
        Igual("eñe tras ocho", QString::fromUtf8("EMPRESA SÁNCHEZ Y ASOCIADOS"));
        // Shorter than one group of eight, with the non-ASCII character at the very end.
        Igual("eñe tras tres", QString::fromUtf8("ABCÑ"));
        Igual("euro al principio", QString::fromUtf8("€ 12 CUOTA MENSUAL ÚLTIMA"));
        // Each emoji is two QChars in the QString but a single four-byte sequence in UTF-8.
        Igual("fuera del plano básico", QString::fromUtf8("PAGO 😀 RECIBIDO OK 😀"));
        Igual("vacío", QString());
        // Un suplente suelto no cabe en UTF-8: vuelve como el carácter de sustitución.
        QTest::newRow("suplente suelto")
            << QStringLiteral("ABCDEFGHIJ") + QChar(0xD800) + QStringLiteral("KLMNOPQRST")
            << QStringLiteral("ABCDEFGHIJ") + QChar::ReplacementCharacter +
                   QStringLiteral("KLMNOPQRST");
        QTest::newRow("ASCII de 300") << QString(300, 'A') << QString(255, 'A');
        // Ñ takes two bytes, so 150 of them need 300. In 255 bytes 127 fit whole, using 254; the
        // last byte stays unused because half a character may not be stored.
        QTest::newRow("eñes de 300 bytes")
            << QString(150, QChar(0xD1)) << QString(127, QChar(0xD1));
    }
    void GuardaYDevuelveLosTextos() {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        // The text under test goes into two fields and a concept, with plain ASCII fields between
        // them. If a length or an offset were wrong, Oficina, Documento or "OTRO" would come back
        // changed too.
        TMovimiento M;
        M.Oficina = QStringLiteral("0418");
        M.ConceptoComun = texto;
        M.Documento = QStringLiteral("0000001234");
        M.Referencia2 = texto;
        M.Conceptos = {texto, QStringLiteral("OTRO")};
        TModeloMovimientos Modelo;
        Modelo.AnadeFila(M);
        const TMovimiento Vuelto = Modelo.Movimiento(0);
        QCOMPARE(Vuelto.Oficina, M.Oficina);
        QCOMPARE(Vuelto.ConceptoComun, esperado);
        QCOMPARE(Vuelto.Documento, M.Documento);
        QCOMPARE(Vuelto.Referencia2, esperado);
        // Leaves out the two rows whose text is cut at 255 bytes. The lone surrogate stays in,
        // since its replacement is also one character. An empty concept is not kept: an empty text
        // followed by "OTRO" comes back as just "OTRO".
        if (esperado.size() == texto.size()) // los conceptos tienen su propio límite
            QCOMPARE(Vuelto.Conceptos,
                     esperado.isEmpty() ? QStringList{"OTRO"} : QStringList({esperado, "OTRO"}));
    }

    // Los conceptos de un movimiento se guardan hasta 65.535 bytes, sin partir un carácter.
    void ConceptosDeMasSeCortanSinPartirCaracteres() {
        TMovimiento M;
        const QString Concepto = QString::fromUtf8("ÑANDÚ ").repeated(40); // 320 bytes
        // 300 concepts of 320 bytes make 96,000 bytes, well over the limit.
        for (int I = 0; I < 300; ++I)
            M.Conceptos << Concepto;
        TModeloMovimientos Modelo;
        Modelo.AnadeFila(M);
        const QByteArrayView Guardados = Modelo.Guardado(0, GuConceptos);
        QVERIFY(Guardados.size() <= TFilaCodificada::MaximoConceptos);
        // A UTF-8 character takes at most four bytes, so avoiding a split one costs at most three
        // bytes. Losing more would mean the cut came too early.
        QVERIFY(Guardados.size() > TFilaCodificada::MaximoConceptos - 4);
        const QString Vuelto = QString::fromUtf8(Guardados);
        QVERIFY(!Vuelto.contains(QChar::ReplacementCharacter));
        // Compares the first 240 characters, the length of one whole concept.
        QVERIFY(Concepto.repeated(300).startsWith(Vuelto.left(Concepto.size())));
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
        // The smallest file the test needs: a header and one movement. The key is the single byte
        // between the "123" and the 14 digits of the amount, 00000000012550, which is read as
        // 125,50.
        Fichero.write("11210004180123456789240101240131200000001234567\r\n");
        Fichero.write("22    041824010524010602123" + clave + "00000000012550\r\n");
        Fichero.close();
        TCarga Carga(Fichero.fileName());
        Carga.Espera();
        const TModeloMovimientos& Modelo = Carga.Modelo();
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
        // Each file has its own reader, loader and models, and the two loads run one after the
        // other. The plain fixture serves as the reference.
        TCarga CargaA(Fixture("basico.n43"));
        TCarga CargaB(Fixture(fichero.toUtf8().constData()));
        const TResultado A = CargaA.Espera();
        const TResultado B = CargaB.Espera();
        const TModeloMovimientos& Esperado = CargaA.Modelo();
        const TModeloMovimientos& Modelo = CargaB.Modelo();
        QCOMPARE(B.Resumen, A.Resumen);
        QCOMPARE(Modelo.rowCount(), Esperado.rowCount());
        for (int F = 0; F < Modelo.rowCount(); ++F)
            QCOMPARE(Fila(Modelo, F), Fila(Esperado, F));
    }

    // Cada cuenta con sus movimientos y su resumen; las posiciones siguen de una a otra.
    void DosCuentas() {
        TCarga Carga(Fixture("dos_cuentas.n43"));
        const TResultado Primera = Carga.Espera(0);
        QCOMPARE(Carga.Extracto.NumCuentas(), 2);
        QCOMPARE(Carga.Modelo(0).rowCount(), 1);
        QCOMPARE(Carga.Modelo(1).rowCount(), 2);
        // The first account holds one row, so the second starts at position 2.
        QCOMPARE(Carga.Modelo(1).Posicion(0), 2);
        QCOMPARE(Carga.Modelo(1).Posicion(1), 3);
        // Cada cuenta cuenta su saldo desde su propio saldo inicial.
        QCOMPARE(Carga.Modelo(0).Texto(0, ColSaldo), QString("12.220,17"));
        // The second account opens at -500,00: the credit of 700,00 takes it to 200,00 and the
        // debit of 10,00 to 190,00.
        QCOMPARE(Carga.Modelo(1).Texto(0, ColSaldo), QString("200,00"));
        QCOMPARE(Carga.Modelo(1).Texto(1, ColSaldo), QString("190,00"));
        // The final balance is not worked out from the rows: 12.345,67 − 125,50 would be
        // 12.220,17, yet 13.094,67 is expected.
        QCOMPARE(Primera.Resumen,
                 (QStringList{"12.345,67", "13.094,67", "1", "125,50", "0", "0,00"}));
        QCOMPARE(Carga.Resultado(1).Resumen,
                 (QStringList{"-500,00", "190,00", "1", "10,00", "1", "700,00"}));
    }

    void SaldoDeudorYCeroDeudor() {
        // The temporary TCarga is gone at the end of this statement; R is a copy and outlives it.
        const TResultado R = TCarga(Fixture("saldos_deudores.n43")).Espera();
        // A zero balance is shown without a minus sign.
        QCOMPARE(R.Resumen[0], QString("0,00"));
        QCOMPARE(R.Resumen[1], QString("-1.234,56"));
    }

    void TiposDesconocidosSeSaltan() {
        TCarga Carga(Fixture("tipos_raros.n43"));
        const TResultado R = Carga.Espera();
        QVERIFY(!R.Error.Hay);
        QCOMPARE(Carga.Modelo().rowCount(), 1);
        // Index 5 is the credit total, so the summary has to arrive in spite of the skipped
        // records.
        QCOMPARE(R.Resumen[5], QString("1.000,00"));
    }

    void SinTotales() {
        TCarga Carga(Fixture("sin_totales.n43"));
        const TResultado R = Carga.Espera();
        QVERIFY(!R.Error.Hay);
        QCOMPARE(Carga.Modelo().rowCount(), 2);
        // Missing totals are no reading error here: both rows load, the opening balance is still
        // known and the other five texts stay empty.
        QCOMPARE(R.Resumen, (QStringList{"12.345,67", "", "", "", "", ""}));
    }

    void ImporteConLetrasDetieneLaCarga() {
        TCarga Carga(Fixture("importe_letras.n43"));
        const TResultado R = Carga.Espera();
        // The row read before the bad line stays in the model.
        QCOMPARE(Carga.Modelo().rowCount(), 1);
        // Qt treats a null and an empty QString as equal, so this matches the six initial texts.
        QCOMPARE(R.Resumen, QStringList(6, QString())); // el resumen no se entrega
        QVERIFY(R.Error.Hay);
        QCOMPARE(R.Error.Linea, 4); // la línea vacía cuenta
        QVERIFY(R.Error.Campo.contains("importe del movimiento"));
        QVERIFY(R.Error.Texto().contains("0000000ABC1234"));
    }

    // Sin lector abierto, el cargador abre el fichero él mismo y avisa si no puede.
    void FicheroQueNoSeAbre() {
        TListaEur Cargador(Fixture("no-existe.n43"), nullptr);
        // Reads in the calling thread, with no Start and no wait, so the error can be checked on
        // the next line.
        Cargador.LeeEnEsteHilo();
        QVERIFY(Cargador.Error().Hay);
        QVERIFY(Cargador.Error().Texto().contains("no-existe.n43"));
    }

    // Muchas cuentas y entregas: ni una fila perdida ni repetida, en orden del fichero.
    void ExtractoGenerado() {
        QTemporaryDir Carpeta;
        const QString Nombre = Carpeta.filePath("grande.n43");
        // The first number is how many movements are written, which NumMovimientos confirms below.
        QVERIFY(EscribeExtracto(Nombre, {20'000, 3'000, 7}));
        TCarga Carga(Nombre);
        // El progreso va por bytes: tras la cabecera, parte del fichero; al final, todo,
        // aunque el lector ya no exista.
        const qint64 Tamano = QFileInfo(Nombre).size();
        QCOMPARE(Carga.Extracto.TamanoFichero(), Tamano);
        // Only the header has been read at this point, as Espera has not started the loader yet.
        QVERIFY(Carga.Extracto.BytesLeidos() > 0 && Carga.Extracto.BytesLeidos() < Tamano);
        const TResultado R = Carga.Espera();
        QVERIFY(!R.Error.Hay);
        QCOMPARE(Carga.Extracto.BytesLeidos(), Tamano);
        QCOMPARE(Carga.Extracto.NumMovimientos(), 20'000);
        // Not reset between accounts: the positions of all the models, taken in order, must run 1,
        // 2, 3... up to the last movement. A lost, repeated or swapped row breaks the sequence.
        int Posicion = 0;
        for (int C = 0; C < Carga.Extracto.NumCuentas(); ++C) {
            const TModeloMovimientos& Modelo = Carga.Modelo(C);
            for (int F = 0; F < Modelo.rowCount(); ++F)
                QCOMPARE(Modelo.Posicion(F), ++Posicion);
            QVERIFY(!Carga.Resultado(C).Resumen[1].isEmpty());
            QCOMPARE(Carga.Extracto.CuentaLeida(C)->Diferencias, QStringList());
        }
        // The differences of the file as a whole, kept apart from those of each account checked in
        // the loop.
        QCOMPARE(Carga.Extracto.Resumen()->Fin.Diferencias, QStringList());
    }

    // Si otro programa acorta el fichero durante la carga, se avisa tras la última línea leída.
    void FicheroAcortadoDuranteLaCarga() {
        QTemporaryDir Carpeta;
        const QString Nombre = Carpeta.filePath("grande.n43");
        QVERIFY(EscribeExtracto(Nombre, {20'000, 3'000, 7}));
        TCarga Carga(Nombre);
        TModeloMovimientos& Modelo = Carga.Modelo();
        // La primera fila llega con el cargador esperando su entrega y el fichero a medias.
        QObject::connect(
            &Modelo, &QAbstractItemModel::rowsInserted, &Modelo, [&] { QFile::resize(Nombre, 0); },
            Qt::SingleShotConnection);
        const TResultado R = Carga.Espera();
        QVERIFY(R.Error.Hay);
        // The fault lies in the file and not in a field, so no field is named, though the text
        // still starts with the line.
        QVERIFY(R.Error.Campo.isEmpty());
        QVERIFY(R.Error.Texto().startsWith(QStringLiteral("línea %1: ").arg(R.Error.Linea)));
        QVERIFY(R.Error.Detalle.contains(QStringLiteral("acortado")));
        // Rows delivered before the cut are kept, but the load cannot have reached the end.
        QVERIFY(Modelo.rowCount() > 0 && Modelo.rowCount() < 20'000);
        QCOMPARE(R.Resumen, QStringList(6, QString()));
    }

    // Un cargador abandonado se para y sus entregas ya no cambian nada.
    void CargadorAbandonado() {
        QTemporaryDir Carpeta;
        const QString Nombre = Carpeta.filePath("grande.n43");
        QVERIFY(EscribeExtracto(Nombre, {200'000, 99'999, 3}));
        TCarga Carga(Nombre);
        TModeloMovimientos& Modelo = Carga.Modelo();
        // Started directly, because Espera would not return until the load had ended and this test
        // must step in halfway.
        Carga.Cargador->Start();
        QTRY_VERIFY(Modelo.NumFilas() > 0);
        Carga.Cargador->Terminate();
        // Counted right after Terminate, before any event is processed. The wait below does
        // process events, so a delivery still in the queue would show up as extra rows.
        const int Filas = Modelo.NumFilas();
        // An abandoned loader still reports its end through OnTerminate, yet the statement must
        // not count as finished.
        QTRY_VERIFY_WITH_TIMEOUT(Carga.R.Terminado, 30000);
        QCOMPARE(Modelo.NumFilas(), Filas);
        QCOMPARE(Carga.Extracto.NumCuentas(), 1);
        QVERIFY(!Carga.Extracto.Acabado());
    }

    void LeerDosVecesDaLoMismo() {
        TCarga CargaA(Fixture("dos_cuentas.n43"));
        TCarga CargaB(Fixture("dos_cuentas.n43"));
        // Asks for the summary of the second account; the loop below then compares the rows of
        // both.
        const TResultado RA = CargaA.Espera(1);
        const TResultado RB = CargaB.Espera(1);
        QCOMPARE(RA.Resumen, RB.Resumen);
        for (int C = 0; C < 2; ++C)
            for (int F = 0; F < CargaA.Modelo(C).rowCount(); ++F)
                QCOMPARE(Fila(CargaA.Modelo(C), F), Fila(CargaB.Modelo(C), F));
    }

    void ModeloReordenaYBuscaPosicion() {
        TModeloMovimientos Modelo;
        QAbstractItemModelTester Probador(&Modelo);
        for (int P = 1; P <= 4; ++P) {
            TMovimiento M;
            M.Oficina = QString::number(P);
            M.Posicion = P;
            Modelo.AnadeFila(M);
        }
        // Rows are announced to views separately from being added, and here that is done before
        // asking for an index.
        Modelo.AnunciaFilas();
        // A persistent index has to follow its row when the order changes: the third of four rows,
        // reversed, ends up at row 1.
        const QPersistentModelIndex Tercera = Modelo.index(2, 0);
        Modelo.Reordena({3, 2, 1, 0});
        QCOMPARE(Modelo.Texto(0, ColOficina), QString("4"));
        QCOMPARE(Modelo.BuscaPosicion(4), 0);
        QCOMPARE(Modelo.BuscaPosicion(1), 3);
        // A position that no row has gives -1.
        QCOMPARE(Modelo.BuscaPosicion(9), -1);
        QCOMPARE(Tercera.row(), 1);
        // The column title and its tooltip are separate texts, so both roles are asked for.
        QCOMPARE(Modelo.headerData(ColDocumento, Qt::Horizontal).toString(),
                 QString::fromUtf8("NºDocumento"));
        QCOMPARE(Modelo.headerData(ColFechaOperacion, Qt::Horizontal, Qt::ToolTipRole).toString(),
                 QString::fromUtf8("F.Operación"));
        Modelo.Vacia();
        QCOMPARE(Modelo.rowCount(), 0);
        QCOMPARE(Modelo.BuscaPosicion(1), -1);
    }
};

// Runs on QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TPruebaListas)
#include "tst_listas.moc"
