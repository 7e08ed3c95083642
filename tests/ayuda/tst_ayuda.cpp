/*
 * Opens the compiled help through HtmlHelpW and checks the window that comes back: topic, links,
 * history, contents list, reuse and error notices. VentanaDe turns the returned widget into a
 * TVentanaAyuda, and the tests then read and drive it through its browser, its list and its
 * buttons. One test does without the window and walks the file with TArchivoAyuda to check that
 * the links lead somewhere. The window outlives the call that opened it, so cleanup closes it
 * after each test and each data row; otherwise its history and the window counts would carry over
 * to the next one.
 */
#include "Acerca.h"
#include "ArchivoAyuda.h"
#include "NavegadorAyuda.h"
#include "VentanaAyuda.h"
#include "cierra_acerca.h"
#include "hh.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>

namespace {

// LUMBRE_CHM has to reach the compiler as a quoted string, since QStringLiteral takes only a
// literal.
const QString Chm = QStringLiteral(LUMBRE_CHM);

// qobject_cast gives null both for a null widget and for one of another class, so what HtmlHelpW
// returns can come in unchecked and a single test against null covers both cases.
TVentanaAyuda* VentanaDe(QWidget* w) {
    return qobject_cast<TVentanaAyuda*>(w);
}

QString TextoVisible(TVentanaAyuda* v) {
    return v->Navegador()->toPlainText();
}

QString Tema(TVentanaAyuda* v) {
    return v->Navegador()->documentTitle();
}

// Pulsa con el ratón el texto de un enlace del tema que se ve
void PulsaEnlace(TNavegadorAyuda* nav, const QString& texto) {
    // The search starts at the top of the page and takes the first match, so the text must not
    // appear before the link. A failed QVERIFY2 leaves only this function; the calling test goes
    // on with its next line.
    const QTextCursor cursor = nav->document()->find(texto);
    QVERIFY2(!cursor.isNull(), qPrintable(texto));
    QTextCursor medio(nav->document());
    // Aims at the middle of the text, away from its edges: a 17-letter link from position 10 to 27
    // gives (10 + 27) / 2 = 18.
    medio.setPosition((cursor.selectionStart() + cursor.selectionEnd()) / 2);
    nav->setTextCursor(medio);
    // Scroll first and measure afterwards: cursorRect answers in viewport coordinates, which
    // change with the scroll, and a link further down the page would otherwise be clicked outside
    // the viewport.
    nav->ensureCursorVisible();
    const QPoint punto = nav->cursorRect(medio).center();
    QTest::mouseClick(nav->viewport(), Qt::LeftButton, {}, punto);
}

int VentanasDeAyuda() {
    int n = 0;
    // topLevelWidgets lists hidden windows too, so a closed help window keeps counting until it is
    // destroyed.
    for (QWidget* w : QApplication::topLevelWidgets())
        n += VentanaDe(w) != nullptr;
    return n;
}

} // namespace

class TPruebaAyuda : public QObject {
    Q_OBJECT
    QTemporaryDir FCarpeta;
    QString FChmEnCarpetaRara; // en una carpeta cuyo nombre lleva "::"

private slots:
    void initTestCase() {
        QVERIFY2(QFile::exists(Chm), qPrintable(Chm));
        // The folder name holds the same "::" that separates file and topic in a call. The file
        // system must accept colons in names, or the whole run stops here.
        QVERIFY(QDir(FCarpeta.path()).mkdir(QStringLiteral("a::b")));
        FChmEnCarpetaRara = FCarpeta.filePath(QStringLiteral("a::b/LUM43.chm"));
        QVERIFY(QFile::copy(Chm, FChmEnCarpetaRara));
    }
    void cleanup() {
        // The count follows with no wait, so HH_CLOSE_ALL has to destroy the window before it
        // returns, not leave that for the event loop.
        HtmlHelpW(nullptr, QString(), HH_CLOSE_ALL, 0);
        QCOMPARE(VentanasDeAyuda(), 0);
    }

    // Qt Test calls initTestCase before this function, so FChmEnCarpetaRara already has its value
    // when the rows are built.
    void muestraTema_data() {
        QTest::addColumn<QString>("fichero");
        QTest::addColumn<uint>("orden");
        QTest::addColumn<quintptr>("dato");
        QTest::addColumn<QString>("tema");
        QTest::newRow("contexto 1: primer tema")
            << Chm << HH_HELP_CONTEXT << quintptr(1) << "Lumbre 43";
        QTest::newRow("contexto sin asignar: tema inicial")
            << Chm << HH_HELP_CONTEXT << quintptr(999) << "Temas de la ayuda";
        QTest::newRow("tema por su nombre") << Chm + "::/ordenar.htm" << HH_DISPLAY_TOPIC
                                            << quintptr(0) << "Ordenar los movimientos";
        QTest::newRow("tema que no existe: tema inicial")
            << Chm + "::/no-existe.htm" << HH_DISPLAY_TOPIC << quintptr(0) << "Temas de la ayuda";
        // The path reads a::b/LUM43.chm::/ordenar.htm, with the mark twice. Cutting at the first
        // one would leave a file name ending in "a", so the topic has to be taken from the second.
        QTest::newRow("carpeta con \"::\", tema por su nombre")
            << FChmEnCarpetaRara + "::/ordenar.htm" << HH_DISPLAY_TOPIC << quintptr(0)
            << "Ordenar los movimientos";
        // Here the only "::" belongs to the folder and must not be taken for the start of a topic.
        QTest::newRow("carpeta con \"::\", sin tema")
            << FChmEnCarpetaRara << HH_DISPLAY_TOPIC << quintptr(0) << "Temas de la ayuda";
    }
    void muestraTema() {
        QFETCH(QString, fichero);
        QFETCH(uint, orden);
        QFETCH(quintptr, dato);
        QFETCH(QString, tema);
        TVentanaAyuda* v = VentanaDe(HtmlHelpW(nullptr, fichero, orden, dato));
        QVERIFY(v != nullptr);
        QVERIFY(v->isVisible());
        QVERIFY(!v->isModal());
        QCOMPARE(v->windowTitle(), QStringLiteral("Ayuda de Lumbre 43"));
        QCOMPARE(Tema(v), tema);
    }

    void imagenesYEstiloDelFichero() {
        TVentanaAyuda* v = VentanaDe(HtmlHelpW(nullptr, Chm, HH_HELP_CONTEXT, 1));
        QVERIFY(v != nullptr);
        TNavegadorAyuda* nav = v->Navegador();
        // Asks the browser for the image as the page would, by its relative name, and decodes the
        // bytes: a size of 70 x 60 proves that the whole path from file to image works, while
        // missing data would give an empty size.
        const QImage emblema = QImage::fromData(
            nav->loadResource(QTextDocument::ImageResource, QUrl("emblema.png")).toByteArray());
        QCOMPARE(emblema.size(), QSize(70, 60));
        // El color del título viene de estilo.css
        const QTextBlock titulo = nav->document()->find(QStringLiteral("Lumbre 43")).block();
        QCOMPARE(titulo.charFormat().foreground().color(), QColor(0x20, 0x30, 0x7b));
        // Nada de fuera del fichero de ayuda
        QVERIFY(nav->loadResource(QTextDocument::HtmlResource, QUrl::fromLocalFile(Chm)).isNull());
    }

    void sigueEnlaces() {
        TVentanaAyuda* v = VentanaDe(HtmlHelpW(nullptr, Chm, HH_HELP_CONTEXT, 1));
        QVERIFY(v != nullptr);
        // The click needs a window already laid out on screen, because its position is computed
        // from the text as drawn.
        QVERIFY(QTest::qWaitForWindowExposed(v));
        PulsaEnlace(v->Navegador(), QStringLiteral("Abrir un extracto"));
        QTRY_COMPARE(Tema(v), QStringLiteral("Abrir un extracto"));
        QVERIFY(TextoVisible(v).contains(QStringLiteral("Escoger fichero de Movimientos")));
        // Y de vuelta por el pie de página
        PulsaEnlace(v->Navegador(), QStringLiteral("Temas de la ayuda"));
        QTRY_COMPARE(Tema(v), QStringLiteral("Temas de la ayuda"));
    }

    // Centrada sobre quien la pide, con Atrás y Adelante por los temas, y Escape la cierra.
    void centradaAtrasAdelanteYEscape() {
        QWidget Duena;
        // QRect::center rounds down: x runs from 150 to 1149 and gives 649, y runs from 120 to 879
        // and gives 499. With the owner left there, the help window has to be centred within 4
        // pixels of (649, 499), adding both axes.
        Duena.setGeometry(150, 120, 1000, 760);
        Duena.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Duena));
        TVentanaAyuda* v = VentanaDe(HtmlHelpW(&Duena, Chm, HH_HELP_CONTEXT, 1));
        QVERIFY(v != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(v));
        // A un píxel o dos: el centro de un rectángulo par se redondea.
        QTRY_VERIFY((v->geometry().center() - Duena.geometry().center()).manhattanLength() <= 4);
        const QString Inicial = Tema(v);
        // The first topic has nothing before it. This holds because cleanup destroyed the previous
        // window along with its history.
        QVERIFY(!v->Atras()->isEnabled());
        PulsaEnlace(v->Navegador(), QStringLiteral("Abrir un extracto"));
        QTRY_COMPARE(Tema(v), QStringLiteral("Abrir un extracto"));
        QVERIFY(v->Atras()->isEnabled());
        v->Atras()->click();
        QTRY_COMPARE(Tema(v), Inicial);
        QVERIFY(v->Adelante()->isEnabled());
        v->Adelante()->click();
        QTRY_COMPARE(Tema(v), QStringLiteral("Abrir un extracto"));
        // The window may delete itself when closed. QPointer then turns null, so the check below
        // never touches a destroyed object and accepts either outcome, deleted or just hidden.
        QPointer<TVentanaAyuda> Vigilada(v);
        v->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(v));
        QTest::keyClick(v, Qt::Key_Escape);
        QTRY_VERIFY(Vigilada.isNull() || !Vigilada->isVisible());
    }

    // Atrás y Adelante también con el teclado: la letra de su rótulo o las flechas.
    void atrasYAdelanteConTeclado_data() {
        // The keys travel as int and are turned back into Qt::Key at the point of use.
        QTest::addColumn<int>("atras");
        QTest::addColumn<int>("adelante");
        QTest::newRow("letras del rótulo") << int(Qt::Key_A) << int(Qt::Key_D);
        QTest::newRow("flechas") << int(Qt::Key_Left) << int(Qt::Key_Right);
    }

    void atrasYAdelanteConTeclado() {
        QFETCH(int, atras);
        QFETCH(int, adelante);
        TVentanaAyuda* v = VentanaDe(HtmlHelpW(nullptr, Chm, HH_HELP_CONTEXT, 1));
        QVERIFY(v != nullptr);
        // Shortcuts with Alt reach only the active window, so the test waits for activation before
        // it sends any key.
        v->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(v));
        const QString Inicial = Tema(v);
        PulsaEnlace(v->Navegador(), QStringLiteral("Abrir un extracto"));
        QTRY_COMPARE(Tema(v), QStringLiteral("Abrir un extracto"));
        QTest::keyClick(v, Qt::Key(atras), Qt::AltModifier);
        QTRY_COMPARE(Tema(v), Inicial);
        QTest::keyClick(v, Qt::Key(adelante), Qt::AltModifier);
        QTRY_COMPARE(Tema(v), QStringLiteral("Abrir un extracto"));
    }

    void listaDeContenido() {
        TVentanaAyuda* v = VentanaDe(HtmlHelpW(nullptr, Chm, HH_HELP_CONTEXT, 1));
        QVERIFY(v != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(v));
        QTreeWidget* lista = v->Contenido();
        QVERIFY(lista->isVisible());
        QCOMPARE(QAccessible::queryAccessibleInterface(lista)->text(QAccessible::Name),
                 QStringLiteral("Contenido de la ayuda"));
        QCOMPARE(lista->topLevelItem(0)->text(0), QStringLiteral("Lumbre 43"));
        // Opening a topic also has to select its entry: context 1 shows "Lumbre 43", which is the
        // first one in the list.
        QCOMPARE(lista->currentItem(), lista->topLevelItem(0));
        // Without MatchRecursive, findItems looks only at the top level, so a size of 1 also
        // proves that the entry does not hang from another.
        const auto norma = lista->findItems(QStringLiteral("La norma AEB43"), Qt::MatchExactly);
        QCOMPARE(norma.size(), 1);
        QCOMPARE(norma[0]->child(0)->text(0), QStringLiteral("Conceptos comunes"));

        const auto abrir = lista->findItems(QStringLiteral("Abrir un extracto"), Qt::MatchExactly);
        QCOMPARE(abrir.size(), 1);
        // visualItemRect gives viewport coordinates, which is why the click goes to the viewport
        // and not to the list itself.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                          lista->visualItemRect(abrir[0]).center());
        QTRY_COMPARE(Tema(v), QStringLiteral("Abrir un extracto"));
    }

    // Cada tema del contenido está en el fichero y en «Temas de la ayuda», y cada enlace e
    // imagen de cada tema lleva a algo que está (con su ancla, si la nombra).
    void temasYEnlaces() {
        TArchivoAyuda archivo;
        QVERIFY(archivo.Abre(Chm));
        QStringList temas;
        for (const TEntradaContenido& entrada : archivo.Contenido()) {
            const QString tema = archivo.BuscaObjeto(entrada.Local);
            QVERIFY2(!tema.isEmpty(), qPrintable(entrada.Local));
            // Several entries may point to different anchors of one page, and BuscaObjeto then
            // gives the same object for them. Each page is checked once.
            if (!temas.contains(tema))
                temas << tema;
        }
        // With an empty contents list the loop below would check nothing and the test would pass.
        QVERIFY(temas.size() > 1);
        const QString indice = QString::fromUtf8(archivo.LeeObjeto(QStringLiteral("/temas.htm")));
        // Finds only lower-case attributes with double quotes; a link written in another way would
        // go unchecked.
        static const QRegularExpression destinos(
            QStringLiteral("\\b(?:href|src)\\s*=\\s*\"([^\"]*)\""));
        for (const QString& tema : temas) {
            // Object names begin with a slash and the links in the index do not: "/ordenar.htm" is
            // looked for as href="ordenar.htm". The index is not required to link to itself.
            if (tema != QLatin1String("/temas.htm"))
                QVERIFY2(indice.contains(QStringLiteral("href=\"%1\"").arg(tema.mid(1))),
                         qPrintable(tema + QStringLiteral(" no está en temas.htm")));
            const QString html = QString::fromUtf8(archivo.LeeObjeto(tema));
            for (const QRegularExpressionMatch& m : destinos.globalMatch(html)) {
                const QString destino = m.captured(1);
                const QString donde = tema + QStringLiteral(" → ") + destino;
                const qsizetype almohadilla = destino.indexOf(QLatin1Char('#'));
                // With "aeb43.htm#conceptos" the mark is at 9, which leaves "aeb43.htm" as file
                // and "conceptos" as anchor. With no mark the position is -1, and left(-1) returns
                // the whole text.
                const QString fichero = destino.left(almohadilla);
                // A link such as "#conceptos" has no file part and points inside its own page. Any
                // other target is looked up in the help file, so a web address would be looked up
                // there as well.
                const QString objeto = fichero.isEmpty() ? tema : archivo.BuscaObjeto(fichero);
                QVERIFY2(!objeto.isEmpty(), qPrintable(donde));
                if (almohadilla >= 0) {
                    const QString ancla =
                        QStringLiteral("name=\"%1\"").arg(destino.mid(almohadilla + 1));
                    QVERIFY2(QString::fromUtf8(archivo.LeeObjeto(objeto)).contains(ancla),
                             qPrintable(donde));
                }
            }
        }
    }

    // Una sola ventana: la segunda llamada la reutiliza y la lleva al tema nuevo
    void reutilizaLaVentana() {
        QWidget* primera = HtmlHelpW(nullptr, Chm, HH_HELP_CONTEXT, 999);
        QWidget* segunda = HtmlHelpW(nullptr, Chm, HH_HELP_CONTEXT, 1);
        QCOMPARE(segunda, primera);
        QCOMPARE(VentanasDeAyuda(), 1);
        QCOMPARE(Tema(VentanaDe(segunda)), QStringLiteral("Lumbre 43"));
        // Cerrada por el usuario, la siguiente llamada abre otra
        segunda->close();
        // close() may leave the destruction to the event loop, hence the wait. From here on
        // primera and segunda point to a destroyed window and must not be used.
        QTRY_COMPARE(VentanasDeAyuda(), 0);
        TVentanaAyuda* nueva = VentanaDe(HtmlHelpW(nullptr, Chm, HH_HELP_CONTEXT, 1));
        QVERIFY(nueva != nullptr);
        QCOMPARE(Tema(nueva), QStringLiteral("Lumbre 43"));
    }

    void avisaDeFicheroIlegible_data() {
        QTest::addColumn<QByteArray>("contenido"); // vacío: el fichero no existe
        QTest::addColumn<QString>("aviso");
        QTest::newRow("no existe")
            << QByteArray() << "No se encuentra el fichero de ayuda «LUM43.chm»";
        QTest::newRow("no es un chm") << QByteArray("esto no es una ayuda compilada")
                                      << "No se puede leer el fichero de ayuda «LUM43.chm»";
        // The size is given because the text holds null bytes, which would otherwise end it. The
        // file begins with the signature of a CHM and stops after 8 bytes, so checking the
        // signature alone is not enough to reject it.
        QTest::newRow("chm cortado")
            << QByteArray("ITSF\3\0\0\0", 8) << "No se puede leer el fichero de ayuda «LUM43.chm»";
    }
    void avisaDeFicheroIlegible() {
        QFETCH(QByteArray, contenido);
        QFETCH(QString, aviso);
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("LUM43.chm"));
        if (!contenido.isEmpty()) {
            // The file object lives only in this block: its destructor flushes and closes the file
            // before the help window tries to read it.
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contenido);
        }
        TVentanaAyuda* v = VentanaDe(HtmlHelpW(nullptr, ruta, HH_HELP_CONTEXT, 1));
        QVERIFY(v != nullptr);
        QVERIFY(v->isVisible());
        QVERIFY2(TextoVisible(v).contains(aviso), qPrintable(TextoVisible(v)));
        // isVisibleTo asks whether the list itself was hidden, whatever the state of its window.
        QVERIFY(!v->Contenido()->isVisibleTo(v));

        // La misma ventana vuelve a mostrar la ayuda buena
        QCOMPARE(VentanaDe(HtmlHelpW(nullptr, Chm, HH_HELP_CONTEXT, 1)), v);
        QCOMPARE(Tema(v), QStringLiteral("Lumbre 43"));
        QVERIFY(!TextoVisible(v).contains(aviso));
        // Y el aviso sale otra vez aunque el tema pedido sea el mismo
        HtmlHelpW(nullptr, ruta, HH_HELP_CONTEXT, 1);
        QVERIFY(TextoVisible(v).contains(aviso));
        HtmlHelpW(nullptr, Chm, HH_HELP_CONTEXT, 1);
        QCOMPARE(Tema(v), QStringLiteral("Lumbre 43"));
        QVERIFY(!TextoVisible(v).contains(aviso));
    }

    // Como el botón "&Acerca de...": primero el diálogo y, al cerrarlo, la ayuda
    void acercaYLuegoAyuda_data() {
        QTest::addColumn<bool>("conEsc");
        QTest::addColumn<bool>("hayAyuda");
        QTest::newRow("Esc") << true << true;
        QTest::newRow("Aceptar") << false << true;
        QTest::newRow("Esc, sin fichero de ayuda") << true << false;
    }
    void acercaYLuegoAyuda() {
        QFETCH(bool, conEsc);
        QFETCH(bool, hayAyuda);
        QTemporaryDir dir;
        // The temporary folder is empty, so its LUM43.chm is a path to a file that does not exist.
        const QString fichero = hayAyuda ? Chm : dir.filePath(QStringLiteral("LUM43.chm"));
        auto cierra = [conEsc](TAcercaF* d) {
            if (conEsc)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                d->btnAceptar->click();
        };
        // The second round repeats the sequence with the help from the first one still open, to
        // check that the dialog also works then.
        for (int vez = 0; vez < 2; ++vez) {
            // La ayuda se abre después de cerrar el diálogo, no antes
            int ventanasConElDialogo = -1;
            // Set up before Launch, because the count is read as soon as Launch returns and the
            // dialog has to be closed by then. If the function never ran, the count would stay at
            // -1 and match neither 0 nor 1.
            CierraAcercaCon([&](TAcercaF* d) {
                ventanasConElDialogo = VentanasDeAyuda();
                cierra(d);
            });
            // Launch has to return true whether the dialog was closed with Esc or with the button.
            QVERIFY(TAcercaF::Launch());
            // In the first round no help window may exist while the dialog is open; in the second,
            // exactly the one left from the first.
            QCOMPARE(ventanasConElDialogo, vez == 0 ? 0 : 1);
            TVentanaAyuda* v = VentanaDe(HtmlHelpW(nullptr, fichero, HH_HELP_CONTEXT, 1));
            QVERIFY(v != nullptr);
            QVERIFY(v->isVisible());
            if (hayAyuda)
                QCOMPARE(Tema(v), QStringLiteral("Lumbre 43"));
            else
                QVERIFY(TextoVisible(v).contains(QStringLiteral("No se encuentra")));
        }
    }
};

QTEST_MAIN(TPruebaAyuda)
#include "tst_ayuda.moc"
