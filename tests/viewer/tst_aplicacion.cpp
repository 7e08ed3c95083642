/*
 * Checks the application object: exceptions thrown in event handlers end up in a critical message
 * box, style sheets load or fail with a message, and startup sets the name, icon and language of
 * Qt's own buttons. main builds a single TAplicacion under a Spanish environment and QtTest runs
 * the slots in declaration order, feeding them the rows of their _data partner. The tests share
 * that object through qApp, so a sheet or translation set by one is still there for the next,
 * which is why several begin by clearing it. Answers to modal dialogs are armed beforehand,
 * because the dialog blocks the test.
 */
#include "Aplicacion.h"
#include "Datos.h"
#include "Errores.h"
#include "Modales.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QStyle>
#include <QtTest>
#include <stdexcept>

// Lanza desde el manejador del botón el error que diga la tabla.
enum class TLanza { ErrorLumbre, ErrorEstandar, Otro };

class TPruebaAplicacion : public QObject {
    Q_OBJECT

private slots:
    void errorEstandar_data() {
        QTest::addColumn<int>("lanza");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("error de conversión")
            << int(TLanza::ErrorLumbre) << QStringLiteral("'12A' no es un valor numérico válido");
        QTest::newRow("excepción estándar")
            << int(TLanza::ErrorEstandar) << QStringLiteral("algo falló en la ñ");
        QTest::newRow("excepción sin mensaje")
            << int(TLanza::Otro) << QStringLiteral("Error desconocido.");
    }
    // The click is delivered through the application's event dispatch, so the exception unwinds
    // from the lambda into it. The row passes only if it is caught there, shown as a box with the
    // expected text, and the program goes on.
    void errorEstandar() {
        QFETCH(int, lanza);
        QFETCH(QString, mensaje);
        QPushButton Boton(QStringLiteral("Falla"));
        int Pulsaciones = 0;
        connect(&Boton, &QPushButton::clicked, [&] {
            // Only the first click throws. The second returns here, with no box to answer, and
            // serves just to prove that clicks still arrive.
            if (++Pulsaciones > 1)
                return;
            switch (TLanza(lanza)) {
            case TLanza::ErrorLumbre:
                throw EConversion(mensaje);
            case TLanza::ErrorEstandar:
                // what() carries bytes, not a QString, so the text goes out in the local encoding;
                // the ñ of this row would come back garbled if it were read with another one.
                throw std::runtime_error(mensaje.toLocal8Bit().toStdString());
            case TLanza::Otro:
                // An int has no message to show, hence the generic text expected in this row.
                throw 43;
            }
        });
        Boton.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Boton));
        TMensajeVisto Caja;
        // Has to come before the click: the box opens inside mouseClick, which does not return
        // until the box is closed, and the timer armed here closes it from the box's own event
        // loop.
        RespondeMensaje(Caja, QMessageBox::Ok);
        QTest::mouseClick(&Boton, Qt::LeftButton);
        QVERIFY(Caja.Visto);
        QCOMPARE(Caja.Texto, mensaje);
        QCOMPARE(Caja.Icono, QMessageBox::Critical);
        QCOMPARE(Caja.Titulo, QApplication::applicationName());
        // El programa sigue: el botón responde otra vez.
        QTest::mouseClick(&Boton, Qt::LeftButton);
        // The counter goes up before the throw, so the failed click counts as 1 and the quiet one
        // as 2.
        QCOMPARE(Pulsaciones, 2);
    }

    void estilo() {
        // The downcast holds because main creates a TAplicacion as the only application object.
        auto* Aplicacion = static_cast<TAplicacion*>(qApp);
        QVERIFY(Aplicacion->AplicaEstilo(QStringLiteral("Aqua Light Slate")));
        QVERIFY(Aplicacion->styleSheet().contains(QStringLiteral("QPushButton")));
        // Debajo de la hoja de estilo queda Fusion.
        Aplicacion->setStyleSheet(QString());
        QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    }

    void estiloQueNoExiste() {
        auto* Aplicacion = static_cast<TAplicacion*>(qApp);
        // Starts without a sheet so that the last check means something: an empty sheet at the end
        // shows that the failed call applied nothing.
        Aplicacion->setStyleSheet(QString());
        TMensajeVisto Caja;
        RespondeMensaje(Caja, QMessageBox::Ok);
        QVERIFY(!Aplicacion->AplicaEstilo(QStringLiteral("Madera Oscura")));
        QVERIFY(Caja.Visto);
        QCOMPARE(Caja.Icono, QMessageBox::Critical);
        QVERIFY2(Caja.Texto.contains(QStringLiteral("\"Madera Oscura\"")), qPrintable(Caja.Texto));
        QVERIFY(Aplicacion->styleSheet().isEmpty());
    }

    void inicio() {
        auto* Aplicacion = static_cast<TAplicacion*>(qApp);
        Aplicacion->IniciaAplicacion();
        QCOMPARE(QApplication::applicationName(),
                 QStringLiteral("Lumbre 43 ( Visor de norma AEB43 )"));
        QVERIFY(!Aplicacion->styleSheet().isEmpty());
        QVERIFY(!QApplication::windowIcon().isNull());
    }

    // Los botones de Qt en el idioma del usuario (el de la prueba, español), tal como se
    // ven en un cuadro de mensaje abierto tras el inicio.
    void textosDeQtEnEspanol_data() {
        QTest::addColumn<int>("icono");
        QTest::addColumn<int>("botones");
        QTest::addColumn<int>("boton");
        QTest::addColumn<QString>("texto");
        const int SiNo = QMessageBox::Yes | QMessageBox::No;
        const int AceptarCancelar = QMessageBox::Ok | QMessageBox::Cancel;
        QTest::newRow("pregunta: sí")
            << int(QMessageBox::Question) << SiNo << int(QMessageBox::Yes) << QStringLiteral("Sí");
        QTest::newRow("pregunta: no")
            << int(QMessageBox::Question) << SiNo << int(QMessageBox::No) << QStringLiteral("No");
        QTest::newRow("aviso: aceptar") << int(QMessageBox::Information) << int(QMessageBox::Ok)
                                        << int(QMessageBox::Ok) << QStringLiteral("Aceptar");
        QTest::newRow("error: aceptar") << int(QMessageBox::Critical) << int(QMessageBox::Ok)
                                        << int(QMessageBox::Ok) << QStringLiteral("Aceptar");
        QTest::newRow("aceptar o cancelar: cancelar")
            << int(QMessageBox::Warning) << AceptarCancelar << int(QMessageBox::Cancel)
            << QStringLiteral("Cancelar");
    }
    void textosDeQtEnEspanol() {
        QFETCH(int, icono);
        QFETCH(int, botones);
        QFETCH(int, boton);
        QFETCH(QString, texto);
        // Precondition of the rows: the expected texts are Spanish, so the system locale must be
        // the one main put in the environment.
        QCOMPARE(QLocale::system().language(), QLocale::Spanish);
        auto* Aplicacion = static_cast<TAplicacion*>(qApp);
        // Sin traducción de antes: la pone el inicio.
        QVERIFY(!Aplicacion->TraduceQt(QLocale::c()));
        Aplicacion->IniciaAplicacion();
        QStringList Textos;
        // Runs while exec() below is blocked. It notes the text of all the buttons before clicking
        // one, dropping the mnemonic mark, so that "&Yes" would be compared as "Yes".
        RespondeModal<QMessageBox>([&Textos, boton](QMessageBox* Caja) {
            for (QAbstractButton* Boton : Caja->buttons())
                Textos << Boton->text().remove(QLatin1Char('&'));
            Caja->button(QMessageBox::StandardButton(boton))->click();
        });
        QMessageBox Caja(QMessageBox::Icon(icono), QStringLiteral("Lumbre 43"),
                         QStringLiteral("¿Abrir otro extracto?"),
                         QMessageBox::StandardButtons(botones));
        // exec() returns the standard button that was clicked, which confirms that the box was
        // closed by the responder with the button of the row.
        QCOMPARE(Caja.exec(), boton);
        // Looks for the text among all those seen: the "pregunta: no" row, for example, has both
        // "Sí" and "No" in the list. On failure the whole list is printed.
        QVERIFY2(Textos.contains(texto), qPrintable(Textos.join(QStringLiteral(", "))));
    }

    // Los diálogos de abrir e imprimir del programa, hechos tras el inicio como al arrancar.
    void dialogosDelProgramaEnEspanol_data() {
        QTest::addColumn<bool>("imprimir");
        QTest::addColumn<QStringList>("textos");
        QTest::newRow("abrir") << false << QStringList{"Abrir", "Cancelar"};
        QTest::newRow("imprimir") << true << QStringList{"Imprimir", "Cancelar", "Opciones >>"};
    }
    void dialogosDelProgramaEnEspanol() {
        QFETCH(bool, imprimir);
        QFETCH(QStringList, textos);
        auto* Aplicacion = static_cast<TAplicacion*>(qApp);
        QVERIFY(!Aplicacion->TraduceQt(QLocale::c()));
        Aplicacion->IniciaAplicacion();
        TdmDatos Datos;
        // Both branches are cast to QDialog because the conditional operator needs a common type.
        // The dialog is inspected without being shown, so no responder is needed.
        QDialog* Dialogo = imprimir ? static_cast<QDialog*>(Datos.dlgImprimir)
                                    : static_cast<QDialog*>(Datos.dlgAbrir);
        QStringList Vistos;
        for (const QDialogButtonBox* Botonera : Dialogo->findChildren<QDialogButtonBox*>()) {
            for (const QAbstractButton* Boton : Botonera->buttons())
                Vistos << Boton->text().remove(QLatin1Char('&'));
        }
        // The order of the buttons depends on the platform and style, so both lists are sorted and
        // only their contents count. A missing, extra or repeated button still fails.
        Vistos.sort();
        textos.sort();
        QVERIFY2(Vistos == textos, qPrintable(Vistos.join(QStringLiteral(", "))));
    }

    // El idioma manda: otro idioma cambia los textos, y uno que Qt no tiene los deja en
    // inglés, sin restos del anterior.
    void textosDeQtSegunIdioma_data() {
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<QString>("si");
        QTest::addColumn<QString>("cancelar");
        auto Fila = [](const char* Nombre, const char* Idioma, const char* Si,
                       const char* Cancelar) {
            QTest::newRow(Nombre) << QString::fromUtf8(Idioma) << QString::fromUtf8(Si)
                                  << QString::fromUtf8(Cancelar);
        };
        Fila("español", "es_ES", "Sí", "Cancelar");
        Fila("español de México", "es_MX", "Sí", "Cancelar");
        Fila("francés", "fr_FR", "Oui", "Annuler");
        Fila("inglés", "en_US", "Yes", "Cancel");
        Fila("islandés, sin traducción", "is_IS", "Yes", "Cancel");
    }
    void textosDeQtSegunIdioma() {
        QFETCH(QString, idioma);
        QFETCH(QString, si);
        QFETCH(QString, cancelar);
        auto* Aplicacion = static_cast<TAplicacion*>(qApp);
        // Loads Spanish first so that leftovers show up: in the "is_IS" row, a Spanish translation
        // still installed would give "Sí" where "Yes" is expected.
        QVERIFY(Aplicacion->TraduceQt(QLocale(QLocale::Spanish, QLocale::Spain)));
        // The result is not checked, since the table includes a language without translation; the
        // button texts decide.
        Aplicacion->TraduceQt(QLocale(idioma));
        // Created after the change of language, so its buttons take their texts from the
        // translation now in force.
        QDialogButtonBox Caja(QDialogButtonBox::Yes | QDialogButtonBox::Cancel);
        QCOMPARE(Caja.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')), si);
        QCOMPARE(Caja.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), cancelar);
        // Translations belong to the application and not to this test, so the language of the row
        // would otherwise stay for whatever runs next.
        Aplicacion->TraduceQt();
    }
};

int main(int argc, char** argv) {
    // Usuario de habla española, también fuera de ctest; LANGUAGE mandaría sobre LANG.
    qputenv("LC_ALL", "es_ES.UTF-8");
    qputenv("LANG", "es_ES.UTF-8");
    qunsetenv("LANGUAGE");
    // Must come after the environment changes: Qt adopts the process locale when the application
    // object is built.
    TAplicacion Aplicacion(argc, argv);
    TPruebaAplicacion Prueba;
    // The exit code is the number of failed tests, so 0 means that all passed.
    return QTest::qExec(&Prueba, argc, argv);
}

#include "tst_aplicacion.moc"
