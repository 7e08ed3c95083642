// Exportar desde la ventana: el formato del filtro elegido, la pregunta ante una lectura
// detenida, un destino que no se puede escribir y lo que se le dice al usuario.

#include "Aplicacion.h"
#include "Datos.h"
#include "ExportaVentana.h"
#include "Extracto.h"
#include "Modales.h"

#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Joins two string literals at compile time, so FIXTURES_DIR has to be a literal macro, and then
// adds the bare file name.
QString Fixture(const char* Nombre) {
    return QStringLiteral(FIXTURES_DIR "/") + Nombre;
}

// Abre y carga el extracto entero, sin ventana.
std::unique_ptr<TExtracto> Carga(const QString& Fichero) {
    // Loading in the calling thread means the extract has already finished or stopped when it is
    // returned, so no test has to wait. If the header cannot be read, the load is skipped and the
    // extract is still returned, which is why some tests check Acabado() first. The caller owns
    // it.
    auto Extracto = std::make_unique<TExtracto>(Fichero);
    if (Extracto->LeeCabecera())
        Extracto->CargaEnEsteHilo();
    return Extracto;
}

// Como el usuario: el filtro del formato y el nombre, sin terminación.
void EligeDestino(const QString& Filtro, const QString& Nombre) {
    // The answer runs later, when the dialog is open and this function has already returned, so
    // both strings are captured by value.
    RespondeModal<QFileDialog>([Filtro, Nombre](QFileDialog* Dialogo) {
        Dialogo->selectNameFilter(Filtro);
        Dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(Nombre);
        // QFileDialog declares accept() protected while QDialog has it public. The cast gets past
        // that, and since the call is virtual, the file dialog's own accept() still runs.
        static_cast<QDialog*>(Dialogo)->accept();
    });
}

// Anota la pregunta y la responde; tras un sí, anota también el aviso de lo exportado.
// Si no hay pregunta, la primera caja es ese aviso, y se cierra.
void RespondePregunta(TMensajeVisto& Pregunta, TMensajeVisto& Final, int Respuesta) {
    // Pregunta and Final are captured by reference and filled in while Exporta runs, so they must
    // outlive that call.
    RespondeModal<QMessageBox>([&Pregunta, &Final, Respuesta](QMessageBox* Caja) {
        Pregunta.Visto = true;
        Pregunta.Texto = Caja->text();
        // The answer to the closing notice is prepared before the click, because the click lets
        // the export go on to show it. After a no, nothing is prepared and Final.Visto stays
        // false.
        if (Respuesta == QMessageBox::Yes)
            RespondeMensaje(Final, QMessageBox::Ok);
        // button() gives null when the box lacks that standard button. Pressing the first one
        // instead closes the box, so the test goes on to its checks rather than staying blocked.
        QAbstractButton* Boton = Caja->button(QMessageBox::StandardButton(Respuesta));
        (Boton ? Boton : Caja->buttons().first())->click();
    });
}

// A file that cannot be opened gives the same empty array as an empty file, so checks on a
// non-empty beginning fail in both cases.
QByteArray Lee(const QString& Nombre) {
    QFile Fichero(Nombre);
    return Fichero.open(QIODevice::ReadOnly) ? Fichero.readAll() : QByteArray();
}

} // namespace

// Each export test loads an extract, prepares the answers to the dialogs and only then calls
// Exporta, because the dialogs appear inside that call. The checks come once it returns. One
// temporary folder serves all tests and data rows, so file names are kept distinct or the old file
// is removed first.
class TPruebaExportaVentana : public QObject {
    Q_OBJECT

    QTemporaryDir FTemporal;
    QWidget FVentana;

private slots:
    void initTestCase() {
        QVERIFY(FTemporal.isValid());
        FVentana.show();
    }

    // El filtro decide el formato y la terminación; al acabar, se dice dónde quedó.
    void formatoDelFiltro_data() {
        // An index into Filtros(), whose order the filtros test fixes.
        QTest::addColumn<int>("filtro");
        QTest::addColumn<QString>("terminacion");
        QTest::addColumn<QByteArray>("principio");
        // An xlsx file is a ZIP container, hence the PK. The CSV row expects the UTF-8 byte order
        // mark.
        QTest::newRow("Excel") << 0 << ".xlsx" << QByteArray("PK");
        QTest::newRow("CSV") << 1 << ".csv" << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("OFX") << 2 << ".ofx" << QByteArray("<?xml");
        QTest::newRow("JSON") << 3 << ".json" << QByteArray("{");
    }
    void formatoDelFiltro() {
        QFETCH(int, filtro);
        QFETCH(QString, terminacion);
        QFETCH(QByteArray, principio);
        const auto Extracto = Carga(Fixture("basico.n43"));
        // No extension here: filter 1 is given salida1 and the file must turn up as salida1.csv.
        const QString Nombre = FTemporal.filePath(QStringLiteral("salida%1").arg(filtro));
        EligeDestino(TExportaVentana::Filtros()[filtro], Nombre);
        TMensajeVisto Aviso;
        RespondeMensaje(Aviso, QMessageBox::Ok);
        TExportaVentana::Exporta(&FVentana, *Extracto);
        QVERIFY(Aviso.Visto);
        QVERIFY2(Aviso.Texto.contains(Nombre + terminacion), qPrintable(Aviso.Texto));
        QVERIFY(Lee(Nombre + terminacion).startsWith(principio));
    }

    // Se exporta leyendo el fichero otra vez: si ya no es el que se abrió, se avisa y no se
    // llega ni al diálogo de guardar.
    void ficheroCambiado_data() {
        QTest::addColumn<QString>("despues");
        QTest::newRow("sustituido") << Fixture("dos_cuentas.n43");
        // An empty name means nothing is copied back, so the file stays deleted.
        QTest::newRow("borrado") << QString();
    }
    void ficheroCambiado() {
        QFETCH(QString, despues);
        const QString Fichero = FTemporal.filePath(QStringLiteral("cambia.n43"));
        // Both rows use the same path and QFile::copy does not overwrite, so the copy left by the
        // first row would make the second one fail.
        QFile::remove(Fichero);
        QVERIFY(QFile::copy(Fixture("basico.n43"), Fichero));
        const auto Extracto = Carga(Fichero);
        QVERIFY(Extracto->Acabado());
        QVERIFY(!Extracto->HaCambiado());
        QVERIFY(QFile::remove(Fichero));
        if (!despues.isEmpty())
            QVERIFY(QFile::copy(despues, Fichero));
        QString Clase, Texto;
        // Waiting for any QDialog, not just a message box, lets the class name show which dialog
        // came first. A save dialog would be rejected and then fail the comparison.
        RespondeModal<QDialog>([&Clase, &Texto](QDialog* Dialogo) {
            Clase = QString::fromLatin1(Dialogo->metaObject()->className());
            if (auto* Caja = qobject_cast<QMessageBox*>(Dialogo))
                Texto = Caja->text();
            Dialogo->reject();
        });
        TExportaVentana::Exporta(&FVentana, *Extracto);
        QCOMPARE(Clase, QStringLiteral("QMessageBox"));
        QVERIFY2(Texto.contains(QStringLiteral("ha cambiado o ya no está")), qPrintable(Texto));
    }

    // Si cambia mientras se elige el destino, tampoco se exporta el contenido nuevo.
    void cambiaConElDialogoAbierto() {
        const QString Fichero = FTemporal.filePath(QStringLiteral("cambia_luego.n43"));
        const QString Destino = FTemporal.filePath(QStringLiteral("cambia_luego.json"));
        QFile::remove(Fichero);
        QVERIFY(QFile::copy(Fixture("basico.n43"), Fichero));
        const auto Extracto = Carga(Fichero);
        QVERIFY(Extracto->Acabado());
        bool Cambiado = false;
        RespondeModal<QFileDialog>([&](QFileDialog* Dialogo) {
            // The swap happens inside the answer, once the save dialog is open, so any check made
            // before it has already passed. Cambiado proves both that the dialog appeared and that
            // the swap worked.
            Cambiado = QFile::remove(Fichero) && QFile::copy(Fixture("dos_cuentas.n43"), Fichero);
            Dialogo->selectNameFilter(TExportaVentana::Filtros()[3]);
            Dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(Destino);
            static_cast<QDialog*>(Dialogo)->accept();
        });
        TMensajeVisto Aviso;
        RespondeMensaje(Aviso, QMessageBox::Ok);
        TExportaVentana::Exporta(&FVentana, *Extracto);
        QVERIFY(Cambiado);
        QVERIFY2(Aviso.Texto.contains(QStringLiteral("ha cambiado o ya no está")),
                 qPrintable(Aviso.Texto));
        QVERIFY(!QFile::exists(Destino));
    }

    void filtros() {
        // Other tests pick filters by position, so a new order here changes what they export.
        QCOMPARE(TExportaVentana::Filtros(),
                 (QStringList{QString::fromUtf8("Hoja de cálculo Excel (*.xlsx)"), "CSV (*.csv)",
                              "OFX (*.ofx)", "JSON (*.json)"}));
    }

    // Con la lectura detenida se pregunta; solo con un sí se escribe, y dice dónde paró.
    void lecturaDetenida_data() {
        QTest::addColumn<int>("respuesta");
        QTest::addColumn<bool>("escrita");
        QTest::newRow("no") << int(QMessageBox::No) << false;
        QTest::newRow("sí") << int(QMessageBox::Yes) << true;
    }
    void lecturaDetenida() {
        QFETCH(int, respuesta);
        QFETCH(bool, escrita);
        const auto Extracto = Carga(Fixture("importe_letras.n43"));
        // The button's value goes into the name, so the yes row cannot leave a file that the no
        // row would find.
        const QString Nombre = FTemporal.filePath(QStringLiteral("detenida%1.json").arg(respuesta));
        EligeDestino(TExportaVentana::Filtros()[3], Nombre);
        TMensajeVisto Pregunta, Final;
        RespondePregunta(Pregunta, Final, respuesta);
        TExportaVentana::Exporta(&FVentana, *Extracto);
        QVERIFY(Pregunta.Visto);
        QCOMPARE(Final.Visto, escrita);
        QVERIFY2(Pregunta.Texto.contains(QStringLiteral("anteriores a la línea 4")),
                 qPrintable(Pregunta.Texto));
        QCOMPARE(QFile::exists(Nombre), escrita);
        if (escrita) {
            const QJsonObject Json = QJsonDocument::fromJson(Lee(Nombre)).object();
            // The JSON must carry the stopping line, 4, as well as the one account read before it.
            QCOMPARE(Json.value("error").toObject().value("linea").toInt(), 4);
            QCOMPARE(Json.value("cuentas").toArray().size(), 1);
        }
    }

    // Un OFX de una lectura detenida no se escribe nunca.
    void ofxDetenidoNoSeEscribe() {
        const auto Extracto = Carga(Fixture("importe_letras.n43"));
        const QString Nombre = FTemporal.filePath(QStringLiteral("detenida.ofx"));
        EligeDestino(TExportaVentana::Filtros()[2], Nombre);
        TMensajeVisto Aviso;
        // A single notice closed with OK is expected here, not a yes-or-no question.
        RespondeMensaje(Aviso, QMessageBox::Ok);
        TExportaVentana::Exporta(&FVentana, *Extracto);
        QVERIFY(Aviso.Visto);
        QVERIFY(Aviso.Texto.contains(QStringLiteral("no se exporta")));
        QVERIFY(!QFile::exists(Nombre));
    }

    // El nombre escrito sin terminación: si con ella ya existe, se pregunta antes de
    // reemplazarlo, y con un no queda como estaba.
    void reemplazaConTerminacionAnadida_data() {
        QTest::addColumn<int>("respuesta");
        QTest::newRow("no") << int(QMessageBox::No);
        QTest::newRow("sí") << int(QMessageBox::Yes);
    }
    void reemplazaConTerminacionAnadida() {
        QFETCH(int, respuesta);
        const auto Extracto = Carga(Fixture("basico.n43"));
        const QString Nombre = FTemporal.filePath(QStringLiteral("existente%1").arg(respuesta));
        QFile Existente(Nombre + ".csv");
        // The old content does not start with the byte order mark, so a rewritten file and an
        // untouched one can be told apart.
        QVERIFY(Existente.open(QIODevice::WriteOnly) && Existente.write("DATOS VALIOSOS") > 0);
        Existente.close();
        // The typed name matches no file; the clash appears only when .csv is added.
        EligeDestino(TExportaVentana::Filtros()[1], Nombre);
        TMensajeVisto Pregunta, Final;
        RespondePregunta(Pregunta, Final, respuesta);
        TExportaVentana::Exporta(&FVentana, *Extracto);
        QVERIFY(Pregunta.Visto);
        QVERIFY2(
            Pregunta.Texto.contains(QStringLiteral("existente%1.csv» ya existe").arg(respuesta)),
            qPrintable(Pregunta.Texto));
        if (respuesta == QMessageBox::Yes)
            QVERIFY(Lee(Nombre + ".csv").startsWith("\xEF\xBB\xBF"));
        else
            QCOMPARE(Lee(Nombre + ".csv"), QByteArray("DATOS VALIOSOS"));
        QCOMPARE(Final.Visto, respuesta == QMessageBox::Yes);
    }

    void destinoImposible() {
        const auto Extracto = Carga(Fixture("basico.n43"));
        // The subfolder is never created, so the file cannot be opened for writing.
        const QString Nombre = FTemporal.filePath(QStringLiteral("no_existe/salida.csv"));
        EligeDestino(TExportaVentana::Filtros()[1], Nombre);
        TMensajeVisto Aviso;
        RespondeMensaje(Aviso, QMessageBox::Ok);
        TExportaVentana::Exporta(&FVentana, *Extracto);
        QVERIFY(Aviso.Visto);
        QCOMPARE(Aviso.Icono, QMessageBox::Warning);
        QVERIFY2(Aviso.Texto.startsWith(QStringLiteral("No se ha exportado el extracto.")),
                 qPrintable(Aviso.Texto));
        QVERIFY(!QFile::exists(Nombre));
    }
};

// Widgets need the application object, and Prueba holds one as a member, so it is built last and
// destroyed first. qExec returns the number of failed tests, which makes zero the successful exit
// code.
int main(int argc, char** argv) {
    TAplicacion Aplicacion(argc, argv);
    Aplicacion.IniciaAplicacion();
    TdmDatos Datos;
    TPruebaExportaVentana Prueba;
    return QTest::qExec(&Prueba, argc, argv);
}

#include "tst_exporta_ventana.moc"
