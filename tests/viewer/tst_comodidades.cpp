// Las comodidades de la ventana: atajos de teclado, menús de la lista, arrastrar un
// fichero, título e icono, lo que se recuerda de una vez para otra, la búsqueda con sus
// sumas, el saldo de cada movimiento y la barra de progreso de la carga.
#include "AbreGenerado.h"
#include "Aplicacion.h"
#include "Buscador.h"
#include "Configuracion.h"
#include "Datos.h"
#include "GeneradorExtractos.h"
#include "Modales.h"
#include "ModeloMovimientos.h"
#include "PanelDetalle.h"
#include "Preferencias.h"
#include "Principal.h"

#include <QPushButton>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>

#include "ArchivoAyuda.h"
#include "hh.h"

#include <QTextDocument>

namespace {

QString Fixture(const char* Nombre) {
    return QStringLiteral(FIXTURES_DIR "/") + Nombre;
}

const QString Titulo = QStringLiteral("Lumbre 43 (Visor de Norma AEB43 )");

} // namespace

class TPruebaComodidades : public QObject {
    Q_OBJECT

    QTemporaryDir FTemporal;
    std::unique_ptr<TdmDatos> FDatos;
    std::unique_ptr<TfrmPrincipal> F;
    std::optional<int> FSalida;
    QTimer FCierraModales; // cierra cualquier diálogo modal mientras está en marcha

    bool CargaAcabada(const TfrmPrincipal* V) const {
        return QApplication::overrideCursor() == nullptr && V->CargasSinTerminar() == 0;
    }
    // Abre el fichero como lo hace "Abrir Fichero" y espera a que acabe la carga.
    bool Abre(TfrmPrincipal* V, const QString& Nombre) {
        RespondeAbrir(Nombre);
        QTest::mouseClick(V->btnAbrirFichero, Qt::LeftButton);
        return QTest::qWaitFor([&] { return V->Extracto() && CargaAcabada(V); }, 20000) &&
               Activa(V);
    }
    // Sin gestor de ventanas, tras un diálogo nadie activa la ventana; los atajos lo piden.
    static bool Activa(TfrmPrincipal* V) {
        V->activateWindow();
        return QTest::qWaitForWindowActive(V);
    }
    QString Celda(const TfrmPrincipal* V, int Fila, int Col) const {
        return V->lvEuros->model()->index(Fila, Col).data().toString();
    }
    QStringList Columna(const TfrmPrincipal* V, int Col) const {
        QStringList Textos;
        for (int Fila = 0; Fila < V->lvEuros->model()->rowCount(); ++Fila)
            Textos << Celda(V, Fila, Col).trimmed();
        return Textos;
    }
    std::unique_ptr<TfrmPrincipal> NuevaVentana() {
        auto V = std::make_unique<TfrmPrincipal>();
        V->show();
        if (!QTest::qWaitForWindowActive(V.get()))
            return nullptr;
        return V;
    }
    void Elige(int Fila) {
        F->lvEuros->setFocus();
        F->lvEuros->selectionModel()->setCurrentIndex(F->lvEuros->model()->index(Fila, 0),
                                                      QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    }
    void Busca(const QString& Texto) {
        F->edtBuscar->setFocus();
        F->edtBuscar->clear();
        QTest::keyClicks(F->edtBuscar, Texto);
    }

private slots:
    void initTestCase() {
        QVERIFY(FTemporal.isValid());
        FDatos = std::make_unique<TdmDatos>();
        TfrmPrincipal::TerminaProceso = [this](int Estado) { FSalida = Estado; };
        connect(&FCierraModales, &QTimer::timeout, this, [] {
            if (auto* Dialogo = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                Dialogo->reject();
        });
        FCierraModales.setInterval(20);
    }

    void init() {
        BorraConfiguracion();
        FSalida.reset();
        F = NuevaVentana();
        QVERIFY(F);
    }

    void cleanup() {
        FCierraModales.stop();
        HtmlHelpW(nullptr, QString(), HH_CLOSE_ALL, 0);
        F.reset();
    }

    // Cada atajo lanza su orden, con el foco en la lista de un extracto abierto.
    void atajos_data() {
        QTest::addColumn<QKeySequence>("tecla");
        QTest::addColumn<QString>("accion");
        QTest::newRow("abrir") << QKeySequence(Qt::CTRL | Qt::Key_O) << "actAbrir";
        QTest::newRow("imprimir") << QKeySequence(Qt::CTRL | Qt::Key_P) << "actImprimir";
        QTest::newRow("salir") << QKeySequence(Qt::CTRL | Qt::Key_Q) << "actSalir";
        QTest::newRow("ayuda") << QKeySequence(Qt::Key_F1) << "actAyuda";
        QTest::newRow("buscar") << QKeySequence(Qt::CTRL | Qt::Key_F) << "actBuscar";
        QTest::newRow("copiar") << QKeySequence(Qt::CTRL | Qt::Key_C) << "actCopiar";
        QTest::newRow("ordenar oficina") << QKeySequence(Qt::CTRL | Qt::Key_1) << "actOrdenar0";
        QTest::newRow("ordenar importe debe")
            << QKeySequence(Qt::CTRL | Qt::Key_6) << "actOrdenar5";
        QTest::newRow("ordenar referencia 2")
            << QKeySequence(Qt::CTRL | Qt::Key_0) << "actOrdenar9";
        QTest::newRow("ordenar por...")
            << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O) << "actOrdenarPor";
    }
    void atajos() {
        QFETCH(QKeySequence, tecla);
        QFETCH(QString, accion);
        QVERIFY(Abre(F.get(), Fixture("basico.n43")));
        Elige(0);
        auto* Accion = F->findChild<QAction*>(accion);
        QVERIFY(Accion);
        QSignalSpy Lanzada(Accion, &QAction::triggered);
        FCierraModales.start();
        QTest::keySequence(F->lvEuros, tecla);
        QTRY_COMPARE(Lanzada.count(), 1);
        if (F->MenuOrdenar()->isVisible())
            F->MenuOrdenar()->close();
        QTest::qWait(100);
    }

    // La página de la ayuda sobre el teclado nombra cada atajo de la ventana, la columna
    // por la que ordena cada Ctrl+número y la tecla Alt de cada botón con su rótulo.
    void la_ayuda_nombra_cada_atajo() {
        TArchivoAyuda Ayuda;
        QVERIFY(Ayuda.Abre(QStringLiteral(LUMBRE_CHM)));
        QTextDocument Pagina;
        Pagina.setHtml(QString::fromUtf8(Ayuda.LeeObjeto(QStringLiteral("/teclado.htm"))));
        const QString Texto = Pagina.toPlainText().simplified();
        QVERIFY(!Texto.isEmpty());
        // Como se rotulan en un teclado español.
        const auto Tecla = [](const QAction* Accion) {
            return Accion->shortcut()
                .toString(QKeySequence::PortableText)
                .replace(QStringLiteral("Shift"), QStringLiteral("Mayús"));
        };
        for (const QAction* Accion : F->findChildren<QAction*>()) {
            if (!Accion->shortcut().isEmpty())
                QVERIFY2(Texto.contains(Tecla(Accion)),
                         qPrintable(Tecla(Accion) + QStringLiteral(": ") + Accion->text()));
        }
        for (const QAction* Ordenar : F->actOrdenar) {
            const QString Fila = Tecla(Ordenar) + QLatin1Char(' ') + Ordenar->text();
            QVERIFY2(Texto.contains(Fila), qPrintable(Fila));
        }
        for (const QPushButton* Boton : F->pnlIzquierda->findChildren<QPushButton*>()) {
            const qsizetype Marca = Boton->text().indexOf(QLatin1Char('&'));
            QVERIFY(Marca >= 0 && Marca + 1 < Boton->text().size());
            const QString Nombrado = QStringLiteral("Alt+%1 «%2»")
                                         .arg(Boton->text().at(Marca + 1).toUpper(),
                                              QString(Boton->text()).remove(QLatin1Char('&')));
            QVERIFY2(Texto.contains(Nombrado), qPrintable(Nombrado));
        }
    }

    void salir_con_teclado_cierra() {
        QTest::keySequence(F.get(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QTRY_COMPARE(FSalida, std::optional<int>(0));
    }

    void buscar_con_teclado_lleva_a_la_casilla() {
        F->lvEuros->setFocus();
        QTest::keySequence(F->lvEuros, QKeySequence(Qt::CTRL | Qt::Key_F));
        QTRY_COMPARE(QApplication::focusWidget(), F->edtBuscar);
    }

    // Una línea con todas las columnas separadas por tabuladores, con los conceptos.
    void copiar_el_movimiento() {
        QVERIFY(Abre(F.get(), Fixture("basico.n43")));
        Elige(0);
        QGuiApplication::clipboard()->clear();
        QTest::keySequence(F->lvEuros, QKeySequence(Qt::CTRL | Qt::Key_C));
        const QStringList Campos = QGuiApplication::clipboard()->text().split('\t');
        QCOMPARE(Campos.size(), int(NumColumnas));
        QCOMPARE(Campos[ColOficina], QStringLiteral("0418"));
        QCOMPARE(Campos[ColImporteDebe], QStringLiteral("125,50"));
        QCOMPARE(Campos[ColDocumento], QStringLiteral("0000001234"));
        QCOMPARE(Campos[ColConcepto], QStringLiteral("CONCEPTO COMPLEMENTARIO"));
    }

    void menu_de_la_lista_copia_el_importe() {
        QVERIFY(Abre(F.get(), Fixture("basico.n43")));
        Elige(1);
        QStringList Textos;
        for (QAction* Accion : F->findChild<QMenu*>("mnuLista")->actions())
            Textos << Accion->text();
        QCOMPARE(Textos, QStringList({"Copiar", "Copiar el importe"}));
        F->findChild<QAction*>("actCopiarImporte")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1.000,00"));
    }

    // Ctrl+número ordena como un clic en el título de esa columna.
    void ordenar_con_teclado_data() {
        QTest::addColumn<int>("columna");
        for (int Col = 0; Col < 10; ++Col)
            QTest::newRow(qPrintable(TModeloMovimientos::TituloColumna(Col))) << Col;
    }
    void ordenar_con_teclado() {
        QFETCH(int, columna);
        QVERIFY(Abre(F.get(), Fixture("orden_ejemplos.n43")));
        const auto Raton = NuevaVentana();
        QVERIFY(Raton);
        QVERIFY(Abre(Raton.get(), Fixture("orden_ejemplos.n43")));
        for (int Vez = 0; Vez < 2; ++Vez) {
            QVERIFY(Activa(F.get()));
            QTest::keySequence(
                F->lvEuros,
                QKeySequence(Qt::CTRL | (columna == 9 ? Qt::Key_0 : Qt::Key(Qt::Key_1 + columna))));
            QHeaderView* Titulos = Raton->lvEuros->horizontalHeader();
            QTest::mouseClick(Titulos->viewport(), Qt::LeftButton, {},
                              QPoint(Titulos->sectionViewportPosition(columna) + 5, 5));
            QCOMPARE(Columna(F.get(), ColReferencia2), Columna(Raton.get(), ColReferencia2));
            QCOMPARE(F->lvEuros->horizontalHeader()->sortIndicatorSection(),
                     Titulos->sortIndicatorSection());
            QCOMPARE(F->lvEuros->horizontalHeader()->sortIndicatorOrder(),
                     Titulos->sortIndicatorOrder());
        }
    }

    void menu_de_titulos_ordena() {
        QVERIFY(Abre(F.get(), Fixture("orden_ejemplos.n43")));
        const QList<QAction*> Acciones = F->MenuOrdenar()->actions();
        QCOMPARE(Acciones.size(), int(NumColumnas));
        Acciones[ColImporteDebe]->trigger();
        QCOMPARE(F->lvEuros->horizontalHeader()->sortIndicatorSection(), int(ColImporteDebe));
    }

    // Soltar un fichero, o la dirección que da el gestor de ficheros, lo abre.
    void soltar_un_fichero_lo_abre_data() {
        QTest::addColumn<bool>("comoTexto");
        QTest::newRow("fichero") << false;
        QTest::newRow("dirección del gestor de ficheros") << true;
    }
    void soltar_un_fichero_lo_abre() {
        QFETCH(bool, comoTexto);
        QMimeData Datos;
        const QUrl Direccion = QUrl::fromLocalFile(Fixture("basico.n43"));
        if (comoTexto)
            Datos.setData("text/uri-list", Direccion.toEncoded() + "\r\n");
        else
            Datos.setUrls({Direccion});
        const QPoint Punto = F->lvEuros->geometry().center();
        QDragEnterEvent Entra(Punto, Qt::CopyAction, &Datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(F.get(), &Entra);
        QVERIFY(Entra.isAccepted());
        QDropEvent Suelta(Punto, Qt::CopyAction, &Datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(F.get(), &Suelta);
        QTRY_VERIFY(F->Extracto() && CargaAcabada(F.get()));
        QCOMPARE(F->statCCC->text(), QStringLiteral("2100.0418.0123456789"));
        QCOMPARE(F->lvEuros->model()->rowCount(), 3);
        QVERIFY(!F->pnlimage->isVisible());
        QVERIFY(!F->lblComoAbrir->isVisible());
    }

    // Donde se suelte, el fichero se abre: sobre la lista, el gráfico o la casilla "Buscar",
    // que no se queda su dirección como texto.
    void soltar_sobre_cualquier_control_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("conGrafico");
        QTest::newRow("lista") << "lvEuros" << false;
        QTest::newRow("gráfico") << "vwSaldo" << true;
        QTest::newRow("Buscar") << "edtBuscar" << false;
    }
    void soltar_sobre_cualquier_control() {
        QFETCH(QString, control);
        QFETCH(bool, conGrafico);
        QVERIFY(Abre(F.get(), Fixture("dos_cuentas.n43")));
        if (conGrafico)
            QTest::mouseClick(F->btnGrafico, Qt::LeftButton);
        auto* Control = F->findChild<QWidget*>(control);
        QVERIFY(Control);
        QTRY_VERIFY(Control->isVisible());
        // Como reparte Qt un arrastre: al control bajo el puntero si acepta soltar, si no al
        // primero de sus padres que sí.
        QWidget* Destino = F->childAt(Control->mapTo(F.get(), Control->rect().center()));
        while (Destino != F.get() && !Destino->acceptDrops())
            Destino = Destino->parentWidget();
        QMimeData Datos;
        Datos.setUrls({QUrl::fromLocalFile(Fixture("basico.n43"))});
        Datos.setText(Datos.urls().first().toString()); // como los gestores de ficheros
        const QPoint Punto = Destino->rect().center();
        QDragEnterEvent Entra(Punto, Qt::CopyAction, &Datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Destino, &Entra);
        QVERIFY(Entra.isAccepted());
        QDropEvent Suelta(Punto, Qt::CopyAction, &Datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Destino, &Suelta);
        QTRY_VERIFY(F->windowTitle().startsWith(QStringLiteral("basico.n43 — ")));
        QTRY_VERIFY(CargaAcabada(F.get()));
        QVERIFY(F->edtBuscar->text().isEmpty());
    }

    void soltar_otra_cosa_no_se_acepta() {
        QMimeData Datos;
        Datos.setText(QStringLiteral("hola"));
        QDragEnterEvent Entra(QPoint(10, 10), Qt::CopyAction, &Datos, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(F.get(), &Entra);
        QVERIFY(!Entra.isAccepted());
    }

    // Si no se abre nada, la ventana sigue diciendo cómo abrir un extracto.
    void sin_abrir_queda_la_pista_data() {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("cancelado") << QString();
        QTest::newRow("no existe") << FTemporal.filePath(QStringLiteral("no_existe.n43"));
    }
    void sin_abrir_queda_la_pista() {
        QFETCH(QString, nombre);
        TMensajeVisto Aviso;
        if (nombre.isEmpty()) {
            RespondeAbrir(nombre);
            QTest::mouseClick(F->btnAbrirFichero, Qt::LeftButton);
        } else {
            RespondeMensaje(Aviso, QMessageBox::Ok);
            F->AbreLineaOrdenes({QStringLiteral("lumbre43"), nombre});
            QTRY_VERIFY(Aviso.Visto);
        }
        QVERIFY(!F->pnlimage->isVisible());
        QVERIFY(F->lblComoAbrir->isVisible());
    }

    void titulo_e_icono() {
        QCOMPARE(F->windowTitle(), Titulo);
        QVERIFY(!F->windowIcon().isNull());
        QVERIFY(F->lblComoAbrir->isVisible());
        QCOMPARE(F->lblComoAbrir->text(),
                 QStringLiteral("Abra un extracto con «Abrir Fichero», Ctrl+O, o arrástrelo aquí"));
        QVERIFY(Abre(F.get(), Fixture("basico.n43")));
        QCOMPARE(F->windowTitle(), QStringLiteral("basico.n43 — ") + Titulo);
        QVERIFY(!F->lblComoAbrir->isVisible());
    }

    // Los anchos que deja el usuario y el tamaño y sitio de la ventana vuelven en la
    // siguiente; la primera vez, los de diseño y maximizada. Los de diseño no se guardan:
    // así siguen a la letra y al contenido de la ventana siguiente.
    void recuerda_anchos_y_ventana_data() {
        QTest::addColumn<int>("cambio");
        QTest::newRow("anchos del usuario") << 37;
        QTest::newRow("anchos de diseño") << 0;
    }
    void recuerda_anchos_y_ventana() {
        QFETCH(int, cambio);
        QVERIFY(F->isMaximized());
        const int Diseno = F->lvEuros->horizontalHeader()->sectionSize(ColDocumento);
        F->showNormal();
        F->setGeometry(40, 50, 1000, 600);
        QTRY_COMPARE(F->size(), QSize(1000, 600));
        if (cambio != 0)
            F->lvEuros->horizontalHeader()->resizeSection(ColDocumento, Diseno + cambio);
        QTest::mouseClick(F->btnSalir, Qt::LeftButton);
        QCOMPARE(FSalida, std::optional<int>(0));
        QCOMPARE(Preferencias::AnchosColumnas().isEmpty(), cambio == 0);
        F.reset();
        F = NuevaVentana();
        QVERIFY(F);
        QCOMPARE(F->lvEuros->horizontalHeader()->sectionSize(ColDocumento), Diseno + cambio);
        QVERIFY(!F->isMaximized());
        QTRY_COMPARE(F->size(), QSize(1000, 600));
    }

    // Arrastrar un borde da muchos cambios de ancho seguidos: la configuración se escribe
    // cuando dejan de llegar, y no en cada paso.
    void arrastrar_un_borde_guarda_al_acabar() {
        QTest::qWait(700); // lo que quedara por guardar al abrir
        QVERIFY(Preferencias::AnchosColumnas().isEmpty());
        QHeaderView* Titulos = F->lvEuros->horizontalHeader();
        const int Ancho = Titulos->sectionSize(ColDocumento);
        for (int Paso = 1; Paso <= 20; ++Paso)
            Titulos->resizeSection(ColDocumento, Ancho + Paso);
        QVERIFY(Preferencias::AnchosColumnas().isEmpty());
        QTRY_COMPARE(Preferencias::AnchosColumnas().value(ColDocumento), Ancho + 20);
    }

    // Unos anchos absurdos en la configuración no vuelven: quedan los de diseño. Los de una
    // pantalla muy ancha, con la última columna estirada hasta el borde, sí.
    void anchos_guardados_data() {
        QTest::addColumn<int>("otros");
        QTest::addColumn<int>("ultima");
        QTest::addColumn<bool>("valen");
        QTest::newRow("absurdos") << 1'048'575 << 1'048'575 << false;
        QTest::newRow("pantalla de 5120") << 90 << 4'300 << true;
    }

    void anchos_guardados() {
        QFETCH(int, otros);
        QFETCH(int, ultima);
        QFETCH(bool, valen);
        const int Diseno = F->lvEuros->horizontalHeader()->sectionSize(ColDocumento);
        QVERIFY(Diseno != otros);
        F.reset();
        QList<int> Anchos(NumColumnas, otros);
        Anchos.last() = ultima;
        Preferencias::GuardaAnchosColumnas(Anchos);
        F = NuevaVentana();
        QVERIFY(F);
        QCOMPARE(F->lvEuros->horizontalHeader()->sectionSize(ColDocumento), valen ? otros : Diseno);
    }

    // Todas las palabras, sin mayúsculas ni acentos, en las columnas y los conceptos.
    void buscar_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("documentos");
        QTest::addColumn<QString>("resumen");
        QTest::newRow("acento y mayúsculas")
            << "sanchez" << QStringList{"0000005678"}
            << "1 de 3 movimientos    Debe: 0,00    Haber: 1.000,00";
        QTest::newRow("varias filas") << "REF" << QStringList{"0000001234", "0000009999"}
                                      << "2 de 3 movimientos    Debe: 251,00    Haber: 0,00";
        QTest::newRow("todas las palabras") << "ref  Agua" << QStringList{"0000009999"}
                                            << "1 de 3 movimientos    Debe: 125,50    Haber: 0,00";
        QTest::newRow("en los conceptos") << "complementario" << QStringList{"0000001234"}
                                          << "1 de 3 movimientos    Debe: 125,50    Haber: 0,00";
        QTest::newRow("un importe como se ve")
            << "1.000,00" << QStringList{"0000005678"}
            << "1 de 3 movimientos    Debe: 0,00    Haber: 1.000,00";
        QTest::newRow("una fecha como se ve")
            << "15/01/24" << QStringList{"0000009999"}
            << "1 de 3 movimientos    Debe: 125,50    Haber: 0,00";
        QTest::newRow("nada") << "inexistente" << QStringList{}
                              << "0 de 3 movimientos    Debe: 0,00    Haber: 0,00";
    }
    void buscar() {
        QFETCH(QString, texto);
        QFETCH(QStringList, documentos);
        QFETCH(QString, resumen);
        QVERIFY(Abre(F.get(), Fixture("basico.n43")));
        Busca(texto);
        QTRY_VERIFY(F->Buscador()->Activo());
        QTRY_COMPARE(Columna(F.get(), ColDocumento), documentos);
        QVERIFY(F->lblFiltro->isVisible());
        QCOMPARE(F->lblFiltro->text(), resumen);
        F->edtBuscar->clear();
        QTRY_COMPARE(F->lvEuros->model()->rowCount(), 3);
        QVERIFY(!F->lblFiltro->isVisible());
    }

    // Al vaciar la búsqueda vuelven todas las filas, en el orden que se eligió con ella.
    void vaciar_la_busqueda_conserva_el_orden() {
        QVERIFY(Abre(F.get(), Fixture("orden_ejemplos.n43")));
        Busca(QStringLiteral("alfa"));
        QTRY_COMPARE(F->lvEuros->model()->rowCount(), 3);
        F->findChild<QAction*>("actOrdenar9")->trigger(); // Referencia 2
        QCOMPARE(Columna(F.get(), ColReferencia2), QStringList({"B", "C", "E"}));
        F->findChild<QAction*>("actOrdenar9")->trigger(); // y al revés
        QCOMPARE(Columna(F.get(), ColReferencia2), QStringList({"E", "C", "B"}));
        F->edtBuscar->clear();
        QTRY_COMPARE(Columna(F.get(), ColReferencia2), QStringList({"F", "E", "D", "C", "B", "A"}));
    }

    // Cambiar lo escrito y ordenar antes de que acabe la búsqueda: mientras tanto se ve lo
    // de antes, ya en el orden nuevo, y al acabar, lo mismo que sin ordenar en medio. Las
    // referencias 2 van de la A a la F en el orden del fichero.
    void ordenar_mientras_se_busca_data() {
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("despues");
        QTest::addColumn<int>("columna");
        QTest::addColumn<QStringList>("mientras");
        QTest::addColumn<QStringList>("referencias");
        QTest::addColumn<QString>("resumen");
        QTest::newRow("más palabras")
            << "alfa"
            << "alfa /24" << int(ColImporteDebe) << QStringList{"B", "E", "C"}
            << QStringList{"E", "C"} << "2 de 6 movimientos    Debe: 1.333,99    Haber: 0,00";
        QTest::newRow("menos palabras")
            << "alfa /24"
            << "alfa" << int(ColImporteHaber) << QStringList{"C", "E"} << QStringList{"C", "E", "B"}
            << "3 de 6 movimientos    Debe: 1.333,99    Haber: 500,00";
        QTest::newRow("otras palabras")
            << "alfa"
            << "/03/24" << int(ColFechaValor) << QStringList{"B", "C", "E"}
            << QStringList{"F", "A", "E"} << "3 de 6 movimientos    Debe: 3.333,50    Haber: 0,00";
    }
    void ordenar_mientras_se_busca() {
        QFETCH(QString, antes);
        QFETCH(QString, despues);
        QFETCH(int, columna);
        QFETCH(QStringList, mientras);
        QFETCH(QStringList, referencias);
        QFETCH(QString, resumen);
        QVERIFY(Abre(F.get(), Fixture("orden_ejemplos.n43")));
        Busca(antes);
        QStringList Vistas = mientras;
        Vistas.sort();
        QTRY_COMPARE(Columna(F.get(), ColReferencia2), Vistas);
        const QString Resumen = F->lblFiltro->text();
        F->edtBuscar->setText(despues);
        F->findChild<QAction*>(QStringLiteral("actOrdenar%1").arg(columna))->trigger();
        QCOMPARE(Columna(F.get(), ColReferencia2), mientras);
        QCOMPARE(F->lblFiltro->text(), Resumen);
        QTRY_COMPARE(Columna(F.get(), ColReferencia2), referencias);
        QCOMPARE(F->lblFiltro->text(), resumen);
    }

    // La fila elegida en la lista filtrada sube arriba y su detalle es el suyo.
    void elegir_en_la_lista_filtrada() {
        QVERIFY(Abre(F.get(), Fixture("basico.n43")));
        Busca(QStringLiteral("agua"));
        QTRY_COMPARE(F->lvEuros->model()->rowCount(), 1);
        Elige(0);
        QVERIFY(F->pnlDetalle->Texto().contains(QStringLiteral("RECIBO AGUA")) ||
                F->pnlDetalle->Texto().contains(QStringLiteral("3")));
        QGuiApplication::clipboard()->clear();
        QTest::keySequence(F->lvEuros, QKeySequence(Qt::CTRL | Qt::Key_C));
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("0000009999")));
    }

    // Al buscar sigue elegido el movimiento que se eligió si está entre los que se ven, en
    // su fila de la lista filtrada; si no, ninguno.
    void buscar_conserva_el_movimiento_elegido_data() {
        QTest::addColumn<int>("fila");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("elegido"); // su documento
        QTest::newRow("se ve solo") << 2 << "agua" << QStringList{"0000009999"};
        QTest::newRow("se ve con otro") << 2 << "ref" << QStringList{"0000009999"};
        QTest::newRow("no se ve") << 0 << "agua" << QStringList{};
    }
    void buscar_conserva_el_movimiento_elegido() {
        QFETCH(int, fila);
        QFETCH(QString, texto);
        QFETCH(QStringList, elegido);
        QVERIFY(Abre(F.get(), Fixture("basico.n43")));
        Elige(fila);
        F->edtBuscar->setText(texto);
        QTRY_VERIFY(F->Buscador()->Activo());
        QStringList Elegidos;
        for (const QModelIndex& Fila : F->lvEuros->selectionModel()->selectedRows())
            Elegidos << Celda(F.get(), Fila.row(), ColDocumento);
        QCOMPARE(Elegidos, elegido);
    }

    // Con la búsqueda activa, rehacer la lista filtrada (al ordenar, al cambiar lo escrito o
    // al borrarlo) deja elegido el mismo movimiento si se sigue viendo; si no, ninguno, y el
    // detalle tampoco muestra ninguno.
    void rehacer_la_busqueda_conserva_el_elegido_data() {
        QTest::addColumn<QString>("texto"); // lo escrito después; "*" ordena
        QTest::addColumn<int>("filas");
        QTest::addColumn<QStringList>("elegido"); // su documento
        QTest::newRow("ordenar") << "*" << 2 << QStringList{"0000009999"};
        QTest::newRow("más palabras, se ve") << "ref agua" << 1 << QStringList{"0000009999"};
        QTest::newRow("más palabras, no se ve") << "ref dos" << 1 << QStringList{};
        QTest::newRow("sin búsqueda") << "" << 3 << QStringList{"0000009999"};
    }
    void rehacer_la_busqueda_conserva_el_elegido() {
        QFETCH(QString, texto);
        QFETCH(int, filas);
        QFETCH(QStringList, elegido);
        QVERIFY(Abre(F.get(), Fixture("basico.n43")));
        Busca(QStringLiteral("ref"));
        QTRY_COMPARE(F->lvEuros->model()->rowCount(), 2);
        Elige(1);
        const QString Detalle = F->pnlDetalle->Texto();
        QVERIFY(Detalle.startsWith(QStringLiteral("Movimiento 3 del fichero")));
        if (texto == "*") {
            F->findChild<QAction*>("actOrdenar7")->trigger(); // NºDocumento
            F->findChild<QAction*>("actOrdenar7")->trigger(); // descendente
            QTRY_COMPARE(Columna(F.get(), ColDocumento), QStringList({"0000009999", "0000001234"}));
        } else {
            F->edtBuscar->setText(texto);
            QTRY_COMPARE(F->lvEuros->model()->rowCount(), filas);
        }
        QStringList Elegidos;
        for (const QModelIndex& Fila : F->lvEuros->selectionModel()->selectedRows())
            Elegidos << Celda(F.get(), Fila.row(), ColDocumento);
        QCOMPARE(Elegidos, elegido);
        if (elegido.isEmpty())
            QCOMPARE(F->pnlDetalle->Texto(), QStringLiteral("Elija un movimiento para ver su "
                                                            "detalle."));
        else
            QCOMPARE(F->pnlDetalle->Texto(), Detalle);
    }

    // El saldo tras cada movimiento sigue con su fila al ordenar.
    void saldo_con_la_lista_ordenada() {
        QVERIFY(Abre(F.get(), Fixture("basico.n43")));
        const QStringList Documentos = Columna(F.get(), ColDocumento);
        const QStringList Saldos = Columna(F.get(), ColSaldo);
        QCOMPARE(Saldos, QStringList({"12.220,17", "13.220,17", "13.094,67"}));
        F->findChild<QAction*>("actOrdenar7")->trigger(); // NºDocumento
        F->findChild<QAction*>("actOrdenar7")->trigger(); // descendente
        QCOMPARE(Columna(F.get(), ColDocumento),
                 QStringList({"0000009999", "0000005678", "0000001234"}));
        QCOMPARE(Columna(F.get(), ColSaldo), QStringList({"13.094,67", "13.220,17", "12.220,17"}));
    }

    // Exportar durante una carga espera a que acabe, y lo dice; cancelar no exporta nada.
    void exportar_espera_a_la_carga() {
        QVERIFY(
            AbreGenerado(*F, FTemporal.filePath(QStringLiteral("largo_exportar.n43")), 300'000));
        QVERIFY(F->CargasSinTerminar() > 0);
        QString Espera;
        RespondeModal<QProgressDialog>([&Espera](QProgressDialog* Dialogo) {
            Espera = Dialogo->labelText();
            Dialogo->cancel();
        });
        QTest::mouseClick(F->btnExportar, Qt::LeftButton);
        QCOMPARE(Espera, QStringLiteral("Esperando a que acabe la lectura del extracto para "
                                        "exportarlo entero..."));
        QTRY_VERIFY_WITH_TIMEOUT(CargaAcabada(F.get()), 600000);
    }

    // Una carga larga muestra la barra (con nombre para el lector de pantalla) y la
    // quita al acabar.
    void barra_de_progreso_de_la_carga() {
        const QString Grande = FTemporal.filePath(QStringLiteral("grande.n43"));
        TOpcionesGenerador Opciones;
        Opciones.Movimientos = 600'000;
        QVERIFY(EscribeExtracto(Grande, Opciones));
        RespondeAbrir(Grande);
        QTest::mouseClick(F->btnAbrirFichero, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(F->pbCarga->isVisible() || CargaAcabada(F.get()), 120000);
        QVERIFY2(F->pbCarga->isVisible(), "la carga acabó antes de medio segundo");
        QCOMPARE(F->pbCarga->accessibleName(), QStringLiteral("Progreso de la lectura"));
        QVERIFY(F->pbCarga->accessibleDescription().contains(QStringLiteral("movimientos leídos")));
        // Avanza con los bytes leídos del fichero, sin llegar al final antes de tiempo.
        QCOMPARE(F->pbCarga->maximum(), 1000);
        QVERIFY(F->pbCarga->value() >= 0 && F->pbCarga->value() <= 1000);
        QVERIFY(F->pbCarga->accessibleDescription().contains(QStringLiteral(" %: ")));
        QTRY_VERIFY_WITH_TIMEOUT(CargaAcabada(F.get()), 600000);
        QVERIFY(!F->pbCarga->isVisible());
        // La carga siguiente vuelve a esperar medio segundo antes de mostrarla.
        RespondeAbrir(Fixture("basico.n43"));
        QTest::mouseClick(F->btnAbrirFichero, Qt::LeftButton);
        QTRY_VERIFY(CargaAcabada(F.get()) && F->lvEuros->model()->rowCount() < 100);
        const auto* Reloj = F->findChild<QTimer*>(QStringLiteral("FRelojCarga"));
        QVERIFY(Reloj);
        QCOMPARE(Reloj->interval(), 500);
    }
};

int main(int argc, char** argv) {
    TAplicacion Aplicacion(argc, argv);
    Aplicacion.IniciaAplicacion();
    TPruebaComodidades Prueba;
    return QTest::qExec(&Prueba, argc, argv);
}

#include "tst_comodidades.moc"
