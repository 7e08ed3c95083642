// Casos de la exportación con extractos hechos aquí mismo, registro a registro: saldos que
// no se saben, textos largos o fuera del plano básico en OFX, nombres de hoja reservados y
// un fichero que cambia entre sus dos lecturas.

#include "Ejecuciones.h"
#include "ExportaOfx.h"
#include "ExportaXlsx.h"
#include "Exportacion.h"
#include "GeneradorExtractos.h"
#include "RecorridoExportacion.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

QString R33(const QString& Cuenta, int ApuntesDebe, qint64 Debe, int ApuntesHaber, qint64 Haber,
            qint64 Saldo) {
    const auto Cifras = [](qint64 Valor, int Ancho) {
        return QString::number(Valor).rightJustified(Ancho, u'0');
    };
    return "3321000418" + Cuenta + Cifras(ApuntesDebe, 5) + Cifras(Debe, 14) +
           Cifras(ApuntesHaber, 5) + Cifras(Haber, 14) + (Saldo < 0 ? "1" : "2") +
           Cifras(qAbs(Saldo), 14) + "978    ";
}

QString R88(int Registros) {
    return "88" + QString(18, u'9') + QString::number(Registros).rightJustified(6, u'0') +
           QString(54, u' ');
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

// El OFX de una cuenta con un solo movimiento, escrito en memoria.
QByteArray OfxDe(const TMovimiento& Movimiento, TVersionOfx Version) {
    QBuffer Salida;
    Salida.open(QIODevice::WriteOnly);
    {
        TExportaOfx Ofx(Salida, Version, QDateTime(QDate(2024, 2, 1), QTime(10, 0), Qt::UTC));
        Ofx.EmpiezaExtracto();
        Ofx.EmpiezaCuenta(TCabeceraCuenta(), nullptr);
        Ofx.EscribeMovimiento(Movimiento);
        Ofx.AcabaCuenta(nullptr);
        Ofx.AcabaExtracto(TFinExtracto(), TCodificacion::Utf8);
    }
    return Salida.data();
}

// El texto del primer elemento con esa etiqueta de un OFX 2 (XML); nulo si no lo hay.
QString ElementoOfx2(const QByteArray& Ofx, QStringView Etiqueta) {
    QXmlStreamReader Xml(Ofx);
    while (!Xml.atEnd()) {
        if (Xml.readNext() == QXmlStreamReader::StartElement && Xml.name() == Etiqueta)
            return Xml.readElementText();
    }
    return QString();
}

// Los bytes del valor del primer elemento con esa etiqueta, tal como están en el fichero.
QByteArray BytesDeElemento(const QByteArray& Ofx, const QByteArray& Etiqueta) {
    const qsizetype Desde = Ofx.indexOf("<" + Etiqueta + ">");
    if (Desde < 0)
        return QByteArray();
    const qsizetype Inicio = Desde + Etiqueta.size() + 2;
    qsizetype Fin = Inicio;
    while (Fin < Ofx.size() && Ofx[Fin] != '<' && Ofx[Fin] != '\r' && Ofx[Fin] != '\n')
        ++Fin;
    return Ofx.mid(Inicio, Fin - Inicio);
}

// Exporta Segunda con lo que la primera lectura supo de Primera, como si el fichero
// hubiera cambiado entre las dos lecturas.
TEnvioExtracto EnviaTrasCambio(const QByteArray& Primera, const QByteArray& Segunda,
                               TExportador& Exportador) {
    TLectorExtracto PrimeraLectura;
    PrimeraLectura.AbreBytes(Primera);
    const TPrimeraLectura Previa = LeePrimeraLectura(PrimeraLectura);
    TLectorExtracto Lector;
    Lector.AbreBytes(Segunda);
    if (Lector.Siguiente() != TSuceso::Cuenta)
        qFatal("la segunda lectura no empieza por una cuenta");
    return EnviaExtracto(Lector, Exportador, &Previa);
}

// Dónde espera el proceso dentro del sistema ("wait_for_partner": a que alguien abra
// la otra punta de una tubería).
QByteArray EsperaDe(qint64 Proceso) {
    QFile Espera(QString("/proc/%1/wchan").arg(Proceso));
    return Espera.open(QIODevice::ReadOnly) ? Espera.readAll().trimmed() : QByteArray();
}

// Todo lo que llega por la tubería hasta que quien escribe la cierra.
QByteArray LeeTuberia(const QString& Tuberia) {
    const int Descriptor = ::open(QFile::encodeName(Tuberia).constData(), O_RDONLY);
    QByteArray Leido;
    char Trozo[65536];
    for (ssize_t N; Descriptor >= 0 && (N = ::read(Descriptor, Trozo, sizeof Trozo)) > 0;)
        Leido.append(Trozo, N);
    if (Descriptor >= 0)
        ::close(Descriptor);
    return Leido;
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
    void NotaLarga_data() {
        QTest::addColumn<QStringList>("conceptos");
        QTest::addColumn<QString>("nota");
        QStringList Diez;
        for (int I = 1; I <= 10; ++I)
            Diez << QString("CONCEPTO %1 DE TREINTA Y OCHO LETRAS").arg(I, 2, 10, QChar('0'));
        QTest::newRow("cinco registros 23: los conceptos que caben enteros")
            << Diez << Diez.mid(0, 6).join(" | ") + " | …";
        const QStringList Justos =
            QStringList{"NOMBRE"} + Diez.mid(0, 6) + QStringList{"NUEVE LTR"};
        QTest::newRow("caben justos: enteros y sin puntos") << Justos << Justos.mid(1).join(" | ");
        QString Largo;
        while (Largo.size() < 300)
            Largo += "PALABRA ";
        QTest::newRow("ni el primero cabe: cortado, con puntos")
            << QStringList{"NOMBRE", Largo} << Largo.left(254) + "…";
        const QString Emoji = QString(253, u'A') + QString::fromUtf8("\xF0\x9F\x98\x80") + "FIN";
        QTest::newRow("el corte no parte un emoji")
            << QStringList{"NOMBRE", Emoji} << QString(253, u'A') + "…";
    }
    // OFX admite 255 caracteres en MEMO: si los conceptos no caben, van los que caben
    // enteros y "…" al final, para que se vea que falta algo.
    void NotaLarga() {
        QFETCH(QStringList, conceptos);
        QFETCH(QString, nota);
        TMovimiento M;
        M.Conceptos = conceptos;
        const QString Leida = ElementoOfx2(OfxDe(M, TVersionOfx::Xml211), u"MEMO");
        QCOMPARE(Leida, nota);
        QVERIFY(Leida.size() <= 255);
    }
    void NombreConEmoji_data() {
        QTest::addColumn<bool>("ofx1");
        QTest::addColumn<QString>("concepto");
        QTest::addColumn<QByteArray>("nombre");
        const QString Emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        const QString EnElCorte = QString(31, u'A') + Emoji + "B";
        QTest::newRow("OFX 2: el corte no parte el emoji")
            << false << EnElCorte << QByteArray(31, 'A');
        QTest::newRow("OFX 1: el corte no parte el emoji")
            << true << EnElCorte << QByteArray(31, 'A');
        QTest::newRow("OFX 2: el emoji entero")
            << false << "CAFÉ " + Emoji + " FIN" << QByteArray("CAF\xC3\x89 \xF0\x9F\x98\x80 FIN");
        QTest::newRow("OFX 1: un '?' por carácter que no cabe")
            << true << QString::fromUtf8("CAFÉ \u2615 ") + Emoji + " FIN"
            << QByteArray("CAF\xC9 ? ? FIN");
    }
    // NAME tiene 32 caracteres como mucho: el corte nunca deja medio emoji (que saldría
    // como un carácter de sustitución), y en OFX 1 un emoji es un solo "?".
    void NombreConEmoji() {
        QFETCH(bool, ofx1);
        QFETCH(QString, concepto);
        QFETCH(QByteArray, nombre);
        TMovimiento M;
        M.Conceptos = {concepto};
        const QByteArray Ofx = OfxDe(M, ofx1 ? TVersionOfx::Sgml102 : TVersionOfx::Xml211);
        QCOMPARE(BytesDeElemento(Ofx, "NAME"), nombre);
        if (!ofx1 && concepto.size() > 32)
            QCOMPARE(ElementoOfx2(Ofx, u"MEMO"), concepto);
    }
    void HojaReservada_data() {
        QTest::addColumn<QStringList>("cuentas");
        QTest::addColumn<QStringList>("hojas");
        QTest::newRow("History") << QStringList{"History"} << QStringList{"History (2)"};
        QTest::newRow("en mayúsculas, dos veces")
            << QStringList{"HISTORY", "history"} << QStringList{"HISTORY (2)", "history (3)"};
        QTest::newRow("otra cuenta") << QStringList{"0123456789"} << QStringList{"0123456789"};
    }
    // Excel se reserva el nombre de hoja "History": una cuenta con ese número se llama como
    // una hoja repetida.
    void HojaReservada() {
        QFETCH(QStringList, cuentas);
        QFETCH(QStringList, hojas);
        const QString Libro = FCarpeta.filePath("reservada.xlsx");
        {
            TExportaXlsx Xlsx(Libro);
            for (const QString& Cuenta : cuentas) {
                TCabeceraCuenta Cabecera;
                Cabecera.Cuenta = Cuenta;
                Xlsx.EmpiezaCuenta(Cabecera, nullptr);
                Xlsx.AcabaCuenta(nullptr);
            }
            Xlsx.AcabaExtracto(TFinExtracto(), TCodificacion::Utf8);
            QCOMPARE(Xlsx.Fallo(), QString());
        }
        QString Error;
        QStringList Leidas;
        for (const QJsonValue& Hoja : LeeAjeno({"xlsx", Libro}, &Error)["hojas"].toArray())
            Leidas << Hoja["nombre"].toString();
        QCOMPARE(Leidas, hojas);
    }
    void CambioEntreLecturas_data() {
        QTest::addColumn<QStringList>("segunda");
        QTest::addColumn<bool>("coincide");
        const QString Cuenta = "0123456789";
        const qint64 Inicial = 1234567;
        QTest::newRow("el mismo") << QStringList{R11(), R22('1'), R22('2', "00000000100000"),
                                                 R33(Cuenta, 1, 12550, 1, 100000, 1322017), R88(5)}
                                  << true;
        QTest::newRow("otro importe, los mismos apuntes")
            << QStringList{R11(), R22('1', "00000000012551"), R22('2', "00000000100000"),
                           R33(Cuenta, 1, 12551, 1, 100000, Inicial - 12551 + 100000), R88(5)}
            << false;
        QTest::newRow("otro saldo final")
            << QStringList{R11(), R22('1'), R22('2', "00000000100000"),
                           R33(Cuenta, 1, 12550, 1, 100000, 1322018), R88(5)}
            << false;
        QTest::newRow("otro saldo inicial")
            << QStringList{R11(Cuenta, "00000001234568"), R22('1'), R22('2', "00000000100000"),
                           R33(Cuenta, 1, 12550, 1, 100000, 1322017), R88(5)}
            << false;
        QTest::newRow("un movimiento más") << QStringList{R11(),
                                                          R22('1'),
                                                          R22('2', "00000000100000"),
                                                          R22('1'),
                                                          R33(Cuenta, 1, 12550, 1, 100000, 1322017),
                                                          R88(6)}
                                           << false;
    }
    // Un fichero que cambia entre la primera lectura (la de las cifras que XLSX pone
    // delante) y la segunda se nota aunque tenga los mismos movimientos: también cuentan
    // sus importes, sus totales y sus saldos.
    void CambioEntreLecturas() {
        QFETCH(QStringList, segunda);
        QFETCH(bool, coincide);
        const QByteArray Primera =
            Extracto({R11(), R22('1'), R22('2', "00000000100000"),
                      R33("0123456789", 1, 12550, 1, 100000, 1322017), R88(5)});
        QBuffer Salida;
        Salida.open(QIODevice::WriteOnly);
        bool Coincide = false;
        {
            TExportaOfx Ofx(Salida, TVersionOfx::Xml211);
            Coincide = EnviaTrasCambio(Primera, Extracto(segunda), Ofx).CoincideConPrevia;
        }
        QCOMPARE(Coincide, coincide);
        // Si no coincide, el OFX queda sin cerrar: ningún programa lo toma por entero.
        QVERIFY(Salida.data().contains("<BANKMSGSRSV1>"));
        QCOMPARE(Salida.data().contains("</OFX>"), coincide);
    }
    void CambioConDestinoDirecto_data() {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("ofx") << "ofx"
                             << "lo ya enviado a";
        QTest::newRow("ofx1") << "ofx1"
                              << "lo ya enviado a";
        QTest::newRow("xlsx") << "xlsx"
                              << "no se ha escrito nada";
    }
    // El fichero cambia entre la primera lectura y la segunda, mientras la exportación
    // espera a que alguien lea la tubería de destino. El OFX que ya salía queda sin cerrar
    // (ningún programa lo toma por entero) y el mensaje dice que lo enviado está
    // incompleto; el libro XLSX, que se escribe antes aparte, no se envía.
    void CambioConDestinoDirecto() {
        QFETCH(QString, formato);
        QFETCH(QString, mensaje);
        QTemporaryDir Carpeta;
        const QString Fichero = Carpeta.filePath("cambia.n43");
        QVERIFY(EscribeExtracto(Fichero, {6000, 2000, 43, false, true}));
        const QString Tuberia = Carpeta.filePath("tuberia");
        QCOMPARE(mkfifo(QFile::encodeName(Tuberia).constData(), 0600), 0);
        QProcess Exportacion;
        QProcessEnvironment Entorno = QProcessEnvironment::systemEnvironment();
        Entorno.insert("LC_ALL", "es_ES.UTF-8");
        Exportacion.setProcessEnvironment(Entorno);
        Exportacion.start(EXPORTA, {"--formato", formato, Fichero, Tuberia});
        QVERIFY(Exportacion.waitForStarted());
        const auto Acaba = qScopeGuard([&Exportacion] {
            Exportacion.kill();
            Exportacion.waitForFinished();
        });
        // Acabada la primera lectura, la segunda empieza y espera a que se lea la tubería.
        QTRY_COMPARE_WITH_TIMEOUT(EsperaDe(Exportacion.processId()), "wait_for_partner", 30000);
        QFile Extracto(Fichero);
        QVERIFY(Extracto.open(QIODevice::ReadWrite));
        const qint64 Ultimo = Extracto.readAll().lastIndexOf("\r\n22") + 2;
        QVERIFY(Ultimo > 512 * 1024);                                // lejos de lo que ya ha leído
        QVERIFY(Extracto.seek(Ultimo) && Extracto.write("99") == 2); // ya no es un movimiento
        Extracto.close();
        const QByteArray Leido = LeeTuberia(Tuberia);
        QVERIFY(Exportacion.waitForFinished(60000));
        const QString Errores = QString::fromUtf8(Exportacion.readAllStandardError());
        QCOMPARE(Exportacion.exitCode(), 3);
        QVERIFY2(Errores.contains("ha cambiado mientras se exportaba: " + mensaje),
                 qPrintable(Errores));
        if (formato == "xlsx") {
            QCOMPARE(Leido, QByteArray());
            return;
        }
        QVERIFY(Leido.contains("<BANKMSGSRSV1>"));
        QVERIFY(!Leido.contains("</OFX>"));
    }
};

QTEST_GUILESS_MAIN(TPruebaExportacionCasos)
#include "tst_exportacion_casos.moc"
