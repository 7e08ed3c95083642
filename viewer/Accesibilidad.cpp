#include "Accesibilidad.h"

#include "CampoAccesible.h"
#include "PanelDetalle.h"
#include "Principal.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// La interfaz propia se registra antes de que nadie pregunte por el campo: desde entonces
// es la que responde al lector de pantalla, con el texto del momento.
void NombraCampo(QLabel* Campo, const QString& Rotulo) {
    Campo->setAccessibleName(Rotulo);
    QAccessible::registerAccessibleInterface(new TCampoAccesible(Campo));
}

void NombraCampos(TfrmPrincipal* F) {
    NombraCampo(F->statFechaIni, QStringLiteral("Fecha inicial"));
    NombraCampo(F->statFechaFin, QStringLiteral("Fecha final"));
    NombraCampo(F->statCCC, QStringLiteral("Código Cuenta"));
    NombraCampo(F->statNombre, QStringLiteral("Nombre abreviado"));
    NombraCampo(F->statESaldoIni, QStringLiteral("Saldo Inicial"));
    NombraCampo(F->statESaldoFin, QStringLiteral("Saldo Final"));
    NombraCampo(F->statENumDebe, QStringLiteral("Apuntes DEBE"));
    NombraCampo(F->statETotalDebe, QStringLiteral("Total DEBE"));
    NombraCampo(F->statENumHaber, QStringLiteral("Apuntes HABER"));
    NombraCampo(F->statETotalHaber, QStringLiteral("Total HABER"));
    NombraCampo(F->lblFiltro, QStringLiteral("Resultado de la búsqueda"));
    NombraCampo(F->lblAvisos, QStringLiteral("Avisos de la lectura"));
}

// Los botones ya se anuncian por su texto (sin el '&'); la lista, por sus títulos de
// columna y sus celdas.
void NombraControles(TfrmPrincipal* F) {
    F->btnAbrirFichero->setAccessibleDescription(QStringLiteral("Abre un extracto AEB43"));
    F->btnImprimir->setAccessibleDescription(QStringLiteral("Imprime el listado del extracto"));
    F->btnAcerca->setAccessibleDescription(
        QStringLiteral("Muestra la versión del programa y después su ayuda"));
    F->btnSalir->setAccessibleDescription(QStringLiteral("Cierra el programa"));
    F->btnGrafico->setAccessibleDescription(
        QStringLiteral("Muestra el gráfico del saldo en el sitio de la lista, o vuelve a ella"));
    F->lvEuros->setAccessibleName(QStringLiteral("Movimientos"));
    F->lvEuros->setAccessibleDescription(
        QStringLiteral("Movimientos del extracto; un clic en el título de una columna "
                       "ordena por ella"));
    F->pnlEspere->setAccessibleName(F->lblEspere->text());
    F->Image2->setAccessibleName(QStringLiteral("Lumbre 43"));
    F->image1->setAccessibleName(QStringLiteral("Logotipo"));
}

void OrdenaTabulador(TfrmPrincipal* F) {
    QWidget::setTabOrder(F->btnAbrirFichero, F->btnImprimir);
    QWidget::setTabOrder(F->btnImprimir, F->btnAcerca);
    QWidget::setTabOrder(F->btnAcerca, F->btnSalir);
    QWidget::setTabOrder(F->btnSalir, F->btnGrafico);
    QWidget::setTabOrder(F->btnGrafico, F->lvEuros);
    QWidget::setTabOrder(F->lvEuros, F->pnlDetalle);
    QWidget::setTabOrder(F->pnlDetalle->focusProxy(), F->cmbCuentas);
    QWidget::setTabOrder(F->cmbCuentas, F->lblDiferencias);
    QWidget::setTabOrder(F->lblDiferencias, F->cmbCodificacion);
    QWidget::setTabOrder(F->cmbCodificacion, F->chkConceptos);
    // Lo nuevo va después, para que el orden de siempre no cambie; Ctrl+F lleva a buscar.
    QWidget::setTabOrder(F->chkConceptos, F->btnExportar);
    QWidget::setTabOrder(F->btnExportar, F->edtBuscar);
}

} // namespace

void PreparaAccesibilidad(TfrmPrincipal* Ventana) {
    NombraCampos(Ventana);
    NombraControles(Ventana);
    OrdenaTabulador(Ventana);
}
