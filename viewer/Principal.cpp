#include "Principal.h"

#include "Accesibilidad.h"
#include "Aplicacion.h"
#include "Buscador.h"
#include "Controles.h"
#include "Conversiones.h"
#include "Datos.h"
#include "Divisas.h"
#include "Errores.h"
#include "Extracto.h"
#include "GraficoSaldo.h"
#include "ImpresionListado.h"
#include "LienzoImpresora.h"
#include "Listado.h"
#include "Listas.h"
#include "ModeloMovimientos.h"
#include "Ordenacion.h"
#include "PanelDetalle.h"
#include "Preferencias.h"
#include "Recuentos.h"
#include "Tipos.h"
#include "VistaMovimientos.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "ExportaVentana.h"

#include "Acerca.h"
#include "Mensaje.h"
#include "hh.h"

TfrmPrincipal* frmPrincipal = nullptr;

// Sin esperar al cargador ni volver al bucle de mensajes: no hay nada que guardar.
TfrmPrincipal::TAccionSalida TfrmPrincipal::TerminaProceso = [](int Estado) {
    std::fflush(nullptr);
    std::_Exit(Estado);
};

TfrmPrincipal::TCreaLienzo TfrmPrincipal::CreaLienzo = [](QPrinter* Impresora) {
    return std::unique_ptr<TLienzoListado>(new TLienzoImpresora(Impresora));
};

namespace {

const QString TituloVentana = QStringLiteral("Lumbre 43 (Visor de Norma AEB43 )");
const QString TextoComoAbrir =
    QStringLiteral("Abra un extracto con «Abrir Fichero», Ctrl+O, o arrástrelo aquí");
const QString TituloAviso = QStringLiteral("Atención");
const QString TextoEspere = QStringLiteral("Cargando Archivo.         Espere por favor.....");
const QString PreguntaAbrir =
    QStringLiteral("Debe abrir un fichero antes de realizar esta operación. "
                   "¿Desea realizar la apertura de un fichero?");

// Anchos de diseño de las columnas de lvEuros, en el orden de Columna; la de los
// conceptos se lleva lo que sobra.
constexpr int AnchosColumna[NumColumnas] = {55, 60, 60, 70, 80, 100, 100, 75, 100, 100, 200, 110};

// El contenido más ancho que puede tener cada columna, para que no se corte.
const QString ContenidoMasAncho[NumColumnas] = {QStringLiteral("0000"),
                                                QStringLiteral("00/00/00"),
                                                QStringLiteral("00/00/00"),
                                                QStringLiteral("00"),
                                                QStringLiteral("000"),
                                                QStringLiteral("999.999.999.999,99"),
                                                QStringLiteral("999.999.999.999,99"),
                                                QStringLiteral("0000000000"),
                                                QStringLiteral("MMMMMMMMMMMM"),
                                                QStringLiteral("TRANSF. RECIBIDA"),
                                                QString(),
                                                QStringLiteral("-999.999.999.999,99")};

const QStringList NombresCodificacion = {QStringLiteral("Automática"),
                                         QStringLiteral("Windows-1252"), QStringLiteral("UTF-8"),
                                         QStringLiteral("CP850")};
const TCodificacion Codificaciones[] = {TCodificacion::Automatica, TCodificacion::Windows1252,
                                        TCodificacion::Utf8, TCodificacion::Cp850};

QString DescribeCargaDetenida(const QString& Nombre, const TErrorCarga& Error) {
    const QString Donde = Error.Linea > 0 ? QStringLiteral("en la %1").arg(Error.Texto())
                                          : QStringLiteral("al empezar: %1").arg(Error.Detalle);
    return QStringLiteral("La lectura del fichero \"%1\" se detuvo %2.\n\n"
                          "Se muestran los movimientos anteriores a ese punto; "
                          "faltan los saldos y los totales.")
        .arg(Nombre, Donde);
}

QHBoxLayout* FilaEn(QWidget* Panel, int Margen) {
    auto* Fila = new QHBoxLayout(Panel);
    Fila->setContentsMargins(Margen, 0, Margen, 0);
    Fila->setSpacing(6);
    return Fila;
}

} // namespace

TfrmPrincipal::TfrmPrincipal(QWidget* Padre) : QWidget(Padre) {
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowIcon(QIcon(QStringLiteral(":/imagenes/lumbre43.png")));
    FModeloVacio = new TModeloMovimientos(this);
    FBuscador = new TBuscador(this);
    CreaControles();
    CreaAcciones();
    CreaMenus();
    ConectaEventos();
    ConectaBuscador();
    PreparaAccesibilidad(this);
    frmPrincipal = this;
    FormCreate();
}

TfrmPrincipal::~TfrmPrincipal() {
    // Un cargador que siga vivo ya no debe llegar a esta ventana.
    for (const QPointer<TThread>& Carga : FCargas) {
        if (Carga) {
            Carga->OnTerminate = nullptr;
            Carga->Terminate();
        }
    }
    QuitaOcupado();
    if (frmPrincipal == this)
        frmPrincipal = nullptr;
}

TModeloMovimientos* TfrmPrincipal::Modelo() const {
    if (FExtracto && FCuenta < FExtracto->NumCuentas())
        return FExtracto->Modelo(FCuenta);
    return FModeloVacio;
}

// --- Controles ---

void TfrmPrincipal::CreaControles() {
    resize(932, 592);
    auto* Columna = new QVBoxLayout(this);
    Columna->setContentsMargins(0, 0, 0, 0);
    Columna->setSpacing(0);
    Columna->addWidget(CreaCabecera());
    auto* Centro = new QHBoxLayout;
    Centro->setSpacing(0);
    Centro->addWidget(CreaBandaIzquierda());
    Centro->addWidget(CreaFondoEuros(), 1);
    Columna->addLayout(Centro, 1);
    Columna->addWidget(CreaPie());
}

QFrame* TfrmPrincipal::CreaCabecera() {
    pnlCabecera = CreaPanel(QStringLiteral("pnlCabecera"), this);
    pnlCabecera->setFixedHeight(41);
    statFechaIni = CreaCampo(QStringLiteral("statFechaIni"), 8, pnlCabecera);
    statFechaFin = CreaCampo(QStringLiteral("statFechaFin"), 8, pnlCabecera);
    statCCC = CreaCampo(QStringLiteral("statCCC"), 20, pnlCabecera);
    statNombre = CreaCampo(QStringLiteral("statNombre"), 26, pnlCabecera);
    auto* Fila = FilaEn(pnlCabecera, 10);
    Fila->addWidget(CreaEtiqueta(QStringLiteral("Fecha inicial:"), pnlCabecera));
    Fila->addWidget(statFechaIni);
    Fila->addSpacing(14);
    Fila->addWidget(CreaEtiqueta(QStringLiteral("Fecha final:"), pnlCabecera));
    Fila->addWidget(statFechaFin);
    Fila->addStretch(1);
    Fila->addWidget(CreaEtiqueta(QStringLiteral("Código Cuenta"), pnlCabecera));
    Fila->addWidget(statCCC);
    Fila->addSpacing(14);
    Fila->addWidget(CreaEtiqueta(QStringLiteral("Nombre abreviado:"), pnlCabecera));
    Fila->addWidget(statNombre);
    return pnlCabecera;
}

QFrame* TfrmPrincipal::CreaBandaIzquierda() {
    pnlIzquierda = CreaPanel(QStringLiteral("pnlIzquierda"), this);
    pnlIzquierda->setFixedWidth(110);
    Image2 = new QLabel(pnlIzquierda);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setFixedSize(110, 82);
    Image2->setScaledContents(true);
    Image2->setPixmap(QPixmap(QStringLiteral(":/imagenes/banda.png")));
    btnAbrirFichero = CreaBoton(QStringLiteral("btnAbrirFichero"), QStringLiteral("Abrir &Fichero"),
                                pnlIzquierda);
    btnImprimir =
        CreaBoton(QStringLiteral("btnImprimir"), QStringLiteral("&Imprimir"), pnlIzquierda);
    btnExportar =
        CreaBoton(QStringLiteral("btnExportar"), QStringLiteral("&Exportar..."), pnlIzquierda);
    btnAcerca =
        CreaBoton(QStringLiteral("btnAcerca"), QStringLiteral("&Acerca de..."), pnlIzquierda);
    btnSalir = CreaBoton(QStringLiteral("btnSalir"), QStringLiteral("&Salir"), pnlIzquierda);
    auto* Banda = new QVBoxLayout(pnlIzquierda);
    Banda->setContentsMargins(0, 0, 0, 0);
    Banda->setSpacing(6);
    Banda->addWidget(Image2);
    for (QPushButton* Boton : {btnAbrirFichero, btnImprimir, btnExportar, btnAcerca, btnSalir})
        Banda->addWidget(Boton, 0, Qt::AlignHCenter);
    btnGrafico = CreaBoton(QStringLiteral("btnGrafico"), QStringLiteral("&Gráfico"), pnlIzquierda);
    connect(btnGrafico, &QPushButton::clicked, this, &TfrmPrincipal::btnGraficoClick);
    Banda->addWidget(btnGrafico, 0, Qt::AlignHCenter);
    chkConceptos = new QCheckBox(QStringLiteral("Imprimir con\nconceptos"), pnlIzquierda);
    chkConceptos->setObjectName(QStringLiteral("chkConceptos"));
    chkConceptos->setFont(FuenteEtiqueta());
    Banda->addWidget(chkConceptos, 0, Qt::AlignHCenter);
    Banda->addStretch(1);
    return pnlIzquierda;
}

QFrame* TfrmPrincipal::CreaPie() {
    pnlEuros = CreaPanel(QStringLiteral("pnlEuros"), this);
    pnlEuros->setFixedHeight(27);
    pnlEDebe = CreaPanelTotales(QStringLiteral("DEBE"), statENumDebe, statETotalDebe);
    pnlEDebe->setObjectName(QStringLiteral("pnlEDebe"));
    statENumDebe->setObjectName(QStringLiteral("statENumDebe"));
    statETotalDebe->setObjectName(QStringLiteral("statETotalDebe"));
    pnlEHaber = CreaPanelTotales(QStringLiteral("HABER"), statENumHaber, statETotalHaber);
    pnlEHaber->setObjectName(QStringLiteral("pnlEHaber"));
    statENumHaber->setObjectName(QStringLiteral("statENumHaber"));
    statETotalHaber->setObjectName(QStringLiteral("statETotalHaber"));
    auto* Fila = FilaEn(pnlEuros, 0);
    Fila->addSpacing(110);
    Fila->addWidget(pnlEDebe);
    Fila->addWidget(pnlEHaber);
    Fila->addStretch(1);
    return pnlEuros;
}

QFrame* TfrmPrincipal::CreaPanelTotales(const QString& Titulo, QLabel*& Numero, QLabel*& Total) {
    QFrame* Panel = CreaPanel(QString(), pnlEuros);
    auto* Rotulo = new QLabel(Titulo, Panel);
    QFont Negrita = FuenteEtiqueta();
    Negrita.setBold(true);
    Rotulo->setFont(Negrita);
    Numero = CreaCampo(QString(), 6, Panel); // hasta 99.999
    Total = CreaCampo(QString(), 19, Panel);
    auto* Fila = FilaEn(Panel, 8);
    Fila->addWidget(Rotulo);
    Fila->addWidget(CreaEtiqueta(QStringLiteral("Apuntes:"), Panel));
    Fila->addWidget(Numero);
    Fila->addWidget(CreaEtiqueta(QStringLiteral("Total:"), Panel));
    Fila->addWidget(Total);
    return Panel;
}

// Solo con más de una cuenta en el fichero. Su ancho no depende de los textos: la ventana
// no crece al aparecer, y la lista desplegada los muestra enteros.
void TfrmPrincipal::CreaSelectorCuentas(QHBoxLayout* Fila) {
    cmbCuentas = new QComboBox(pnlEInfo);
    cmbCuentas->setObjectName(QStringLiteral("cmbCuentas"));
    cmbCuentas->setAccessibleName(QStringLiteral("Cuenta"));
    cmbCuentas->setFont(FuenteEtiqueta());
    cmbCuentas->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbCuentas->setMinimumContentsLength(20);
    connect(cmbCuentas, &QComboBox::currentTextChanged, cmbCuentas,
            [this](const QString& Cuenta) { PoneAyudaLlana(cmbCuentas, Cuenta); });
    // El rótulo es el nombre del selector para el lector de pantalla.
    lblCuentas = CreaEtiqueta(QStringLiteral("C&uenta:"), pnlEInfo);
    lblCuentas->setBuddy(cmbCuentas);
    cmbCuentas->hide();
    lblCuentas->hide();
    Fila->addWidget(lblCuentas);
    Fila->addWidget(cmbCuentas);
    Fila->addSpacing(14);
}

QFrame* TfrmPrincipal::CreaFondoEuros() {
    FondoEuros = CreaPanel(QStringLiteral("FondoEuros"), this);
    auto* Columna = new QVBoxLayout(FondoEuros);
    Columna->setContentsMargins(0, 0, 0, 0);
    Columna->setSpacing(0);
    Columna->addWidget(CreaInfoEuros());
    Columna->addWidget(CreaBuscador());
    CreaLista();
    Columna->addWidget(lvEuros, 1);
    grfSaldo = new TGraficoSaldo(FondoEuros);
    grfSaldo->hide();
    Columna->addWidget(grfSaldo, 1);
    connect(grfSaldo, &TGraficoSaldo::PuntoElegido, this,
            &TfrmPrincipal::EligeMovimientoDelGrafico);
    Columna->addWidget(CreaPieLista());
    CreaPanelEspere();
    CreaPanelImagen();
    CreaComoAbrir();
    return FondoEuros;
}

QFrame* TfrmPrincipal::CreaInfoEuros() {
    pnlEInfo = CreaPanel(QStringLiteral("pnlEInfo"), FondoEuros);
    pnlEInfo->setFixedHeight(28);
    statEuros = new QLabel(QStringLiteral("Euros"), pnlEInfo);
    statEuros->setObjectName(QStringLiteral("statEuros"));
    QFont Rotulo = FuenteEtiqueta();
    Rotulo.setBold(true);
    statEuros->setFont(Rotulo);
    QPalette Rojo = statEuros->palette();
    Rojo.setColor(QPalette::WindowText, Qt::red);
    statEuros->setPalette(Rojo);
    statESaldoIni = CreaCampo(QStringLiteral("statESaldoIni"), 19, pnlEInfo);
    statESaldoFin = CreaCampo(QStringLiteral("statESaldoFin"), 19, pnlEInfo);
    auto* Fila = FilaEn(pnlEInfo, 8);
    Fila->addWidget(statEuros);
    Fila->addSpacing(14);
    Fila->addWidget(CreaEtiqueta(QStringLiteral("Saldo Inicial:"), pnlEInfo));
    Fila->addWidget(statESaldoIni);
    Fila->addSpacing(14);
    Fila->addWidget(CreaEtiqueta(QStringLiteral("Saldo Final:"), pnlEInfo));
    Fila->addWidget(statESaldoFin);
    Fila->addSpacing(14);
    CreaSelectorCuentas(Fila);
    lblDiferencias = new QLabel(pnlEInfo);
    lblDiferencias->setObjectName(QStringLiteral("lblDiferencias"));
    lblDiferencias->setFont(Rotulo);
    lblDiferencias->setTextFormat(Qt::RichText);
    // Con Tab se llega al enlace, e Intro muestra todas las diferencias.
    lblDiferencias->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                            Qt::LinksAccessibleByKeyboard);
    lblDiferencias->setFocusPolicy(Qt::StrongFocus);
    lblDiferencias->setAccessibleName(QStringLiteral("Los totales no cuadran"));
    lblDiferencias->hide();
    Fila->addWidget(lblDiferencias, 1);
    Fila->addStretch(1);
    return pnlEInfo;
}

// Vista sobre el modelo: filas de alto fijo y sin widgets por fila, para que un
// millón de movimientos se mueva con soltura.
void TfrmPrincipal::CreaLista() {
    lvEuros = new TVistaMovimientos(FondoEuros);
    lvEuros->setObjectName(QStringLiteral("lvEuros"));
    lvEuros->setFont(FuenteLista());
    lvEuros->setModel(FModeloVacio);
    lvEuros->setShowGrid(false);
    lvEuros->setWordWrap(false);
    lvEuros->setSortingEnabled(false);
    lvEuros->setTabKeyNavigation(false);
    lvEuros->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvEuros->setSelectionMode(QAbstractItemView::SingleSelection);
    lvEuros->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette Blanco = lvEuros->palette();
    Blanco.setColor(QPalette::Base, Qt::white);
    lvEuros->setPalette(Blanco);
    QHeaderView* Filas = lvEuros->verticalHeader();
    Filas->hide();
    Filas->setSectionResizeMode(QHeaderView::Fixed);
    Filas->setDefaultSectionSize(QFontMetrics(lvEuros->font()).height() + 4);
    QHeaderView* Titulos = lvEuros->horizontalHeader();
    Titulos->setFont(lvEuros->font()); // los títulos caben en los anchos de las columnas
    Titulos->setSectionsClickable(true);
    Titulos->setHighlightSections(false);
    Titulos->setStretchLastSection(true);
    Titulos->setSortIndicatorShown(true);
    Titulos->setSortIndicator(-1, Qt::AscendingOrder);
    AjustaColumnas();
}

// Los anchos de diseño, o más si el título o el contenido más ancho no caben en la
// letra que de verdad se usa.
void TfrmPrincipal::AjustaColumnas() {
    FAjustandoAnchos = true;
    QHeaderView* Titulos = lvEuros->horizontalHeader();
    const QFontMetrics Medidas(lvEuros->font());
    constexpr int MargenCelda = 8;
    for (int Col = 0; Col < NumColumnas; ++Col) {
        const int Contenido = Medidas.horizontalAdvance(ContenidoMasAncho[Col]) + MargenCelda;
        Titulos->resizeSection(
            Col, std::max({AnchosColumna[Col], Titulos->sectionSizeHint(Col), Contenido}));
    }
    FAjustandoAnchos = false;
}

// Bajo la lista: el detalle del movimiento elegido, los avisos de la lectura y la
// codificación con que se ha leído el fichero.
QFrame* TfrmPrincipal::CreaPieLista() {
    QFrame* Pie = CreaPanel(QStringLiteral("pnlPieLista"), FondoEuros);
    pnlDetalle = new TPanelDetalle(Pie);
    pnlDetalle->setFixedHeight(QFontMetrics(FuenteLista()).height() * 5 + 12);
    lblAvisos = new QLabel(Pie);
    lblAvisos->setObjectName(QStringLiteral("lblAvisos"));
    lblAvisos->setFont(FuenteEtiqueta());
    cmbCodificacion = new QComboBox(Pie);
    cmbCodificacion->setObjectName(QStringLiteral("cmbCodificacion"));
    cmbCodificacion->setFont(FuenteEtiqueta());
    cmbCodificacion->addItems(NombresCodificacion);
    cmbCodificacion->setAccessibleName(QStringLiteral("Codificación del fichero"));
    auto* Fila = new QHBoxLayout;
    Fila->setContentsMargins(8, 2, 8, 2);
    Fila->addWidget(lblAvisos, 1);
    QLabel* RotuloCodificacion = CreaEtiqueta(QStringLiteral("Leer como:"), Pie);
    RotuloCodificacion->setBuddy(cmbCodificacion); // su nombre para el lector de pantalla
    Fila->addWidget(RotuloCodificacion);
    Fila->addWidget(cmbCodificacion);
    auto* Columna = new QVBoxLayout(Pie);
    Columna->setContentsMargins(0, 0, 0, 0);
    Columna->setSpacing(0);
    Columna->addWidget(pnlDetalle);
    Columna->addLayout(Fila);
    return Pie;
}

void TfrmPrincipal::CreaPanelEspere() {
    pnlEspere = CreaPanel(QStringLiteral("pnlEspere"), FondoEuros);
    pnlEspere->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlEspere->setFixedSize(409, 89);
    lblEspere = new QLabel(TextoEspere, pnlEspere);
    lblEspere->setObjectName(QStringLiteral("lblEspere"));
    lblEspere->setAlignment(Qt::AlignCenter);
    QFont Fuente(QStringLiteral("Arial"));
    Fuente.setStyleHint(QFont::SansSerif);
    Fuente.setPixelSize(19);
    lblEspere->setFont(Fuente);
    QPalette Azul = lblEspere->palette();
    Azul.setColor(QPalette::WindowText, Qt::blue);
    lblEspere->setPalette(Azul);
    auto* Relleno = new QVBoxLayout(pnlEspere);
    Relleno->addWidget(lblEspere);
    pnlEspere->hide();
}

void TfrmPrincipal::CreaPanelImagen() {
    pnlimage = CreaPanel(QStringLiteral("pnlimage"), FondoEuros);
    pnlimage->setFixedSize(389, 113);
    pnlimage->setAutoFillBackground(true);
    QPalette Blanco = pnlimage->palette();
    Blanco.setColor(QPalette::Window, Qt::white);
    pnlimage->setPalette(Blanco);
    image1 = new QLabel(pnlimage);
    image1->setObjectName(QStringLiteral("image1"));
    image1->setAlignment(Qt::AlignCenter);
    auto* Relleno = new QVBoxLayout(pnlimage);
    Relleno->setContentsMargins(0, 0, 0, 0);
    Relleno->addWidget(image1);
    pnlimage->raise();
}

void TfrmPrincipal::ConectaEventos() {
    connect(btnAbrirFichero, &QPushButton::clicked, this, &TfrmPrincipal::btnAbrirFicheroClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmPrincipal::btnImprimirClick);
    connect(btnExportar, &QPushButton::clicked, this, &TfrmPrincipal::btnExportarClick);
    connect(btnAcerca, &QPushButton::clicked, this, &TfrmPrincipal::btnAcercaClick);
    connect(btnSalir, &QPushButton::clicked, this, &TfrmPrincipal::btnSalirClick);
    connect(lvEuros->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmPrincipal::OrdenaListaColumnClick);
    connect(lvEuros->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmPrincipal::lvEurosSelectItem);
    connect(cmbCuentas, &QComboBox::activated, this, &TfrmPrincipal::cmbCuentasChange);
    connect(cmbCodificacion, &QComboBox::activated, this, &TfrmPrincipal::cmbCodificacionChange);
    connect(lblDiferencias, &QLabel::linkActivated, this, &TfrmPrincipal::lblDiferenciasClick);
    FondoEuros->installEventFilter(this);
    lvEuros->viewport()->installEventFilter(this);
    lvEuros->installEventFilter(this);
    edtBuscar->installEventFilter(this);
    lblDiferencias->installEventFilter(this);
    lvEuros->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvEuros, &QWidget::customContextMenuRequested, this, &TfrmPrincipal::MuestraMenuLista);
    QHeaderView* Titulos = lvEuros->horizontalHeader();
    Titulos->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Titulos, &QWidget::customContextMenuRequested, this,
            &TfrmPrincipal::MuestraMenuTitulos);
    // Solo los anchos que cambia el usuario: los de diseño no se guardan. Arrastrar un borde
    // da un cambio por cada paso del ratón: se guarda cuando dejan de llegar, no en cada uno.
    FRelojAnchos = new QTimer(this);
    FRelojAnchos->setSingleShot(true);
    FRelojAnchos->setInterval(500);
    connect(FRelojAnchos, &QTimer::timeout, this, &TfrmPrincipal::GuardaVentana);
    connect(Titulos, &QHeaderView::sectionResized, this, [this](int, int, int) {
        if (isVisible() && !FAjustandoAnchos) {
            FAnchosDelUsuario = true;
            FRelojAnchos->start();
        }
    });
    setAcceptDrops(true);
}

// --- Eventos de la ventana ---

void TfrmPrincipal::FormCreate() {
    OrdenAlfanumerico = 0;
    OrdenNumerico = 0;
    OrdenFechas = 0;
    // Solo se deja a la aplicación, como la ayuda de la plataforma; nadie lo abre.
    qApp->setProperty("FicheroAyudaAplicacion", RutaAplicacion + QStringLiteral("LUMBRE43.HLP"));
    QPixmap Logo;
    const QString NombreLogo = RutaAplicacion + QStringLiteral("logo.png");
    if (QFileInfo::exists(NombreLogo) && Logo.load(NombreLogo))
        image1->setPixmap(Logo);
    FicheroAyuda = RutaAplicacion + QStringLiteral("LUM43.chm");
}

void TfrmPrincipal::FormShow() {
    PonTitulo();
    RestauraVentana();
    LimpiaPantalla();
    pnlEspere->hide();
}

void TfrmPrincipal::FormClose() {
    FRelojAnchos->stop();
    GuardaVentana();
    AbandonaCargas();
    TerminaProceso(0);
}

void TfrmPrincipal::showEvent(QShowEvent* Evento) {
    QWidget::showEvent(Evento);
    if (!Evento->spontaneous())
        FormShow();
}

void TfrmPrincipal::closeEvent(QCloseEvent* Evento) {
    FormClose();
    Evento->accept();
}

bool TfrmPrincipal::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Objeto == FondoEuros && Evento->type() == QEvent::Resize)
        FondoEurosResize();
    // Arrastrar con el botón pulsado no elige filas: cada fila elegida sube arriba y la
    // siguiente quedaría bajo el ratón, y la lista se iría sola.
    if (Objeto == lvEuros->viewport() && Evento->type() == QEvent::MouseMove &&
        static_cast<QMouseEvent*>(Evento)->buttons() != Qt::NoButton)
        return true;
    if (Objeto == lvEuros && Evento->type() == QEvent::KeyPress &&
        EligeExtremo(static_cast<QKeyEvent*>(Evento)))
        return true;
    if (Objeto == edtBuscar && LlevaFichero(Evento))
        return event(Evento);
    if (Objeto == lblDiferencias && Evento->type() == QEvent::KeyPress &&
        EsTeclaDeActivar(static_cast<QKeyEvent*>(Evento))) {
        lblDiferenciasClick();
        return true;
    }
    return QWidget::eventFilter(Objeto, Evento);
}

// Intro o espacio, como sobre un botón.
bool TfrmPrincipal::EsTeclaDeActivar(const QKeyEvent* Tecla) {
    const int Codigo = Tecla->key();
    return Codigo == Qt::Key_Return || Codigo == Qt::Key_Enter || Codigo == Qt::Key_Space;
}

// Un fichero arrastrado sobre "Buscar" no se escribe en ella: se abre como en el resto de
// la ventana. El texto se sigue pudiendo soltar allí.
bool TfrmPrincipal::LlevaFichero(const QEvent* Evento) {
    const QEvent::Type Tipo = Evento->type();
    if (Tipo != QEvent::DragEnter && Tipo != QEvent::DragMove && Tipo != QEvent::Drop)
        return false;
    return !FicheroSoltado(static_cast<const QDropEvent*>(Evento)).isEmpty();
}

// El fichero local que trae lo arrastrado (el primero, si son varios); vacío si no trae.
QString TfrmPrincipal::FicheroSoltado(const QDropEvent* Evento) {
    const QList<QUrl> Urls = Evento->mimeData()->urls();
    if (Urls.isEmpty() || !Urls.first().isLocalFile())
        return {};
    return QFileInfo(Urls.first().toLocalFile()).absoluteFilePath();
}

// Inicio y Fin eligen el primer y el último movimiento (no la primera o última columna),
// también los del teclado numérico.
bool TfrmPrincipal::EligeExtremo(const QKeyEvent* Tecla) {
    if ((Tecla->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier ||
        (Tecla->key() != Qt::Key_Home && Tecla->key() != Qt::Key_End))
        return false;
    const int Filas = lvEuros->model()->rowCount();
    if (Filas > 0) {
        const int Fila = Tecla->key() == Qt::Key_Home ? 0 : Filas - 1;
        lvEuros->selectionModel()->setCurrentIndex(
            lvEuros->model()->index(Fila, std::max(0, lvEuros->currentIndex().column())),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    return true;
}

void TfrmPrincipal::LimpiaPantalla() {
    for (QLabel* Campo :
         {statFechaIni, statFechaFin, statCCC, statNombre, statESaldoIni, statESaldoFin,
          statENumDebe, statETotalDebe, statENumHaber, statETotalHaber})
        Campo->clear();
    statEuros->setText(QStringLiteral("Euros"));
    lblDiferencias->hide();
    lblAvisos->clear();
    cmbCuentas->clear();
    cmbCuentas->hide();
    lblCuentas->hide();
    VaciaDetalle();
    FBuscador->PonOrigen(nullptr);
    MuestraLista();
}

void TfrmPrincipal::FondoEurosResize() {
    pnlimage->move(FondoEuros->width() / 2 - pnlimage->width() / 2,
                   FondoEuros->height() / 2 - pnlimage->height() / 2);
    lblComoAbrir->setFixedWidth(FondoEuros->width());
    lblComoAbrir->move(0, pnlimage->y() + pnlimage->height() + 12);
}

void TfrmPrincipal::Salir() {
    close();
}

void TfrmPrincipal::btnAbrirFicheroClick() {
    AbreFichero();
}

void TfrmPrincipal::btnImprimirClick() {
    Imprimir();
}

// Como imprimir: sin extracto se ofrece abrir uno, y se exporta lo leído entero.
void TfrmPrincipal::btnExportarClick() {
    if (!CompruebaFicheroAbierto() || !EsperaFinCarga(QStringLiteral("exportarlo")) || !FExtracto)
        return;
    TExportaVentana::Exporta(this, *FExtracto);
}

void TfrmPrincipal::btnAcercaClick() {
    MuestraAcerca();
}

void TfrmPrincipal::btnSalirClick() {
    Salir();
}

// --- Ordenación y fila elegida ---

namespace {

// Campo del sentido de cada comparación; nulo si la columna no ordena.
int* CampoSentido(TComparacion Comparacion, int& Numerico, int& Alfanumerico, int& Fechas) {
    switch (Comparacion) {
    case TComparacion::Numeros:
        return &Numerico;
    case TComparacion::Fechas:
        return &Fechas;
    case TComparacion::Textos:
        return &Alfanumerico;
    default:
        return nullptr;
    }
}

// Fila que ocupa ahora el movimiento de esa posición, o -1.
int BuscaPosicion(const TModeloMovimientos& Lista, int Posicion) {
    return Lista.BuscaPosicion(Posicion);
}

} // namespace

// El sentido es de la comparación, no de la columna, y cambia a cada uso. Si una
// celda no es un número, la lista queda como estaba y el sentido no cambia.
void TfrmPrincipal::OrdenaListaColumnClick(int Columna) {
    NumeroIndice = Columna;
    int* Sentido =
        CampoSentido(ComparacionDeColumna(Columna), OrdenNumerico, OrdenAlfanumerico, OrdenFechas);
    if (Sentido == nullptr)
        return;
    try {
        OrdenaLista(*Modelo(), NumeroIndice, *Sentido);
    } catch (const EConversion& Error) {
        MuestraIndicadorOrden(); // el que había
        TAplicacion::MuestraError(Error.Mensaje());
        return;
    }
    FOrdenes[Modelo()] = {Columna, *Sentido};
    MuestraIndicadorOrden();
    *Sentido = *Sentido == 0 ? 1 : 0;
}

// El título muestra la columna y el sentido de la última ordenación de la cuenta a la vista.
void TfrmPrincipal::MuestraIndicadorOrden() {
    QHeaderView* Titulos = lvEuros->horizontalHeader();
    const auto Orden = FOrdenes.find(Modelo());
    if (Orden == FOrdenes.end())
        Titulos->setSortIndicator(-1, Qt::AscendingOrder);
    else
        Titulos->setSortIndicator(Orden->second.Columna, Orden->second.Sentido == 0
                                                             ? Qt::AscendingOrder
                                                             : Qt::DescendingOrder);
}

// Las filas que llegaron tras ordenar una cuenta ocupan su sitio: la última ordenación
// de cada cuenta se repite al acabar la carga, con el mismo sentido.
void TfrmPrincipal::ReordenaTrasCarga() {
    for (const auto& [Lista, Orden] : FOrdenes) {
        try {
            OrdenaLista(*Lista, Orden.Columna, Orden.Sentido);
        } catch (const EConversion& Error) {
            TAplicacion::MuestraError(Error.Mensaje());
        }
    }
}

// La fila elegida, con el ratón o con las flechas, sube a ser la primera visible.
void TfrmPrincipal::lvEurosSelectItem(const QItemSelection& Seleccionados, const QItemSelection&) {
    if (Seleccionados.isEmpty())
        return;
    TModeloMovimientos* Lista = Modelo();
    const int Elegida = FilaOrigen(Seleccionados.first().top());
    if (Elegida < 0)
        return;
    const int Origen = BuscaPosicion(*Lista, Lista->Posicion(Elegida));
    const int Indice = FilaVistaDe(Origen);
    if (Origen < 0 || Indice < 0)
        return;
    pnlDetalle->Muestra(Lista->Movimiento(Origen));
    FPosicionDetalle = Lista->Posicion(Origen);
    const QModelIndex Fila =
        lvEuros->model()->index(Indice, std::max(0, lvEuros->currentIndex().column()));
    if (lvEuros->currentIndex().row() != Indice)
        lvEuros->selectionModel()->setCurrentIndex(Fila, QItemSelectionModel::NoUpdate);
    lvEuros->scrollTo(Fila, QAbstractItemView::PositionAtTop);
}

// El gráfico de la cuenta a la vista ocupa el sitio de la lista, que mientras tanto
// conserva su orden y su selección.
void TfrmPrincipal::btnGraficoClick() {
    const bool VerGrafico = grfSaldo->isHidden();
    if (VerGrafico && !FExtracto)
        return;
    if (VerGrafico)
        grfSaldo->Muestra(FExtracto, FCuenta);
    lvEuros->setVisible(!VerGrafico);
    grfSaldo->setVisible(VerGrafico);
    btnGrafico->setText(VerGrafico ? QStringLiteral("&Lista") : QStringLiteral("&Gráfico"));
    if (VerGrafico)
        grfSaldo->vwSaldo->setFocus();
    else
        lvEuros->setFocus();
}

// El movimiento del punto pulsado, elegido en la lista y arriba del todo. Si la búsqueda
// lo esconde, se vacía: quien pulsa un punto quiere ver ese movimiento, y elegir otro o
// ninguno le engañaría.
void TfrmPrincipal::EligeMovimientoDelGrafico(int Posicion) {
    btnGraficoClick();
    Modelo()->AnunciaFilas();
    const int Origen = Modelo()->BuscaPosicion(Posicion);
    if (Origen < 0)
        return;
    if (FilaVistaDe(Origen) < 0)
        edtBuscar->clear(); // la lista entera, en el acto
    const int Fila = FilaVistaDe(Origen);
    if (Fila < 0)
        return;
    lvEuros->selectRow(Fila);
    lvEuros->scrollTo(lvEuros->model()->index(Fila, 0), QAbstractItemView::PositionAtTop);
}

void TfrmPrincipal::Imprimir() {
    if (CompruebaFicheroAbierto())
        ImprimeListado(lvEuros);
}

// Qt no avisa de que falte impresora: sin ninguna, el diálogo ofrece el PDF.
// Se imprime lo leído entero: si la carga sigue, se espera a que acabe.
void TfrmPrincipal::ImprimeListado(QTableView* List) {
    if (!EsperaFinCarga(QStringLiteral("imprimirlo")))
        return;
    Q_UNUSED(List);
    const QScopedValueRollback Imprimiendo(FImprimiendo, true);
    const TModeloMovimientos* Lista = Modelo();
    TDatosListado Datos = DatosListado();
    TOpcionesImpresion Opciones;
    if (!EligeFilasImpresas(Datos, Opciones))
        return;
    Opciones.ConConceptos = chkConceptos->isChecked();
    QPrintDialog* Dialogo = dmDatos->dlgImprimir;
    Dialogo->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange);
    const int Paginas = TImpresionListado::CuentaPaginas(
        Datos, *Lista, Opciones.ConConceptos, CreaLienzo(Dialogo->printer())->UltimaLinea(),
        Opciones.Filas);
    Dialogo->setMinMax(1, Paginas);
    Dialogo->printer()->setPrintRange(QPrinter::AllPages); // el rango de la vez anterior no
    Dialogo->printer()->setFromTo(0, 0);
    if (Dialogo->exec() != QDialog::Accepted)
        return;
    QPrinter* Impresora = Dialogo->printer();
    if (Impresora->printRange() == QPrinter::PageRange) {
        Opciones.Desde = Impresora->fromPage();
        Opciones.Hasta = Impresora->toPage();
    }
    const std::unique_ptr<TLienzoListado> Lienzo = CreaLienzo(Impresora);
    // Las páginas se cuentan de nuevo con la impresora y el papel elegidos, antes de
    // empezar: un rango que empieza tras la última no da ni una hoja en blanco.
    const int PaginasListado = TImpresionListado::CuentaPaginas(
        Datos, *Lista, Opciones.ConConceptos, Lienzo->UltimaLinea(), Opciones.Filas);
    if (Opciones.Desde > PaginasListado) {
        MuestraMensaje(this, QMessageBox::Warning, TituloAviso,
                       QStringLiteral("El listado tiene %1: no hay ninguna desde la página %2.")
                           .arg(CuentaCosas(PaginasListado, QStringLiteral("página"),
                                            QStringLiteral("páginas")))
                           .arg(Opciones.Desde));
        return;
    }
    const int Total = std::min(Opciones.Hasta, PaginasListado);
    QCoreApplication::processEvents();
    PonOcupado();
    if (!Lienzo->Empieza()) {
        QuitaOcupado();
        MuestraMensaje(this, QMessageBox::Critical, TituloAviso,
                       QStringLiteral("Imposible inicializar la impresora"));
        return;
    }
    QProgressDialog Progreso(this);
    Progreso.setWindowTitle(TituloVentana);
    Progreso.setWindowModality(Qt::ApplicationModal);
    Progreso.setMinimumDuration(500);
    Progreso.setRange(std::max(0, Opciones.Desde - 1), Total);
    Opciones.AlEmpezarPagina = [&Progreso, Total](int Pagina) {
        Progreso.setLabelText(QStringLiteral("Imprimiendo página %1 de %2").arg(Pagina).arg(Total));
        Progreso.setValue(Pagina - 1);
        // Con el aviso a la vista, la ventana se repinta y Cancelar responde.
        QCoreApplication::processEvents(Progreso.isVisible() ? QEventLoop::AllEvents
                                                             : QEventLoop::ExcludeUserInputEvents);
        return !Progreso.wasCanceled();
    };
    bool Retirado = true;
    bool Escrito = true;
    if (TImpresionListado(*Lienzo).Imprime(Datos, *Lista, Opciones))
        Escrito = Lienzo->Termina();
    else
        Retirado = Lienzo->Cancela();
    QuitaOcupado();
    if (!Escrito)
        MuestraMensaje(
            this, QMessageBox::Critical, TituloAviso,
            Impresora->outputFileName().isEmpty()
                ? QStringLiteral("La impresora no ha aceptado el listado.")
                : QStringLiteral("No se ha podido escribir entero «%1». Puede que el disco esté "
                                 "lleno; el fichero que hubiera sigue como estaba.")
                      .arg(Impresora->outputFileName()));
    if (!Retirado)
        MuestraMensaje(
            this, QMessageBox::Information, TituloAviso,
            QStringLiteral("Impresión cancelada, pero la impresora no permite retirarla: las "
                           "páginas ya preparadas pueden imprimirse igualmente. Si no las "
                           "quiere, quítelas de la cola de impresión."));
}

// Con una búsqueda que esconde movimientos, pregunta si se imprimen solo los que se ven;
// si es que sí, esos, en el orden de la lista, y el listado lo dice. Falso si se cancela.
bool TfrmPrincipal::EligeFilasImpresas(TDatosListado& Datos, TOpcionesImpresion& Opciones) {
    FBuscador->Acaba(); // con las últimas filas de la carga
    const int Total = Modelo()->NumFilas();
    const int Mostradas = FBuscador->Mostradas();
    if (!FBuscador->Activo() || Mostradas >= Total)
        return true;
    const auto Respuesta = MuestraMensaje(
        this, QMessageBox::Question, TituloAviso,
        QStringLiteral("La búsqueda muestra %1 de %2 movimientos.\n\n¿Desea imprimir solo los "
                       "movimientos que se ven? Con «No» se imprimen todos.")
            .arg(FormateaCentimos(qint64(Mostradas) * 100, false),
                 FormateaCentimos(qint64(Total) * 100, false)),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (Respuesta == QMessageBox::No)
        return true;
    if (Respuesta != QMessageBox::Yes)
        return false;
    std::vector<int> Filas;
    Filas.reserve(size_t(Mostradas));
    for (int Fila = 0; Fila < Mostradas; ++Fila)
        Filas.push_back(FBuscador->FilaOrigen(Fila));
    Opciones.Filas = std::move(Filas);
    Datos.Seleccion = TSeleccionListado{FBuscador->Texto(), Mostradas, Total, FBuscador->SumaDebe(),
                                        FBuscador->SumaHaber()};
    return true;
}

// Espera, a la vista y con Cancelar, a que acabe la carga en curso. Falso si se cancela.
bool TfrmPrincipal::EsperaFinCarga(const QString& Para) {
    if (!FCargaActual)
        return true;
    QProgressDialog Espera(
        QStringLiteral("Esperando a que acabe la lectura del extracto para %1 entero...").arg(Para),
        QStringLiteral("Cancelar"), 0, 0, this);
    Espera.setObjectName(QStringLiteral("dlgEsperaCarga"));
    Espera.setWindowTitle(TituloVentana);
    Espera.setWindowModality(Qt::ApplicationModal);
    Espera.setMinimumDuration(0);
    Espera.setValue(0);
    while (FCargaActual && !Espera.wasCanceled())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return !FCargaActual;
}

// La cuenta a la vista, con los mismos textos que la ventana.
// Los saldos se muestran cuando acaba la carga, como se leyeron.
TDatosListado TfrmPrincipal::DatosListado() const {
    if (!FExtracto || FCuenta >= FExtracto->NumCuentas())
        return {};
    TDatosListado Datos = DatosDeCuenta(FExtracto->Nombre(), FExtracto->Cabecera(FCuenta),
                                        FExtracto->CuentaLeida(FCuenta));
    const TResumenExtracto* Resumen = FExtracto->Resumen();
    if (Resumen && Resumen->Fin.Error.Hay)
        Datos.Incompleto = QStringLiteral("la lectura se detuvo en la %1; faltan los "
                                          "movimientos siguientes.")
                               .arg(Resumen->Fin.Error.Texto());
    return Datos;
}

// F1: la ayuda directamente en su contenido, sin el Acerca de.
void TfrmPrincipal::MuestraAyuda() {
    HtmlHelpW(this, FicheroAyuda, HH_DISPLAY_TOPIC, 0);
}

void TfrmPrincipal::MuestraAcerca() {
    TAcercaF::Launch();
    HtmlHelpW(nullptr, FicheroAyuda, HH_HELP_CONTEXT, 1);
}

void TfrmPrincipal::AbreLineaOrdenes(const QStringList& Argumentos) {
    if (Argumentos.size() != 2)
        return;
    OcultaInicio();
    AbreFicheroElegido(QFileInfo(Argumentos[1]).absoluteFilePath());
}

// --- Apertura de un extracto ---

bool TfrmPrincipal::AbreFichero() {
    OcultaInicio();
    PreparaDialogoAbrir();
    if (dmDatos->dlgAbrir->exec() != QDialog::Accepted)
        return false;
    const QStringList Elegidos = dmDatos->dlgAbrir->selectedFiles();
    if (Elegidos.isEmpty())
        return false;
    AbreFicheroElegido(Elegidos.first());
    return true;
}

// Empieza donde se abrió el último extracto, con los extractos como primer filtro.
void TfrmPrincipal::PreparaDialogoAbrir() {
    dmDatos->RenuevaDialogoAbrir();
    QFileDialog* Dialogo = dmDatos->dlgAbrir;
    Dialogo->setWindowTitle(QStringLiteral("Escoger fichero de Movimientos"));
    Dialogo->setDirectory(Preferencias::CarpetaInicial());
    // "*" y no "*.*": aquí un nombre sin punto también es un fichero.
    Dialogo->setNameFilters(
        {QStringLiteral("Extractos AEB43 (*.n43 *.N43 *.aeb43 *.c43 *.q43 *.txt)"),
         QStringLiteral("Todos (*)")});
    // Tras escribir una carpeta y Intro, la lista de sugerencias no se queda encima
    // quitándole las teclas al diálogo.
    const auto OcultaSugerencias = [Dialogo] {
        for (QCompleter* Sugerencias : Dialogo->findChildren<QCompleter*>())
            Sugerencias->popup()->hide();
    };
    connect(Dialogo, &QFileDialog::directoryEntered, Dialogo, OcultaSugerencias);
    if (auto* Nombre = Dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(Nombre, &QLineEdit::returnPressed, Dialogo, [Dialogo, OcultaSugerencias] {
            QTimer::singleShot(0, Dialogo, OcultaSugerencias);
        });
}

bool TfrmPrincipal::AbreFicheroElegido(const QString& Nombre) {
    MuestraEspere();
    const bool Abierto = CargaFichero(Nombre);
    pnlEspere->hide();
    return Abierto;
}

void TfrmPrincipal::MuestraEspere() {
    pnlEspere->move(FondoEuros->width() / 2 - pnlEspere->width() / 2,
                    FondoEuros->height() / 2 - pnlEspere->height() / 2);
    pnlEspere->show();
    pnlEspere->raise();
    pnlEspere->repaint();
}

// Primero la cabecera del fichero nuevo: si no es un extracto, lo que había a la vista
// sigue como estaba.
bool TfrmPrincipal::CargaFichero(const QString& Nombre) {
    PonOcupado();
    const TCodificacion Codificacion = Codificaciones[std::max(0, cmbCodificacion->currentIndex())];
    auto* Nuevo = new TExtracto(Nombre, Codificacion, this);
    if (!Nuevo->LeeCabecera()) {
        const QString Aviso = Nuevo->TextoFallo();
        delete Nuevo;
        if (!FCargaActual)
            QuitaOcupado();
        AvisaDespues(Aviso);
        return false;
    }
    AbandonaCargas();
    LimpiaPantalla();
    CambiaExtracto(Nuevo);
    PonTitulo();
    ArrancaCarga();
    Preferencias::GuardaUltimaCarpeta(QFileInfo(Nombre).absolutePath());
    return true;
}

void TfrmPrincipal::CambiaExtracto(TExtracto* Nuevo) {
    lblComoAbrir->hide();
    FOrdenes.clear();
    delete FExtracto;
    FExtracto = Nuevo;
    FCuenta = 0;
    connect(FExtracto, &TExtracto::CuentaNueva, this, &TfrmPrincipal::AnadeCuenta);
    connect(FExtracto, &TExtracto::ResumenRecibido, this, &TfrmPrincipal::MuestraResumen);
    for (int Cuenta = 0; Cuenta < FExtracto->NumCuentas(); ++Cuenta)
        AnadeCuenta(Cuenta);
}

// Cada cuenta se puede elegir en cuanto el cargador llega a ella.
void TfrmPrincipal::AnadeCuenta(int Cuenta) {
    cmbCuentas->addItem(QString());
    NombraCuentas();
    cmbCuentas->setVisible(cmbCuentas->count() > 1);
    lblCuentas->setVisible(cmbCuentas->isVisibleTo(this));
    if (Cuenta == 0)
        MuestraCuenta(0);
}

// "banco.oficina.cuenta nombre (N movimientos)", con los movimientos leídos hasta ahora.
void TfrmPrincipal::NombraCuentas() {
    for (int Cuenta = 0; Cuenta < cmbCuentas->count(); ++Cuenta) {
        const TCabeceraCuenta& Cabecera = FExtracto->Cabecera(Cuenta);
        const qint64 Movimientos = FExtracto->Modelo(Cuenta)->NumFilas();
        cmbCuentas->setItemText(Cuenta,
                                QStringLiteral("%1 %2 (%3)")
                                    .arg(Cabecera.CodigoCuenta(), Cabecera.Nombre.trimmed(),
                                         CuentaCosas(Movimientos, QStringLiteral("movimiento"),
                                                     QStringLiteral("movimientos"))));
    }
}

// La cuenta elegida no hereda nada de la ordenación de la anterior.
void TfrmPrincipal::cmbCuentasChange(int Cuenta) {
    if (!FExtracto || Cuenta < 0 || Cuenta >= FExtracto->NumCuentas() || Cuenta == FCuenta)
        return;
    OrdenNumerico = OrdenAlfanumerico = OrdenFechas = 0;
    MuestraCuenta(Cuenta);
}

void TfrmPrincipal::MuestraCuenta(int Cuenta) {
    FCuenta = Cuenta;
    VaciaDetalle(); // antes de cambiar la lista: el de la otra cuenta no se busca en esta
    cmbCuentas->setCurrentIndex(Cuenta);
    const TDatosListado Datos = DatosListado();
    MuestraCabecera(Datos.FechaIni, Datos.FechaFin, Datos.CCC, Datos.Nombre);
    statEuros->setText(NombreDivisa(FExtracto->Cabecera(Cuenta).Divisa));
    FBuscador->PonOrigen(Modelo());
    MuestraLista();
    MuestraIndicadorOrden();
    MuestraResumen();
    if (!grfSaldo->isHidden())
        grfSaldo->Muestra(FExtracto, Cuenta);
}

void TfrmPrincipal::MuestraCabecera(const QString& FechaIni, const QString& FechaFin,
                                    const QString& CCC, const QString& Nombre) {
    statFechaIni->setText(FechaIni);
    statFechaFin->setText(FechaFin);
    statCCC->setText(CCC);
    statNombre->setText(Nombre);
}

// Saldos, apuntes, totales y su comprobación de la cuenta a la vista, cuando se saben.
void TfrmPrincipal::MuestraResumen() {
    const TDatosListado Datos = DatosListado();
    const std::pair<QLabel*, const QString*> Campos[] = {
        {statESaldoIni, &Datos.SaldoIni}, {statESaldoFin, &Datos.SaldoFin},
        {statENumDebe, &Datos.NumDebe},   {statETotalDebe, &Datos.TotalDebe},
        {statENumHaber, &Datos.NumHaber}, {statETotalHaber, &Datos.TotalHaber}};
    for (const auto& [Campo, Texto] : Campos)
        Campo->setText(*Texto);
    NombraCuentas();
    MuestraAvisos();
}

namespace {

// Las diferencias de la cuenta y, en la primera, las del fichero.
QStringList DiferenciasDe(const TExtracto& Extracto, int Cuenta) {
    QStringList Diferencias;
    const TResumenExtracto* Resumen = Extracto.Resumen();
    if (!Resumen || Resumen->Fin.Error.Hay)
        return Diferencias;
    if (const TCuentaLeida* Leida = Extracto.CuentaLeida(Cuenta))
        Diferencias << Leida->Diferencias;
    if (Cuenta == 0)
        Diferencias << Resumen->Fin.Diferencias;
    return Diferencias;
}

} // namespace

void TfrmPrincipal::MuestraAvisos() {
    const QStringList Diferencias = DiferenciasDe(*FExtracto, FCuenta);
    lblDiferencias->setVisible(!Diferencias.isEmpty());
    if (!Diferencias.isEmpty()) {
        const QString Linea = QStringLiteral("Los totales no cuadran: ") + Diferencias.first();
        lblDiferencias->setText(QStringLiteral("<a href=\"diferencias\" style=\"color:red\">%1</a>")
                                    .arg(Linea.toHtmlEscaped()));
        PoneAyudaLlana(lblDiferencias, Diferencias.join(QLatin1Char('\n')));
    }
    const TResumenExtracto* Resumen = FExtracto->Resumen();
    const int NoUsados = Resumen ? Resumen->Fin.RegistrosNoUsados : 0;
    lblAvisos->setText(NoUsados > 0 ? AvisoNoUsados(NoUsados) : QString());
}

void TfrmPrincipal::lblDiferenciasClick() {
    MuestraMensaje(this, QMessageBox::Warning, TituloAviso,
                   QStringLiteral("Los totales no cuadran:\n\n") +
                       DiferenciasDe(*FExtracto, FCuenta).join(QLatin1Char('\n')));
}

// Si el fichero ya no se puede leer, sigue a la vista como estaba y el selector vuelve a
// decir cómo se leyó.
void TfrmPrincipal::cmbCodificacionChange(int) {
    if (!FExtracto)
        return;
    const QString Nombre = FExtracto->Nombre(); // cargarlo otra vez borra el extracto
    if (AbreFicheroElegido(Nombre))
        return;
    const auto Leido =
        std::find(std::begin(Codificaciones), std::end(Codificaciones), FExtracto->Codificacion());
    const QSignalBlocker Bloqueo(cmbCodificacion);
    cmbCodificacion->setCurrentIndex(int(Leido - std::begin(Codificaciones)));
}

// Se cuentan los cargadores vivos, pero solo el último decide el fin de la espera.
void TfrmPrincipal::ArrancaCarga() {
    // La lista toma el foco ya, vacía: tomarlo al final la pintaría entera otra vez.
    DaFocoALista();
    ++ThreadsListaEjecutandose;
    TListaEur* Carga = FExtracto->Carga();
    Carga->OnTerminate = [this](TThread* Sender) { FinCarga(Sender); };
    FCargaActual = Carga;
    FCargas.emplace_back(Carga);
    FRelojCarga->start(500); // la barra, si tarda más de medio segundo
    Carga->Start();
}

// Quien recorre "Leer como" con las flechas sigue allí: cada paso vuelve a leer el fichero.
void TfrmPrincipal::DaFocoALista() {
    if (!cmbCodificacion->hasFocus())
        lvEuros->setFocus();
}

void TfrmPrincipal::FinCarga(TThread* Sender) {
    --ThreadsListaEjecutandose;
    std::erase_if(FCargas, [Sender](const QPointer<TThread>& Carga) {
        return Carga.isNull() || Carga == Sender;
    });
    if (Sender != FCargaActual)
        return;
    FCargaActual = nullptr;
    FRelojCarga->stop();
    pbCarga->hide();
    Modelo()->AnunciaFilas();
    ReordenaTrasCarga();
    QuitaOcupado();
    DaFocoALista();
    const auto* Carga = static_cast<const TListaEur*>(Sender);
    if (Carga->Error().Hay)
        AvisaDespues(DescribeCargaDetenida(Carga->Nombre(), Carga->Error()));
}

// Las cargas abandonadas paran en su siguiente línea y sus entregas ya no cambian nada.
void TfrmPrincipal::AbandonaCargas() {
    for (const QPointer<TThread>& Carga : FCargas) {
        if (Carga)
            Carga->Terminate();
    }
    FCargaActual = nullptr;
}

bool TfrmPrincipal::CompruebaFicheroAbierto() {
    if (FExtracto)
        return true;
    const auto Respuesta = MuestraMensaje(this, QMessageBox::Question, TituloAviso, PreguntaAbrir,
                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    return Respuesta == QMessageBox::Yes && AbreFichero();
}

// Un solo nivel de cursor de espera, se pida las veces que se pida.
void TfrmPrincipal::PonOcupado() {
    if (FOcupado)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    FOcupado = true;
}

void TfrmPrincipal::QuitaOcupado() {
    if (!FOcupado)
        return;
    QGuiApplication::restoreOverrideCursor();
    FOcupado = false;
}

// El aviso sale cuando la operación en curso ha terminado.
void TfrmPrincipal::AvisaDespues(const QString& Texto) {
    QTimer::singleShot(0, this, [this, Texto] { Avisa(Texto); });
}

void TfrmPrincipal::Avisa(const QString& Texto) {
    MuestraMensaje(this, QMessageBox::Warning, TituloAviso, Texto);
}

// --- Comodidades: teclado, menús, arrastrar, búsqueda, progreso ---

QFrame* TfrmPrincipal::CreaBuscador() {
    pnlBuscar = CreaPanel(QStringLiteral("pnlBuscar"), FondoEuros);
    edtBuscar = new QLineEdit(pnlBuscar);
    edtBuscar->setObjectName(QStringLiteral("edtBuscar"));
    edtBuscar->setFont(FuenteEtiqueta());
    edtBuscar->setClearButtonEnabled(true);
    edtBuscar->setAccessibleName(QStringLiteral("Buscar"));
    edtBuscar->setAccessibleDescription(
        QStringLiteral("Muestra solo los movimientos que contienen todas las palabras"));
    auto* Rotulo = CreaEtiqueta(QStringLiteral("&Buscar:"), pnlBuscar);
    Rotulo->setBuddy(edtBuscar);
    lblFiltro = new QLabel(pnlBuscar);
    lblFiltro->setObjectName(QStringLiteral("lblFiltro"));
    lblFiltro->setFont(FuenteEtiqueta());
    auto* Fila = FilaEn(pnlBuscar, 8);
    Fila->setContentsMargins(8, 2, 8, 2);
    Fila->addWidget(Rotulo);
    Fila->addWidget(edtBuscar, 1);
    Fila->addWidget(lblFiltro, 2);
    CreaBarraCarga(Fila);
    return pnlBuscar;
}

// Los movimientos leídos; solo si la carga tarda más de medio segundo.
void TfrmPrincipal::CreaBarraCarga(QHBoxLayout* Fila) {
    pbCarga = new QProgressBar(pnlBuscar);
    pbCarga->setObjectName(QStringLiteral("pbCarga"));
    pbCarga->setFont(FuenteEtiqueta());
    pbCarga->setAccessibleName(QStringLiteral("Progreso de la lectura"));
    pbCarga->setTextVisible(true);
    pbCarga->hide();
    Fila->addWidget(pbCarga, 1);
    FRelojCarga = new QTimer(this);
    FRelojCarga->setObjectName(QStringLiteral("FRelojCarga"));
    connect(FRelojCarga, &QTimer::timeout, this, &TfrmPrincipal::MuestraProgresoCarga);
}

void TfrmPrincipal::MuestraProgresoCarga() {
    if (!FCargaActual || !FExtracto) {
        FRelojCarga->stop();
        return;
    }
    FRelojCarga->setInterval(100);
    // La barra avanza con los bytes leídos del fichero; el texto da también las filas.
    const qint64 Tamano = FExtracto->TamanoFichero();
    const qint64 Leidos = std::min(FExtracto->BytesLeidos(), Tamano);
    const int Milesimas = Tamano > 0 ? static_cast<int>(Leidos * 1000 / Tamano) : 0;
    pbCarga->setRange(0, 1000);
    pbCarga->setValue(Milesimas);
    const QString Texto = QStringLiteral("%1 %: %2 movimientos leídos")
                              .arg(Milesimas / 10)
                              .arg(FormateaCentimos(FExtracto->NumMovimientos() * 100, false));
    pbCarga->setFormat(Texto);
    pbCarga->setAccessibleDescription(Texto);
    pbCarga->show();
}

void TfrmPrincipal::CreaComoAbrir() {
    lblComoAbrir = new QLabel(TextoComoAbrir, FondoEuros);
    lblComoAbrir->setObjectName(QStringLiteral("lblComoAbrir"));
    lblComoAbrir->setAlignment(Qt::AlignCenter);
    lblComoAbrir->setFont(FuenteEtiqueta());
}

// La imagen se va al intentar abrir; la pista de cómo abrir, cuando hay un extracto.
void TfrmPrincipal::OcultaInicio() {
    pnlimage->hide();
}

QAction* TfrmPrincipal::CreaAccion(const QString& Nombre, const QString& Texto,
                                   const QKeySequence& Tecla) {
    auto* Accion = new QAction(Texto, this);
    Accion->setObjectName(Nombre);
    Accion->setShortcut(Tecla);
    Accion->setShortcutContext(Qt::WindowShortcut);
    addAction(Accion);
    return Accion;
}

void TfrmPrincipal::CreaAcciones() {
    actAbrir = CreaAccion(QStringLiteral("actAbrir"), QStringLiteral("Abrir fichero"),
                          QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(actAbrir, &QAction::triggered, this, &TfrmPrincipal::btnAbrirFicheroClick);
    actImprimir = CreaAccion(QStringLiteral("actImprimir"), QStringLiteral("Imprimir"),
                             QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(actImprimir, &QAction::triggered, this, &TfrmPrincipal::btnImprimirClick);
    actSalir = CreaAccion(QStringLiteral("actSalir"), QStringLiteral("Salir"),
                          QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(actSalir, &QAction::triggered, this, &TfrmPrincipal::btnSalirClick);
    actAyuda =
        CreaAccion(QStringLiteral("actAyuda"), QStringLiteral("Ayuda"), QKeySequence(Qt::Key_F1));
    connect(actAyuda, &QAction::triggered, this, &TfrmPrincipal::MuestraAyuda);
    actBuscar = CreaAccion(QStringLiteral("actBuscar"), QStringLiteral("Buscar"),
                           QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(actBuscar, &QAction::triggered, this, [this] {
        edtBuscar->setFocus(Qt::ShortcutFocusReason);
        edtBuscar->selectAll();
    });
    actCopiar = CreaAccion(QStringLiteral("actCopiar"), QStringLiteral("Copiar"),
                           QKeySequence(Qt::CTRL | Qt::Key_C));
    // En la casilla de búsqueda, Ctrl+C copia su texto.
    actCopiar->setShortcutContext(Qt::WidgetShortcut);
    lvEuros->addAction(actCopiar);
    connect(actCopiar, &QAction::triggered, this, &TfrmPrincipal::CopiaMovimiento);
    actCopiarImporte = new QAction(QStringLiteral("Copiar el importe"), this);
    actCopiarImporte->setObjectName(QStringLiteral("actCopiarImporte"));
    connect(actCopiarImporte, &QAction::triggered, this, &TfrmPrincipal::CopiaImporte);
    for (int Col = 0; Col < std::min<int>(10, NumColumnas); ++Col) {
        QAction* Ordenar =
            CreaAccion(QStringLiteral("actOrdenar%1").arg(Col),
                       QStringLiteral("Ordenar por %1").arg(TModeloMovimientos::TituloColumna(Col)),
                       QKeySequence(Qt::CTRL | (Col == 9 ? Qt::Key_0 : Qt::Key(Qt::Key_1 + Col))));
        connect(Ordenar, &QAction::triggered, this, [this, Col] { OrdenaListaColumnClick(Col); });
        actOrdenar << Ordenar;
    }
    actOrdenarPor = CreaAccion(QStringLiteral("actOrdenarPor"), QStringLiteral("Ordenar por..."),
                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    connect(actOrdenarPor, &QAction::triggered, this,
            [this] { MuestraMenuTitulos(lvEuros->horizontalHeader()->rect().bottomLeft()); });
}

void TfrmPrincipal::CreaMenus() {
    FMenuLista = new QMenu(this);
    FMenuLista->setObjectName(QStringLiteral("mnuLista"));
    FMenuLista->addAction(actCopiar);
    FMenuLista->addAction(actCopiarImporte);
    FMenuOrdenar = new QMenu(this);
    FMenuOrdenar->setObjectName(QStringLiteral("mnuOrdenar"));
    for (int Col = 0; Col < NumColumnas; ++Col) {
        QAction* Ordenar = FMenuOrdenar->addAction(
            QStringLiteral("Ordenar por %1").arg(TModeloMovimientos::TituloColumna(Col)));
        Ordenar->setEnabled(ComparacionDeColumna(Col) != TComparacion::Ninguna);
        connect(Ordenar, &QAction::triggered, this, [this, Col] { OrdenaListaColumnClick(Col); });
    }
}

void TfrmPrincipal::MuestraMenuLista(const QPoint& Punto) {
    const bool HayFila = FilaElegida() >= 0;
    actCopiar->setEnabled(HayFila);
    actCopiarImporte->setEnabled(HayFila);
    FMenuLista->popup(lvEuros->viewport()->mapToGlobal(Punto));
    actCopiar->setEnabled(true);
}

void TfrmPrincipal::MuestraMenuTitulos(const QPoint& Punto) {
    FMenuOrdenar->popup(lvEuros->horizontalHeader()->mapToGlobal(Punto));
}

// Fila del modelo de la cuenta del movimiento elegido, o -1.
int TfrmPrincipal::FilaElegida() const {
    const QModelIndex Actual = lvEuros->currentIndex();
    if (!Actual.isValid() || !lvEuros->selectionModel()->isRowSelected(Actual.row()))
        return -1;
    const int Fila = FilaOrigen(Actual.row());
    return Fila < Modelo()->NumFilas() ? Fila : -1;
}

// Una línea con las columnas separadas por tabuladores; los conceptos, separados por " / ".
void TfrmPrincipal::CopiaMovimiento() {
    const int Fila = FilaElegida();
    if (Fila < 0)
        return;
    QStringList Campos;
    for (int Col = 0; Col < NumColumnas; ++Col)
        Campos << Modelo()->Texto(Fila, Col).replace(QLatin1Char('\t'), QLatin1Char(' '));
    QGuiApplication::clipboard()->setText(Campos.join(QLatin1Char('\t')));
}

void TfrmPrincipal::CopiaImporte() {
    const int Fila = FilaElegida();
    if (Fila < 0)
        return;
    const int Col = Modelo()->EsDebe(Fila) ? ColImporteDebe : ColImporteHaber;
    QGuiApplication::clipboard()->setText(Modelo()->Texto(Fila, Col).trimmed());
}

// Mientras se imprime no se suelta nada: la impresión lee el extracto que está a la vista.
void TfrmPrincipal::dragEnterEvent(QDragEnterEvent* Evento) {
    if (!FImprimiendo && !FicheroSoltado(Evento).isEmpty())
        Evento->acceptProposedAction();
}

// Soltar un fichero es elegirlo en "Abrir Fichero".
void TfrmPrincipal::dropEvent(QDropEvent* Evento) {
    const QString Nombre = FicheroSoltado(Evento);
    if (FImprimiendo || Nombre.isEmpty())
        return;
    Evento->acceptProposedAction();
    QTimer::singleShot(0, this, [this, Nombre] {
        if (FImprimiendo)
            return;
        OcultaInicio();
        AbreFicheroElegido(Nombre);
    });
}

// "fichero — Lumbre 43 (...)" con un extracto abierto.
void TfrmPrincipal::PonTitulo() {
    setWindowTitle(FExtracto ? QFileInfo(FExtracto->Nombre()).fileName() + QStringLiteral(" — ") +
                                   TituloVentana
                             : TituloVentana);
}

// La primera vez, maximizada y con los anchos de diseño; después, como se dejó.
void TfrmPrincipal::RestauraVentana() {
    AplicaAnchosGuardados();
    const QByteArray Geometria = Preferencias::GeometriaVentana();
    if (Geometria.isEmpty() || !restoreGeometry(Geometria))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TfrmPrincipal::AplicaAnchosGuardados() {
    const QList<int> Anchos = Preferencias::AnchosColumnas();
    if (Anchos.size() != NumColumnas)
        return;
    FAjustandoAnchos = true;
    for (int Col = 0; Col < NumColumnas; ++Col)
        lvEuros->horizontalHeader()->resizeSection(Col, Anchos[Col]);
    FAjustandoAnchos = false;
    FAnchosDelUsuario = true;
}

void TfrmPrincipal::GuardaVentana() {
    if (FAnchosDelUsuario) {
        QList<int> Anchos;
        for (int Col = 0; Col < NumColumnas; ++Col)
            Anchos << lvEuros->horizontalHeader()->sectionSize(Col);
        Preferencias::GuardaAnchosColumnas(Anchos);
    }
    Preferencias::GuardaGeometriaVentana(saveGeometry());
}

void TfrmPrincipal::ConectaBuscador() {
    connect(edtBuscar, &QLineEdit::textChanged, FBuscador, &TBuscador::Busca);
    connect(FBuscador, &TBuscador::Cambiado, this, [this] {
        MuestraLista();
        MuestraFiltro();
    });
    lblFiltro->hide();
}

// La lista muestra la cuenta entera o, con búsqueda, sus filas que coinciden; los anchos
// y el movimiento del detalle (si se sigue viendo) se conservan.
void TfrmPrincipal::MuestraLista() {
    QAbstractItemModel* Nuevo =
        FBuscador->Activo() ? static_cast<QAbstractItemModel*>(FBuscador->Filtrado()) : Modelo();
    if (lvEuros->model() != Nuevo)
        CambiaModeloLista(Nuevo);
    VuelveAElegir();
}

void TfrmPrincipal::CambiaModeloLista(QAbstractItemModel* Nuevo) {
    QList<int> Anchos;
    for (int Col = 0; Col < NumColumnas; ++Col)
        Anchos << lvEuros->horizontalHeader()->sectionSize(Col);
    lvEuros->setModel(Nuevo);
    FAjustandoAnchos = true;
    for (int Col = 0; Col < NumColumnas; ++Col)
        lvEuros->horizontalHeader()->resizeSection(Col, Anchos[Col]);
    FAjustandoAnchos = false;
    connect(lvEuros->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmPrincipal::lvEurosSelectItem);
    MuestraIndicadorOrden();
}

// Rehacer la lista (otra búsqueda, ordenar con búsqueda) borra la selección: vuelve a
// elegirse el movimiento del detalle si la lista lo muestra; si no, el detalle se vacía.
void TfrmPrincipal::VuelveAElegir() {
    if (FPosicionDetalle < 0 || FilaElegida() >= 0)
        return;
    const int Fila = FilaVistaDe(Modelo()->BuscaPosicion(FPosicionDetalle));
    if (Fila < 0) {
        VaciaDetalle();
        return;
    }
    lvEuros->selectionModel()->setCurrentIndex(lvEuros->model()->index(Fila, 0),
                                               QItemSelectionModel::ClearAndSelect |
                                                   QItemSelectionModel::Rows);
}

// "N de M movimientos" y las sumas de lo que se ve, solo con búsqueda.
void TfrmPrincipal::MuestraFiltro() {
    lblFiltro->setVisible(FBuscador->Activo());
    if (!FBuscador->Activo())
        return;
    lblFiltro->setText(QStringLiteral("%1 de %2 movimientos    Debe: %3    Haber: %4")
                           .arg(FormateaCentimos(qint64(FBuscador->Mostradas()) * 100, false),
                                FormateaCentimos(qint64(Modelo()->rowCount()) * 100, false),
                                FormateaCentimos(FBuscador->SumaDebe(), true),
                                FormateaCentimos(FBuscador->SumaHaber(), true)));
}

void TfrmPrincipal::VaciaDetalle() {
    pnlDetalle->Vacia();
    FPosicionDetalle = -1;
}

int TfrmPrincipal::FilaOrigen(int FilaVista) const {
    return FBuscador->FilaOrigen(FilaVista);
}

int TfrmPrincipal::FilaVistaDe(int FilaOrigen) const {
    return FilaOrigen < 0 ? -1 : FBuscador->FilaVista(FilaOrigen);
}
