/*
 * Draws an account's balance as a stepped line above bars with the debit and credit of each month,
 * and saves both as PNG or PDF. Choosing an account creates a follower for its model; rows that
 * arrive start a timer, and when it fires Actualiza reads them and redraws if there is something
 * new. Dibuja leaves the reduced points in FDibujados, and the line, the tooltips and the clicks
 * all work from that list. Without an account, or once its model is destroyed, FSeguidor is null
 * and the drawing and mouse code does nothing.
 */
#include "GraficoSaldo.h"

#include "CampoAccesible.h"
#include "ConfirmaReemplazo.h"
#include "Conversiones.h"
#include "DestinoExportacion.h"
#include "Divisas.h"
#include "Extracto.h"
#include "Mensaje.h"
#include "ModeloMovimientos.h"
#include "SeguidorSaldo.h"

#include <QAccessible>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBoxLayout>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGraphicsLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>

namespace {

// Distancia en píxeles hasta la que un punto se da por señalado.
constexpr int DistanciaSenal = 10;

// Counting from midnight UTC makes consecutive days exactly 86,400,000 ms apart, with no daylight
// saving jumps in the horizontal scale.
qreal MilisegundosDe(qint32 Dia) {
    return static_cast<qreal>(TSerieSaldo::FechaDeDia(Dia).startOfDay(Qt::UTC).toMSecsSinceEpoch());
}

// Los ejes solo ven números: céntimos a unidades de la divisa.
qreal Unidades(qint64 Centimos) {
    return static_cast<qreal>(Centimos) / 100.0;
}

// "Saldo" o, con otra divisa que el euro, "Saldo (Dólares EE. UU.)".
QString TituloConDivisa(const QString& Titulo, const QString& Divisa) {
    return EsEuro(Divisa) ? Titulo : QStringLiteral("%1 (%2)").arg(Titulo, NombreDivisa(Divisa));
}

// La línea del saldo en escalones: cada saldo sigue igual hasta la fecha del siguiente.
QList<QPointF> Escalones(const std::vector<TPuntoSaldo>& Puntos) {
    QList<QPointF> Linea;
    Linea.reserve(static_cast<qsizetype>(Puntos.size() * 2));
    for (size_t I = 0; I < Puntos.size(); ++I) {
        const qreal X = MilisegundosDe(Puntos[I].Dia);
        // From the second point on, the old balance is first carried to the new date and then the
        // line goes straight up or down. A balance of 100 on day 1 and 150 on day 4 gives (1,100),
        // (4,100), (4,150): 2n - 1 vertices for n points.
        if (I > 0)
            Linea.append({X, Unidades(Puntos[I - 1].Saldo)});
        Linea.append({X, Unidades(Puntos[I].Saldo)});
    }
    return Linea;
}

// Arriba uno y debajo el otro, como se ven, en una imagen PNG. Vacío si no se pudo.
QByteArray DibujaPng(QChartView* Arriba, QChartView* Abajo) {
    // The image has the size the two views have on screen. A new pixmap's contents are undefined,
    // hence the white fill.
    QPixmap Imagen(Arriba->width(), Arriba->height() + Abajo->height());
    Imagen.fill(Qt::white);
    QPainter Pintor(&Imagen);
    Arriba->render(&Pintor, QRectF(QPointF(0, 0), Arriba->size()));
    Abajo->render(&Pintor, QRectF(QPointF(0, Arriba->height()), Abajo->size()));
    Pintor.end();
    QByteArray Datos;
    QBuffer Memoria(&Datos);
    return Memoria.open(QIODevice::WriteOnly) && Imagen.save(&Memoria, "PNG") ? Datos
                                                                              : QByteArray();
}

// Los dos en una página apaisada, tres quintos el de arriba. Vacío si el PDF no quedó
// entero, que acaba en "%%EOF": el motor PDF de Qt no avisa de sus fallos.
QByteArray DibujaPdf(QChartView* Arriba, QChartView* Abajo) {
    // The order of declaration matters: the painter goes away before the writer, and the writer
    // before the buffer and the bytes it writes to, also on an early return.
    QByteArray Datos;
    QBuffer Memoria(&Datos);
    if (!Memoria.open(QIODevice::WriteOnly))
        return {};
    QPdfWriter Pdf(&Memoria);
    Pdf.setPageOrientation(QPageLayout::Landscape);
    Pdf.setTitle(QStringLiteral("Saldo"));
    QPainter Pintor;
    if (!Pintor.begin(&Pdf))
        return {};
    const QRect Pagina = Pintor.viewport();
    // The lower chart takes the rest instead of its own two fifths, so rounding loses no strip: a
    // height of 1001 splits into 600 and 401.
    const int Alto = Pagina.height() * 3 / 5;
    Arriba->render(&Pintor, QRect(Pagina.left(), Pagina.top(), Pagina.width(), Alto));
    Abajo->render(
        &Pintor, QRect(Pagina.left(), Pagina.top() + Alto, Pagina.width(), Pagina.height() - Alto));
    // Ending the painter is what writes the closing part of the PDF, so the check for its final
    // mark has to come after. trimmed removes the line break that follows the mark.
    Pintor.end();
    return Datos.trimmed().endsWith("%%EOF") ? Datos : QByteArray();
}

// Como una exportación: aparte y en su sitio de una vez, o directamente en un dispositivo.
bool EscribeEntero(const QString& Nombre, const QByteArray& Datos) {
    TDestinoExportacion Destino(Nombre);
    if (!Destino.Abre())
        return false;
    // A short write counts as a failure: what was written is discarded and Confirma is not
    // reached.
    if (Destino.Dispositivo().write(Datos) != Datos.size()) {
        Destino.Descarta();
        return false;
    }
    return Destino.Confirma();
}

// removeAllSeries leaves the axes in place, so without this each redraw would add two more.
// removeAxis hands ownership back to the caller, hence the delete; the loop walks a copy of the
// list, which removal does not disturb.
void QuitaEjes(QChart* Grafico) {
    for (QAbstractAxis* Eje : Grafico->axes()) {
        Grafico->removeAxis(Eje);
        delete Eje;
    }
}

} // namespace

TGraficoSaldo::TGraficoSaldo(QWidget* Padre) : QWidget(Padre) {
    setObjectName(QStringLiteral("grfSaldo"));
    vwSaldo = CreaVista(QStringLiteral("vwSaldo"));
    vwSaldo->setAccessibleName(QStringLiteral("Saldo a lo largo del tiempo"));
    vwMeses = CreaVista(QStringLiteral("vwMeses"));
    vwMeses->setAccessibleName(QStringLiteral("Debe y haber de cada mes"));
    vwMeses->chart()->legend()->setVisible(true);
    vwMeses->chart()->legend()->setAlignment(Qt::AlignRight);
    // Mouse events go to the viewport, not to the view, so the filter is installed there. Without
    // tracking, moves would arrive just while a button is held down and there would be no tooltips
    // on hovering.
    vwSaldo->viewport()->setMouseTracking(true);
    vwSaldo->viewport()->installEventFilter(this);
    lblResumen = new QLabel(this);
    lblResumen->setObjectName(QStringLiteral("lblResumen"));
    lblResumen->setAccessibleName(QStringLiteral("Resumen del saldo"));
    QAccessible::registerAccessibleInterface(new TCampoAccesible(lblResumen));
    lblResumen->setTextFormat(Qt::PlainText);
    lblResumen->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lblResumen->setFocusPolicy(Qt::StrongFocus);
    btnGuardarGrafico = new QPushButton(QStringLiteral("Guardar gráfico..."), this);
    btnGuardarGrafico->setObjectName(QStringLiteral("btnGuardarGrafico"));
    connect(btnGuardarGrafico, &QPushButton::clicked, this, &TGraficoSaldo::btnGuardarGraficoClick);
    auto* Columna = new QVBoxLayout(this);
    Columna->setContentsMargins(4, 4, 4, 4);
    // Stretch factors 3 and 2 give the same split as the PDF page.
    Columna->addWidget(vwSaldo, 3);
    Columna->addWidget(vwMeses, 2);
    auto* Pie = new QHBoxLayout;
    Pie->addWidget(lblResumen, 1);
    Pie->addWidget(btnGuardarGrafico);
    Columna->addLayout(Pie);
    FTemporizador.setSingleShot(true);
    FTemporizador.setInterval(MilisegundosEntreDibujos);
    connect(&FTemporizador, &QTimer::timeout, this, &TGraficoSaldo::Actualiza);
}

// Defined here because the header merely declares TSeguidorSaldo, and unique_ptr needs the
// complete type to destroy it.
TGraficoSaldo::~TGraficoSaldo() = default;

// The view takes ownership of the chart and this widget owns the view. The legend starts hidden;
// the constructor shows it again for the monthly bars.
QChartView* TGraficoSaldo::CreaVista(const QString& Nombre) {
    auto* Grafico = new QChart;
    Grafico->legend()->hide();
    Grafico->setAnimationOptions(QChart::NoAnimation);
    Grafico->setMargins(QMargins(2, 2, 2, 2));
    Grafico->layout()->setContentsMargins(0, 0, 0, 0);
    Grafico->setBackgroundRoundness(0);
    auto* Vista = new QChartView(Grafico, this);
    Vista->setObjectName(Nombre);
    Vista->setRenderHint(QPainter::Antialiasing);
    // Un fichero soltado encima va a la ventana, que lo abre.
    Vista->setAcceptDrops(false);
    Vista->viewport()->setAcceptDrops(false);
    return Vista;
}

// Disconnecting first keeps a change of account within the same extract from leaving two
// connections to Actualiza. FExtracto is a QPointer, so it is already null if the previous extract
// was destroyed. Extracto itself must not be null.
void TGraficoSaldo::Muestra(TExtracto* Extracto, int Cuenta) {
    if (FExtracto)
        disconnect(FExtracto, nullptr, this, nullptr);
    FExtracto = Extracto;
    connect(Extracto, &TExtracto::ResumenRecibido, this, &TGraficoSaldo::Actualiza);
    MuestraModelo(Extracto->Cabecera(Cuenta), Extracto->Modelo(Cuenta));
}

void TGraficoSaldo::MuestraModelo(const TCabeceraCuenta& Cabecera, TModeloMovimientos* Modelo) {
    // This also cuts the old model's destroyed signal; otherwise its later destruction would call
    // Suelta and wipe the account now on view.
    if (FSeguidor && FSeguidor->Modelo())
        disconnect(FSeguidor->Modelo(), nullptr, this, nullptr);
    FSeguidor = std::make_unique<TSeguidorSaldo>(Cabecera, Modelo);
    FDivisa = Cabecera.Divisa;
    // An empty list makes Actualiza draw even if the new model has no rows yet, so the previous
    // account's chart does not remain.
    FDibujados.clear();
    connect(Modelo, &QAbstractItemModel::rowsInserted, this, &TGraficoSaldo::ProgramaDibujo);
    connect(Modelo, &QAbstractItemModel::modelReset, this, &TGraficoSaldo::ProgramaDibujo);
    connect(Modelo, &QObject::destroyed, this, &TGraficoSaldo::Suelta);
    Actualiza();
}

// El extracto de la cuenta se ha cerrado: su serie no se guarda para nadie.
void TGraficoSaldo::Suelta() {
    FTemporizador.stop();
    FSeguidor.reset();
    FDibujados.clear();
    // removeAllSeries deletes the line, so the pointer is cleared before it would dangle.
    FLinea = nullptr;
    for (QChartView* Vista : {vwSaldo, vwMeses}) {
        Vista->chart()->removeAllSeries();
        QuitaEjes(Vista->chart());
    }
    lblResumen->clear();
}

// Unas pocas veces por segundo como mucho, por muchas filas que lleguen; oculto, nada:
// al mostrarse lee lo llegado y dibuja.
void TGraficoSaldo::ProgramaDibujo() {
    // A timer already running is not restarted: if each batch of rows put it back to zero, a
    // steady load would postpone the drawing until the end.
    if (isVisible() && !FTemporizador.isActive())
        FTemporizador.start();
}

void TGraficoSaldo::Actualiza() {
    // A direct call, such as the one on receiving the summary, does the work of the pending shot,
    // which is therefore cancelled.
    FTemporizador.stop();
    if (!FSeguidor || !isVisible())
        return;
    // While hidden, the method returns before this point and the rows wait in the model. The read
    // is kept apart from the condition so that it takes place even when FDibujados is empty.
    const bool Nuevo = FSeguidor->LeeFilasNuevas();
    if (Nuevo || FDibujados.empty())
        Dibuja();
}

void TGraficoSaldo::showEvent(QShowEvent* Evento) {
    QWidget::showEvent(Evento);
    // By the time Qt delivers the show event isVisible is already true, so Actualiza does not turn
    // back.
    Actualiza();
}

// Con series muy largas, el dibujo espaciado para que la ventana siga atendiendo al usuario.
void TGraficoSaldo::Dibuja() {
    QElapsedTimer Reloj;
    Reloj.start();
    const TSerieSaldo& Serie = FSeguidor->Serie();
    FDibujados = Serie.Reducida(Columnas);
    DibujaSaldo();
    DibujaMeses();
    lblResumen->setText(Serie.Resumen());
    // The next wait is four times what this call took, with a floor of 250 ms: 30 ms of work keeps
    // 250, while 100 ms makes it 400. Drawing thus takes up to about a fifth of the time.
    FTemporizador.setInterval(
        std::max<int>(MilisegundosEntreDibujos, static_cast<int>(4 * Reloj.elapsed())));
}

// Needs at least one point in FDibujados, since the extremes found are read directly. Removing the
// series destroys the previous line, so FLinea is renewed in each drawing.
void TGraficoSaldo::DibujaSaldo() {
    QChart* Grafico = vwSaldo->chart();
    Grafico->removeAllSeries();
    QuitaEjes(Grafico);
    FLinea = new QLineSeries;
    FLinea->setName(QStringLiteral("Saldo"));
    FLinea->replace(Escalones(FDibujados));
    Grafico->addSeries(FLinea);
    const auto [Menor, Mayor] = std::minmax_element(
        FDibujados.begin(), FDibujados.end(),
        [](const TPuntoSaldo& A, const TPuntoSaldo& B) { return A.Saldo < B.Saldo; });
    const auto [Primero, Ultimo] = std::minmax_element(
        FDibujados.begin(), FDibujados.end(),
        [](const TPuntoSaldo& A, const TPuntoSaldo& B) { return A.Dia < B.Dia; });
    auto* EjeFechas = new QDateTimeAxis;
    EjeFechas->setFormat(QStringLiteral("dd/MM/yy"));
    EjeFechas->setTitleText(QStringLiteral("Fecha de operación"));
    // Sin ninguna fecha, todos los puntos esperan en un día que no es de nadie: no se rotula.
    if (!FSeguidor->Serie().TieneFechas()) {
        EjeFechas->setTitleText(QStringLiteral("Fecha de operación: ninguna válida"));
        EjeFechas->setLabelsVisible(false);
    }
    // The range ends one day after the last date, which gives it some width even when all the
    // points fall on the same day.
    EjeFechas->setRange(QDateTime::fromMSecsSinceEpoch(qint64(MilisegundosDe(Primero->Dia))),
                        QDateTime::fromMSecsSinceEpoch(qint64(MilisegundosDe(Ultimo->Dia + 1))));
    auto* EjeSaldo = new QValueAxis;
    EjeSaldo->setTitleText(TituloConDivisa(QStringLiteral("Saldo"), FDivisa));
    // The margin is a twentieth of the span and at least one unit, so a flat balance still has a
    // range. From 1000 to 3000 the margin is 100 and the axis goes from 900 to 3100, before
    // applyNiceNumbers rounds it outwards.
    const qreal Margen = std::max<qreal>(1.0, Unidades(Mayor->Saldo - Menor->Saldo) / 20);
    EjeSaldo->setRange(Unidades(Menor->Saldo) - Margen, Unidades(Mayor->Saldo) + Margen);
    EjeSaldo->applyNiceNumbers();
    EjeSaldo->setLabelFormat(QStringLiteral("%.0f"));
    Grafico->addAxis(EjeFechas, Qt::AlignBottom);
    Grafico->addAxis(EjeSaldo, Qt::AlignLeft);
    // An axis can be attached to a series once both belong to the chart, so this comes after
    // addSeries and addAxis.
    FLinea->attachAxis(EjeFechas);
    FLinea->attachAxis(EjeSaldo);
}

void TGraficoSaldo::DibujaMeses() {
    QChart* Grafico = vwMeses->chart();
    Grafico->removeAllSeries();
    QuitaEjes(Grafico);
    auto* Debe = new QBarSet(QStringLiteral("Debe"));
    Debe->setColor(QColor(0xc0, 0x39, 0x2b));
    auto* Haber = new QBarSet(QStringLiteral("Haber"));
    Haber->setColor(QColor(0x27, 0x8e, 0x4f));
    QStringList Nombres;
    qint64 Mayor = 0;
    // The bars are matched to their month by index, so each turn adds one name and one value to
    // both sets, zeros included.
    for (const TMesSaldo& Mes : FSeguidor->Serie().Meses()) {
        Nombres << Mes.Mes.toString(QStringLiteral("MM/yy"));
        Debe->append(Unidades(Mes.Debe));
        Haber->append(Unidades(Mes.Haber));
        Mayor = std::max({Mayor, Mes.Debe, Mes.Haber});
    }
    auto* Barras = new QBarSeries;
    Barras->append(Debe);
    Barras->append(Haber);
    Grafico->addSeries(Barras);
    auto* EjeMeses = new QBarCategoryAxis;
    EjeMeses->append(Nombres);
    auto* EjeImportes = new QValueAxis;
    EjeImportes->setTitleText(TituloConDivisa(QStringLiteral("Importe"), FDivisa));
    // Leaves 5% above the tallest bar: 200000 cents are 2000 units and the axis reaches 2100. With
    // no months or no amounts it goes from 0 to 1.
    EjeImportes->setRange(0, std::max<qreal>(1.0, Unidades(Mayor) * 1.05));
    EjeImportes->applyNiceNumbers();
    EjeImportes->setLabelFormat(QStringLiteral("%.0f"));
    Grafico->addAxis(EjeMeses, Qt::AlignBottom);
    Grafico->addAxis(EjeImportes, Qt::AlignLeft);
    Barras->attachAxis(EjeMeses);
    Barras->attachAxis(EjeImportes);
}

// Goes from date and amount to the chart, then to the scene and finally to the viewport. Those are
// the coordinates mouse events carry, so PuntoCercano can subtract them directly. It depends on
// the axes of the line drawn last.
QPoint TGraficoSaldo::LugarDePunto(const TPuntoSaldo& Punto) const {
    const QPointF EnGrafico =
        vwSaldo->chart()->mapToPosition({MilisegundosDe(Punto.Dia), Unidades(Punto.Saldo)}, FLinea);
    return vwSaldo->mapFromScene(vwSaldo->chart()->mapToScene(EnGrafico));
}

// The distance adds horizontal and vertical pixels: 6 + 4 = 10 still counts and 6 + 5 = 11 does
// not. On a tie the first point stays. The pointer returned leads into FDibujados and stops being
// valid at the next drawing.
const TPuntoSaldo* TGraficoSaldo::PuntoCercano(const QPoint& Lugar) const {
    const TPuntoSaldo* Cercano = nullptr;
    int MejorDistancia = DistanciaSenal + 1;
    for (const TPuntoSaldo& Punto : FDibujados) {
        const int Distancia = (LugarDePunto(Punto) - Lugar).manhattanLength();
        if (Distancia < MejorDistancia) {
            MejorDistancia = Distancia;
            Cercano = &Punto;
        }
    }
    return Cercano;
}

// The series belongs to the follower: the pointer must not be kept after a change of account or
// the closing of the extract.
const TSerieSaldo* TGraficoSaldo::Serie() const {
    return FSeguidor ? &FSeguidor->Serie() : nullptr;
}

QString TGraficoSaldo::DescribePunto(const TPuntoSaldo& Punto) const {
    const QString Fecha =
        FSeguidor->Serie().TieneFechas()
            ? TSerieSaldo::FechaDeDia(Punto.Dia).toString(QStringLiteral("dd/MM/yy"))
            : QStringLiteral("Sin fecha");
    // Position 0 belongs to no movement: it is the balance before the first one.
    const QString Texto = Punto.Posicion > 0 ? FSeguidor->TextoMovimiento(Punto.Posicion)
                                             : QStringLiteral("Saldo inicial");
    // The three texts go in a single arg call, so a "%1" inside a movement's text is left alone
    // instead of being replaced.
    return QStringLiteral("%1\nSaldo: %2\n%3")
        .arg(Fecha, FormateaCentimos(Punto.Saldo, true), Texto);
}

bool TGraficoSaldo::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Objeto != vwSaldo->viewport() || !FSeguidor)
        return QWidget::eventFilter(Objeto, Evento);
    if (Evento->type() == QEvent::MouseMove) {
        const auto* Raton = static_cast<QMouseEvent*>(Evento);
        const TPuntoSaldo* Punto = PuntoCercano(Raton->position().toPoint());
        if (Punto)
            QToolTip::showText(Raton->globalPosition().toPoint(), DescribePunto(*Punto), vwSaldo);
        else
            QToolTip::hideText();
    } else if (Evento->type() == QEvent::MouseButtonRelease) {
        // Acts on releasing the left button, and not on the initial balance, which has no movement
        // to go to.
        const auto* Raton = static_cast<QMouseEvent*>(Evento);
        const TPuntoSaldo* Punto = PuntoCercano(Raton->position().toPoint());
        if (Raton->button() == Qt::LeftButton && Punto && Punto->Posicion > 0)
            emit PuntoElegido(Punto->Posicion);
    }
    return QWidget::eventFilter(Objeto, Evento);
}

// Los dos gráficos uno sobre otro, como se ven. Se dibujan en memoria y solo enteros van
// al fichero: si algo falla, el que hubiera sigue como estaba.
bool TGraficoSaldo::Guarda(const QString& Nombre) {
    // The name decides the format: whatever does not end in .pdf is written as PNG.
    const QByteArray Datos = Nombre.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)
                                 ? DibujaPdf(vwSaldo, vwMeses)
                                 : DibujaPng(vwSaldo, vwMeses);
    return !Datos.isEmpty() && EscribeEntero(Nombre, Datos);
}

void TGraficoSaldo::btnGuardarGraficoClick() {
    QString Filtro;
    const QString Elegido = QFileDialog::getSaveFileName(
        this, QStringLiteral("Guardar gráfico"), QString(),
        QStringLiteral("Imagen PNG (*.png);;Documento PDF (*.pdf)"), &Filtro);
    if (Elegido.isEmpty())
        return;
    const QString Extension =
        Filtro.contains(QStringLiteral("pdf")) ? QStringLiteral(".pdf") : QStringLiteral(".png");
    QString Nombre = Elegido;
    // A known extension wins over the filter: "saldo.pdf" with the PNG filter stays and is saved
    // as PDF. Otherwise the filter's is added, so "saldo.v2" becomes "saldo.v2.png".
    if (!Nombre.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) &&
        !Nombre.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        Nombre += Extension;
    if (!ConfirmaReemplazo(this, Elegido, Nombre))
        return;
    if (!Guarda(Nombre))
        MuestraMensaje(this, QMessageBox::Warning, QStringLiteral("Atención"),
                       QStringLiteral("No se pudo guardar el gráfico en %1.").arg(Nombre));
}
