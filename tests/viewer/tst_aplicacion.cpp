#include "Aplicacion.h"
#include "Errores.h"
#include "Modales.h"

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
    void errorEstandar() {
        QFETCH(int, lanza);
        QFETCH(QString, mensaje);
        QPushButton Boton(QStringLiteral("Falla"));
        int Pulsaciones = 0;
        connect(&Boton, &QPushButton::clicked, [&] {
            if (++Pulsaciones > 1)
                return;
            switch (TLanza(lanza)) {
            case TLanza::ErrorLumbre:
                throw EConversion(mensaje);
            case TLanza::ErrorEstandar:
                throw std::runtime_error(mensaje.toLocal8Bit().toStdString());
            case TLanza::Otro:
                throw 43;
            }
        });
        Boton.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Boton));
        TMensajeVisto Caja;
        RespondeMensaje(Caja, QMessageBox::Ok);
        QTest::mouseClick(&Boton, Qt::LeftButton);
        QVERIFY(Caja.Visto);
        QCOMPARE(Caja.Texto, mensaje);
        QCOMPARE(Caja.Icono, QMessageBox::Critical);
        QCOMPARE(Caja.Titulo, QApplication::applicationName());
        // El programa sigue: el botón responde otra vez.
        QTest::mouseClick(&Boton, Qt::LeftButton);
        QCOMPARE(Pulsaciones, 2);
    }

    void estilo() {
        auto* Aplicacion = static_cast<TAplicacion*>(qApp);
        QVERIFY(Aplicacion->AplicaEstilo(QStringLiteral("Aqua Light Slate")));
        QVERIFY(Aplicacion->styleSheet().contains(QStringLiteral("QPushButton")));
        // Debajo de la hoja de estilo queda Fusion.
        Aplicacion->setStyleSheet(QString());
        QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    }

    void estiloQueNoExiste() {
        auto* Aplicacion = static_cast<TAplicacion*>(qApp);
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
};

int main(int argc, char** argv) {
    TAplicacion Aplicacion(argc, argv);
    TPruebaAplicacion Prueba;
    return QTest::qExec(&Prueba, argc, argv);
}

#include "tst_aplicacion.moc"
