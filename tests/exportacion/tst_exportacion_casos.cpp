// Casos de la exportación con extractos hechos aquí mismo, registro a registro: saldos que
// no se saben, textos largos o fuera del plano básico en OFX, nombres de hoja reservados y
// un fichero que cambia entre sus dos lecturas.

#include "Ejecuciones.h"
#include "Exportacion.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Registros de 80 caracteres, con los valores de los campos que importan en cada prueba.
QString R11(const QString& Cuenta = "0123456789", const QString& Saldo = "00000001234567") {
    return "1121000418" + Cuenta + "2401012401312" + Saldo + "9783" +
           QString("COMERCIAL MUNOZ SL").leftJustified(26) + "   ";
}

QString R22(char Clave = '1', const QString& Importe = "00000000012550") {
    return QString("22    041824010524010602123%1%2").arg(QChar(Clave), Importe) +
           "0000001234REF000000001" + QString("REFERENCIA DOS").leftJustified(16);
}

QByteArray Extracto(const QStringList& Registros) {
    return (Registros.join("\r\n") + "\r\n").toUtf8();
}

QString Guarda(const QString& Fichero, const QByteArray& Datos) {
    QFile F(Fichero);
    if (!F.open(QIODevice::WriteOnly) || F.write(Datos) != Datos.size())
        qFatal("No se pudo escribir %s", qPrintable(Fichero));
    return Fichero;
}

QByteArray Contenido(const QString& Fichero) {
    QFile F(Fichero);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

QJsonValue Nulo() {
    return QJsonValue(QJsonValue::Null);
}

} // namespace

class TPruebaExportacionCasos : public QObject {
    Q_OBJECT

    QTemporaryDir FCarpeta;

private slots:
    void SaldoDesconocido_data() {
        QTest::addColumn<QString>("formato");
        QTest::newRow("csv") << "csv";
        QTest::newRow("xlsx") << "xlsx";
    }
    // Sin el saldo inicial de la cuenta (su campo no se pudo leer) no se sabe el saldo tras
    // ningún movimiento: la columna Saldo queda vacía en vez de contar desde cero.
    void SaldoDesconocido() {
        QFETCH(QString, formato);
        TPeticionExportacion Peticion;
        Peticion.Fichero = Guarda(
            FCarpeta.filePath("sin_saldo.n43"),
            Extracto({R22('1'), R22('2', "00000000030000"), R11("0123456789", "0000000000ABCD")}));
        Peticion.Destino = FCarpeta.filePath("sin_saldo." + formato);
        Peticion.SeparadorDecimal = u'.';
        LeeNombreFormato(formato, Peticion.Formato);
        Peticion.HojaDeLecturaDetenida = true;
        const TResultadoExportacion R = ExportaExtracto(Peticion);
        QCOMPARE(R.Estado, TEstadoExportacion::Detenida);
        QVERIFY(R.Escrita);
        if (formato == "csv") {
            const QList<QByteArray> Filas = Contenido(Peticion.Destino).split('\n');
            QVERIFY(Filas.size() >= 3);
            for (int Fila : {1, 2}) {
                const QList<QByteArray> Campos = Filas[Fila].trimmed().split(',');
                QCOMPARE(Campos.size(), 13);
                QCOMPARE(Campos[6], Fila == 1 ? "-125.50" : "300.00");
                QCOMPARE(Campos[12], QByteArray());
            }
            return;
        }
        QString Error;
        const QJsonArray Filas =
            LeeAjeno({"xlsx", Peticion.Destino}, &Error)["hojas"][0]["filas"].toArray();
        QVERIFY2(Filas.size() >= 8, qPrintable(Error));
        for (int Fila : {6, 7}) {
            QVERIFY(Filas[Fila][6].isObject()); // el importe sí
            QCOMPARE(Filas[Fila][12], Nulo());
        }
    }
};

QTEST_GUILESS_MAIN(TPruebaExportacionCasos)
#include "tst_exportacion_casos.moc"
