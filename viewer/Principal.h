#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAbstractItemModel;
class QAction;
class QCheckBox;
class QDragEnterEvent;
class QDropEvent;
class QLineEdit;
class QMenu;
class QProgressBar;
class TBuscador;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableView;
class QItemSelection;
class QKeyEvent;
class TExtracto;
class TModeloMovimientos;
class TPanelDetalle;
class TGraficoSaldo;
class QHBoxLayout;
class QKeySequence;
class QTimer;
class TThread;
class TListaEur;
class TLienzoListado;
class QPrinter;
struct TDatosListado;
struct TOpcionesImpresion;

// Ventana principal: cabecera de la cuenta, saldos, totales y la lista de movimientos.
class TfrmPrincipal : public QWidget {
    Q_OBJECT
public:
    // Cómo acaba el proceso al cerrar la ventana; las pruebas la cambian.
    using TAccionSalida = std::function<void(int Estado)>;
    static TAccionSalida TerminaProceso;
    // Lienzo sobre la impresora elegida; las pruebas lo cambian para ver qué se dibuja.
    using TCreaLienzo = std::function<std::unique_ptr<TLienzoListado>(QPrinter* Impresora)>;
    static TCreaLienzo CreaLienzo;

    explicit TfrmPrincipal(QWidget* Padre = nullptr);
    ~TfrmPrincipal() override;

    // Abre el extracto si es el único argumento (lo que pasa "Abrir con").
    void AbreLineaOrdenes(const QStringList& Argumentos);
    // Cargadores cuyo final aún no se ha atendido.
    int CargasSinTerminar() const { return ThreadsListaEjecutandose; }
    // Los movimientos de la cuenta a la vista.
    TModeloMovimientos* Modelo() const;
    // El extracto abierto; nulo si no hay ninguno.
    TExtracto* Extracto() const { return FExtracto; }

    QFrame* pnlCabecera;
    QLabel *statFechaIni, *statFechaFin, *statCCC, *statNombre;
    QLabel* lblCuentas;
    QComboBox* cmbCuentas;
    QFrame* pnlIzquierda;
    QLabel* Image2;
    QPushButton *btnAbrirFichero, *btnImprimir, *btnExportar, *btnAcerca, *btnSalir;
    QCheckBox* chkConceptos;
    QFrame* pnlEuros;
    QFrame *pnlEDebe, *pnlEHaber;
    QLabel *statENumDebe, *statETotalDebe, *statENumHaber, *statETotalHaber;
    QFrame* FondoEuros;
    QFrame* pnlEInfo;
    QLabel *statEuros, *statESaldoIni, *statESaldoFin;
    QLabel* lblDiferencias;
    QFrame* pnlBuscar;
    QLineEdit* edtBuscar;
    QLabel* lblFiltro;
    QProgressBar* pbCarga;
    QTableView* lvEuros;
    TPanelDetalle* pnlDetalle;
    QPushButton* btnGrafico;
    TGraficoSaldo* grfSaldo; // en el sitio de lvEuros cuando se pide
    QLabel* lblAvisos;
    QComboBox* cmbCodificacion;
    QFrame* pnlEspere;
    QLabel* lblEspere;
    QFrame* pnlimage;
    QLabel* image1;
    QLabel* lblComoAbrir;
    // Las órdenes de teclado y de los menús de la lista.
    QAction *actAbrir, *actImprimir, *actSalir, *actAyuda, *actBuscar, *actCopiar,
        *actCopiarImporte, *actOrdenarPor;
    QList<QAction*> actOrdenar; // Ctrl+1 ... Ctrl+0: las diez primeras columnas
    TBuscador* Buscador() const { return FBuscador; }
    // El menú de ordenar por una columna, el mismo que el del título de la lista.
    QMenu* MenuOrdenar() const { return FMenuOrdenar; }

protected:
    void showEvent(QShowEvent* Evento) override;
    void closeEvent(QCloseEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void dragEnterEvent(QDragEnterEvent* Evento) override;
    void dropEvent(QDropEvent* Evento) override;

private slots:
    void btnAbrirFicheroClick();
    void btnImprimirClick();
    void btnExportarClick();
    void btnAcercaClick();
    void btnSalirClick();
    void btnGraficoClick();
    void EligeMovimientoDelGrafico(int Posicion);
    void OrdenaListaColumnClick(int Columna);
    void lvEurosSelectItem(const QItemSelection& Seleccionados, const QItemSelection& Quitados);
    void cmbCuentasChange(int Cuenta);
    void cmbCodificacionChange(int Indice);
    void lblDiferenciasClick();

private:
    void CreaControles();
    QFrame* CreaCabecera();
    QFrame* CreaBandaIzquierda();
    QFrame* CreaPie();
    QFrame* CreaPanelTotales(const QString& Titulo, QLabel*& Numero, QLabel*& Total);
    QFrame* CreaFondoEuros();
    QFrame* CreaInfoEuros();
    void CreaSelectorCuentas(QHBoxLayout* Fila);
    void CreaLista();
    QFrame* CreaPieLista();
    void AjustaColumnas();
    void CreaPanelEspere();
    void CreaPanelImagen();
    void ConectaEventos();
    QFrame* CreaBuscador();
    void CreaBarraCarga(QHBoxLayout* Fila);
    void CreaComoAbrir();
    void CreaAcciones();
    QAction* CreaAccion(const QString& Nombre, const QString& Texto, const QKeySequence& Tecla);
    void CreaMenus();
    void ConectaBuscador();

    void FormCreate();
    void FormShow();
    void FormClose();
    void LimpiaPantalla();
    void FondoEurosResize();
    void Salir();
    void OcultaInicio();
    void PonTitulo();
    void RestauraVentana();
    void GuardaVentana();
    void AplicaAnchosGuardados();

    bool AbreFichero();
    bool AbreFicheroElegido(const QString& Nombre);
    bool CargaFichero(const QString& Nombre);
    void MuestraCabecera(const QString& FechaIni, const QString& FechaFin, const QString& CCC,
                         const QString& Nombre);
    void ArrancaCarga();
    void CambiaExtracto(TExtracto* Nuevo);
    void AnadeCuenta(int Cuenta);
    void NombraCuentas();
    void MuestraCuenta(int Cuenta);
    void MuestraResumen();
    void MuestraAvisos();
    void FinCarga(TThread* Sender);
    void MuestraIndicadorOrden();
    void ReordenaTrasCarga();
    bool EligeExtremo(const QKeyEvent* Tecla);
    void DaFocoALista();
    static bool LlevaFichero(const QEvent* Evento);
    static QString FicheroSoltado(const QDropEvent* Evento);
    static bool EsTeclaDeActivar(const QKeyEvent* Tecla);
    void AbandonaCargas();
    bool CompruebaFicheroAbierto();
    void PreparaDialogoAbrir();
    void MuestraEspere();

    void PonOcupado();
    void QuitaOcupado();
    void AvisaDespues(const QString& Texto);
    void Avisa(const QString& Texto);

    void Imprimir();
    void ImprimeListado(QTableView* List);
    bool EligeFilasImpresas(TDatosListado& Datos, TOpcionesImpresion& Opciones);
    bool EsperaFinCarga(const QString& Para);
    TDatosListado DatosListado() const;
    void MuestraAcerca();
    void MuestraAyuda();

    void MuestraLista();
    void MuestraFiltro();
    int FilaOrigen(int FilaVista) const;
    int FilaVistaDe(int FilaOrigen) const;
    int FilaElegida() const;
    void CambiaModeloLista(QAbstractItemModel* Nuevo);
    void VuelveAElegir();
    void VaciaDetalle();
    void CopiaMovimiento();
    void CopiaImporte();
    void MuestraMenuLista(const QPoint& Punto);
    void MuestraMenuTitulos(const QPoint& Punto);
    void MuestraProgresoCarga();

    int NumeroIndice = 0;
    int OrdenNumerico = 0;
    int OrdenAlfanumerico = 0;
    int OrdenFechas = 0;
    int ThreadsListaEjecutandose = 0;

    // Lo que ve la lista sin extracto abierto.
    TModeloMovimientos* FModeloVacio;
    TExtracto* FExtracto = nullptr;
    int FCuenta = 0;           // la cuenta a la vista
    int FPosicionDetalle = -1; // el movimiento que muestra el detalle, o -1
    // La última ordenación de cada cuenta: columna y sentido usado.
    struct TOrden {
        int Columna;
        int Sentido;
    };
    std::map<TModeloMovimientos*, TOrden> FOrdenes;
    // La carga en curso; las abandonadas siguen vivas hasta que acaban.
    TListaEur* FCargaActual = nullptr;
    std::vector<QPointer<TThread>> FCargas;
    bool FOcupado = false;
    bool FImprimiendo = false;
    bool FAjustandoAnchos = false;
    bool FAnchosDelUsuario = false; // guardados o cambiados por él: solo esos se guardan
    TBuscador* FBuscador;
    QMenu* FMenuLista;
    QMenu* FMenuOrdenar;
    QTimer* FRelojCarga;  // muestra la barra si la carga dura más de medio segundo
    QTimer* FRelojAnchos; // guarda los anchos cuando dejan de cambiar
};

extern TfrmPrincipal* frmPrincipal;
