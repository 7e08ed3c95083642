/*
 * Shows a help file in its own window, with a contents tree beside a browser page. AbreArchivo
 * must succeed first: it opens the file and fills the tree, but leaves the page blank until
 * MuestraContexto or MuestraTema picks a topic. Tree clicks also go through MuestraTema, which
 * turns a topic name into an address for the browser. When the browser's source changes, including
 * through Back and Forward, the matching tree entry is selected. Failures appear as text in the
 * page, not in dialogs.
 */
#include "VentanaAyuda.h"

#include "NavegadorAyuda.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString TituloAyuda = QStringLiteral("Ayuda de Lumbre 43");
constexpr int RolDestino = Qt::UserRole;
} // namespace

TVentanaAyuda::TVentanaAyuda(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("VentanaAyuda"));
    setWindowTitle(TituloAyuda);
    resize(820, 600);

    splAyuda = new QSplitter(Qt::Horizontal, this);
    tvContenido = new QTreeWidget(splAyuda);
    tvContenido->setObjectName(QStringLiteral("tvContenido"));
    tvContenido->setHeaderHidden(true);
    tvContenido->setColumnCount(1);
    tvContenido->setAccessibleName(QStringLiteral("Contenido de la ayuda"));
    navAyuda = new TNavegadorAyuda(splAyuda);
    navAyuda->setObjectName(QStringLiteral("navAyuda"));
    navAyuda->setAccessibleName(QStringLiteral("Tema de la ayuda"));
    // Handed over once by address: AbreArchivo reopens this same object and does not pass it
    // again.
    navAyuda->PonArchivo(&FArchivo);
    splAyuda->setStretchFactor(0, 0);
    splAyuda->setStretchFactor(1, 1);
    splAyuda->setSizes({220, 600});

    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    // CreaBotonera connects to navAyuda, so the browser must already exist here.
    capa->addLayout(CreaBotonera());
    capa->addWidget(splAyuda);
    // Escape cierra la ayuda, como un diálogo.
    auto* Cierra = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(Cierra, &QShortcut::activated, this, &QWidget::close);

    connect(tvContenido, &QTreeWidget::itemClicked, this, &TVentanaAyuda::tvContenidoItemClicked);
    // Activation covers the keyboard. Where one click also activates, the slot runs twice, and the
    // second run finds the topic already shown.
    connect(tvContenido, &QTreeWidget::itemActivated, this, &TVentanaAyuda::tvContenidoItemClicked);
    connect(navAyuda, &QTextBrowser::sourceChanged, this, &TVentanaAyuda::navAyudaSourceChanged);
}

// Atrás y Adelante por los temas vistos: Alt+A y Alt+D por su rótulo, y también
// Alt+Izquierda y Alt+Derecha (un botón solo tiene un atajo propio).
QHBoxLayout* TVentanaAyuda::CreaBotonera() {
    btnAtras = new QPushButton(QStringLiteral("&Atrás"), this);
    btnAtras->setObjectName(QStringLiteral("btnAtras"));
    btnAtras->setEnabled(false);
    btnAdelante = new QPushButton(QStringLiteral("A&delante"), this);
    btnAdelante->setObjectName(QStringLiteral("btnAdelante"));
    btnAdelante->setEnabled(false);
    auto* Atras = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
    // animateClick does nothing on a disabled button, so the shortcut obeys the same history state
    // as the mouse.
    connect(Atras, &QShortcut::activated, btnAtras, &QAbstractButton::animateClick);
    auto* Adelante = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Right), this);
    connect(Adelante, &QShortcut::activated, btnAdelante, &QAbstractButton::animateClick);
    connect(btnAtras, &QPushButton::clicked, navAyuda, &QTextBrowser::backward);
    connect(btnAdelante, &QPushButton::clicked, navAyuda, &QTextBrowser::forward);
    connect(navAyuda, &QTextBrowser::backwardAvailable, btnAtras, &QWidget::setEnabled);
    connect(navAyuda, &QTextBrowser::forwardAvailable, btnAdelante, &QWidget::setEnabled);
    auto* Fila = new QHBoxLayout;
    Fila->setContentsMargins(4, 4, 4, 0);
    Fila->addWidget(btnAtras);
    Fila->addWidget(btnAdelante);
    Fila->addStretch(1);
    return Fila;
}

// Returns false on failure, with the reason already shown in the page. Asking again for the path
// already open keeps the current page and history.
bool TVentanaAyuda::AbreArchivo(const QString& ruta) {
    if (FArchivo.Abierto() && FArchivo.Ruta() == ruta)
        return true;
    navAyuda->clear();
    // Without this, Back could lead to addresses that belong to the previous file.
    navAyuda->clearHistory();
    // Tells MuestraTema that the next page must be read again even if its address is unchanged.
    FRecargar = true;
    const bool abierto = FArchivo.Abre(ruta);
    // Runs even when opening failed, so the old file's entries do not depend on success to be
    // replaced.
    LlenaContenido();
    if (!abierto) {
        setWindowTitle(TituloAyuda);
        // Both strings go into HTML, where a name with & or < would otherwise be read as markup.
        const QString nombre = QFileInfo(ruta).fileName().toHtmlEscaped();
        const QString donde = ruta.toHtmlEscaped();
        if (!QFileInfo::exists(ruta))
            MuestraAviso(QStringLiteral("No se encuentra el fichero de ayuda «%1».<br>Debería "
                                        "estar en «%2».")
                             .arg(nombre, donde));
        else
            MuestraAviso(QStringLiteral("No se puede leer el fichero de ayuda «%1»: no es un "
                                        "fichero de ayuda válido o está dañado.<br>Ruta: «%2».")
                             .arg(nombre, donde));
        return false;
    }
    const QString titulo = FArchivo.Sistema().Titulo;
    setWindowTitle(titulo.isEmpty() ? TituloAyuda : titulo);
    return true;
}

void TVentanaAyuda::MuestraContexto(quint32 contexto) {
    if (!FArchivo.Abierto())
        return;
    MuestraTema(FArchivo.TemaDeContexto(contexto));
}

// An empty or unknown topic falls back to the file's initial one; the notice appears only if that
// is missing too.
void TVentanaAyuda::MuestraTema(const QString& tema) {
    if (!FArchivo.Abierto())
        return;
    QString objeto = tema.isEmpty() ? QString() : FArchivo.BuscaObjeto(tema);
    if (objeto.isEmpty())
        objeto = FArchivo.TemaInicial();
    if (objeto.isEmpty()) {
        MuestraAviso(QStringLiteral("El fichero de ayuda «%1» no tiene ningún tema que mostrar.")
                         .arg(FArchivo.Ruta().toHtmlEscaped()));
        return;
    }
    QUrl direccion = TNavegadorAyuda::DireccionDe(objeto);
    // For "a.htm#b" the mark is at 5, so the fragment becomes "b".
    const qsizetype almohadilla = tema.indexOf(QLatin1Char('#'));
    if (almohadilla >= 0)
        direccion.setFragment(tema.mid(almohadilla + 1));
    // Must be worked out before setSource, which replaces source(). Fragments are left out because
    // they only move within one page.
    const bool mismoTema = navAyuda->source().adjusted(QUrl::RemoveFragment) ==
                           direccion.adjusted(QUrl::RemoveFragment);
    navAyuda->setSource(direccion);
    // setSource does not load the document again when only the fragment differs or nothing does.
    // After a change of file the same address can name other content, and the page was cleared, so
    // it needs a forced reload.
    if (mismoTema && FRecargar)
        navAyuda->reload();
    FRecargar = false;
}

// The text is inserted as HTML, so callers must escape file names first. The tree stays hidden
// until LlenaContenido runs again.
void TVentanaAyuda::MuestraAviso(const QString& texto) {
    tvContenido->hide();
    navAyuda->setHtml(QStringLiteral("<h3>No se puede mostrar la ayuda</h3><p>%1</p>").arg(texto));
}

// Rebuilds the tree from a flat list with levels. padres holds the branch down to the last item
// added, so its size is the deepest level the next entry may take.
void TVentanaAyuda::LlenaContenido() {
    tvContenido->clear();
    QList<QTreeWidgetItem*> padres;
    const auto entradas = FArchivo.Contenido();
    for (const TEntradaContenido& entrada : entradas) {
        // Levels 0, 1, 1, 0 give a root, two children and a second root. A jump from 0 to 3 is cut
        // to 1, since padres then holds one item.
        const int nivel = qMin<int>(entrada.Nivel, padres.size());
        padres.resize(nivel);
        auto* item = padres.isEmpty() ? new QTreeWidgetItem(tvContenido)
                                      : new QTreeWidgetItem(padres.last());
        item->setText(0, entrada.Nombre);
        item->setData(0, RolDestino, entrada.Local);
        padres.append(item);
    }
    tvContenido->expandAll();
    tvContenido->setVisible(!entradas.isEmpty());
}

void TVentanaAyuda::tvContenidoItemClicked(QTreeWidgetItem* item) {
    const QString destino = item->data(0, RolDestino).toString();
    // Entries without a destination act only as headings.
    if (!destino.isEmpty())
        MuestraTema(destino);
}

void TVentanaAyuda::navAyudaSourceChanged(const QUrl& direccion) {
    // Marca en el contenido la entrada del tema que se está viendo
    const QString objeto = direccion.path();
    // The first match wins; with no match the earlier selection stays. setCurrentItem does not
    // emit itemClicked, so this does not start another navigation.
    for (QTreeWidgetItemIterator it(tvContenido); *it; ++it) {
        const QString destino = (*it)->data(0, RolDestino).toString();
        // Entries pointing inside a page are passed over, because the path compared here carries
        // no fragment and could not tell them apart.
        if (!destino.isEmpty() && !destino.contains(QLatin1Char('#')) &&
            FArchivo.BuscaObjeto(destino) == objeto) {
            tvContenido->setCurrentItem(*it);
            return;
        }
    }
}
