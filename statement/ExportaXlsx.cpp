/*
 * Turns the accounts and movements of a statement into a spreadsheet book while they are being
 * read, one sheet per account. Each account gets a header block and a row of titles, then one row
 * per movement, then its totals and check. From the table on, FFila is the shared row cursor and
 * only moves down within a sheet: in constant memory mode libxlsxwriter lets go of a row once a
 * later one is started. The first failure stays in FFallo and stops new sheets from being added.
 * The file is only complete once Cierra has run.
 */
#include "ExportaXlsx.h"

#include "Codificacion.h"
#include "Divisas.h"
#include "ExportaCsv.h"
#include "TextosExportacion.h"

#include <QFile>
#include <xlsxwriter.h>

namespace {

// Columnas de la tabla, como las del CSV.
enum TColumna {
    ColCuenta,
    ColFechaOperacion,
    ColFechaValor,
    ColOficina,
    ColConceptoComun,
    ColConceptoPropio,
    ColImporte,
    ColDocumento,
    ColReferencia1,
    ColReferencia2,
    ColConceptos,
    ColDivisa,
    ColSaldo,
    // Thirteen columns, numbered 0 to 12. Anchos and TExportaCsv::Columnas are both indexed with
    // these values, so a new column has to go into all three at the same position.
    NumColumnas
};

constexpr double Anchos[NumColumnas] = {22, 12, 12, 8, 9, 9, 15, 12, 14, 18, 60, 7, 15};

// Filas que siguen a la tabla como mucho sin contar las diferencias.
constexpr int FilasPie = 8;

} // namespace

TExportaXlsx::TExportaXlsx(const QString& NombreFichero) {
    lxw_workbook_options Opciones{};
    Opciones.constant_memory = LXW_TRUE;
    FLibro = workbook_new_opt(QFile::encodeName(NombreFichero).constData(), &Opciones);
    // FLibro stays null from here on: EmpiezaCuenta then adds no sheet and Cierra has nothing to
    // close.
    if (!FLibro) {
        FFallo = QStringLiteral("no se pudo empezar el libro");
        return;
    }
    FNegrita = workbook_add_format(FLibro);
    format_set_bold(FNegrita);
    FFecha = workbook_add_format(FLibro);
    format_set_num_format(FFecha, "dd/mm/yyyy");
    FImporte = workbook_add_format(FLibro);
    format_set_num_format(FImporte, "#,##0.00");
}

TExportaXlsx::~TExportaXlsx() {
    Cierra();
}

void TExportaXlsx::EmpiezaCuenta(const TCabeceraCuenta& Cabecera, const TCuentaPrevia* Previa) {
    FCuenta = TextoLimpio(Cabecera.CodigoCuenta());
    FDivisa = TextoLimpio(CodigoDivisa(Cabecera.Divisa));
    FSaldo = Cabecera.SaldoInicial;
    // Cleared before the early returns, so that the movements of an account left without a sheet
    // can't end up in the sheet of the previous one.
    FHoja = nullptr;
    if (!FLibro || !FFallo.isEmpty())
        return;
    const qint64 Movimientos = Previa ? Previa->Leida.NumMovimientos : 0;
    // Turns down an account that is too long before adding its sheet. With 5 header rows, the
    // titles and 8 rows for the foot, the 1048576 rows of a sheet leave room for 1048562
    // movements. Without a first reading the count is 0, and EscribeMovimiento finds the limit
    // instead.
    if (FilasCabecera + 1 + Movimientos + FilasPie > LXW_ROW_MAX) {
        FFallo = QStringLiteral("la cuenta %1 tiene más movimientos de los que caben en una "
                                "hoja de cálculo")
                     .arg(FCuenta);
        return;
    }
    FHoja = workbook_add_worksheet(FLibro, NombreHoja(Cabecera).toUtf8().constData());
    if (!FHoja) {
        FFallo = QStringLiteral("no se pudo añadir la hoja de la cuenta %1").arg(FCuenta);
        return;
    }
    // The entry for this sheet has to exist before anything is written in it, because MarcaFila
    // updates the last element of the list.
    FUltimasFilas.append(0);
    PreparaTabla(Movimientos);
    EscribeCabecera(Cabecera, Previa);
}

void TExportaXlsx::EscribeMovimiento(const TMovimiento& M) {
    // The balance moves first, so each row shows it after its own movement: 100000 cents and an
    // amount of -2550 give 97450, written as 974.50.
    if (FSaldo)
        *FSaldo += M.Importe();
    if (!FHoja)
        return;
    // The same limit as in EmpiezaCuenta: the first movement goes in row 6, so number 1048562
    // takes row 1048567, the last one accepted. Dropping FHoja skips the rest of the account,
    // totals included.
    if (FFila + FilasPie >= LXW_ROW_MAX) {
        FFallo = QStringLiteral("la cuenta %1 tiene más movimientos de los que caben en una "
                                "hoja de cálculo")
                     .arg(FCuenta);
        FHoja = nullptr;
        return;
    }
    Texto(FFila, ColCuenta, FCuenta);
    Fecha(FFila, ColFechaOperacion, M.FechaOperacion);
    Fecha(FFila, ColFechaValor, M.FechaValor);
    Limpio(FFila, ColOficina, M.Oficina);
    Limpio(FFila, ColConceptoComun, M.ConceptoComun);
    Limpio(FFila, ColConceptoPropio, M.ConceptoPropio);
    Importe(FFila, ColImporte, M.Importe());
    Limpio(FFila, ColDocumento, M.Documento);
    Limpio(FFila, ColReferencia1, M.Referencia1);
    Limpio(FFila, ColReferencia2, M.Referencia2);
    FLimpio.Vacia();
    AgregaConceptos(FLimpio, M.Conceptos);
    Texto(FFila, ColConceptos, FLimpio.Vista());
    Texto(FFila, ColDivisa, FDivisa);
    if (FSaldo) // sin el saldo inicial no se sabe ninguno
        Importe(FFila, ColSaldo, *FSaldo);
    ++FFila;
}

void TExportaXlsx::AcabaCuenta(const TCuentaLeida* Leida) {
    if (FHoja && Leida)
        EscribeTotales(*Leida);
}

void TExportaXlsx::AcabaExtracto(const TFinExtracto& Fin, TCodificacion) {
    // FHoja still points to the sheet of the last account, so this note and the differences of the
    // whole file go below its table, each after a blank row.
    if (FHoja && Fin.Error.Hay) {
        ++FFila;
        Texto(FFila, 0, QStringLiteral("Lectura detenida"), FNegrita);
        Texto(FFila++, 1,
              QStringLiteral("En %1. Solo están los movimientos leídos antes de esa línea.")
                  .arg(TextoLimpio(Fin.Error.Texto())));
    }
    if (FHoja && !Fin.Diferencias.isEmpty()) {
        ++FFila;
        EscribeTextos(QStringLiteral("Fichero"), Fin.Diferencias);
    }
    // Closing comes last because it puts the file together, and doing it here lets the caller see
    // its errors in Fallo. Left to the destructor, they would be lost.
    Cierra();
}

// El número de la cuenta, sin los caracteres que una hoja no admite en su nombre y
// distinto de los de las hojas anteriores y de "History", que Excel se reserva.
QString TExportaXlsx::NombreHoja(const TCabeceraCuenta& Cabecera) {
    QString Base = TextoLimpio(Cabecera.Cuenta);
    for (QChar& C : Base) {
        if (QStringView(u"[]:*?/\\'").contains(C))
            C = QLatin1Char('_');
    }
    // Excel allows 31 characters in a sheet name.
    Base = Base.left(LXW_SHEETNAME_MAX);
    if (Base.isEmpty())
        Base = QStringLiteral("Cuenta");
    QString Nombre = Base;
    const auto Ocupado = [this](const QString& Nombre) {
        const QString Minusculas = Nombre.toLower();
        return Minusculas == QLatin1String("history") || FNombresHoja.contains(Minusculas);
    };
    for (int N = 2; Ocupado(Nombre); ++N) {
        const QString Sufijo = QStringLiteral(" (%1)").arg(N);
        // The base is cut again to make room for the suffix: one of 31 characters keeps 27 before
        // " (2)". Starting from Base each time keeps suffixes from piling up.
        Nombre = Base.left(LXW_SHEETNAME_MAX - Sufijo.size()) + Sufijo;
    }
    FNombresHoja.insert(Nombre.toLower());
    return Nombre;
}

// Anchos, fila de títulos fija y filtro: en memoria constante, antes de la primera fila.
void TExportaXlsx::PreparaTabla(qint64 Movimientos) {
    for (int Columna = 0; Columna < NumColumnas; ++Columna)
        worksheet_set_column(FHoja, Columna, Columna, Anchos[Columna], nullptr);
    worksheet_freeze_panes(FHoja, FilasCabecera + 1, 0);
    // The filter covers the titles and at least one row below them, even with no movements. With 3
    // movements it ends in row 8: titles in row 5, movements in rows 6 to 8.
    const auto Ultima = static_cast<lxw_row_t>(FilasCabecera + std::max<qint64>(Movimientos, 1));
    worksheet_autofilter(FHoja, FilasCabecera, 0, Ultima, NumColumnas - 1);
}

void TExportaXlsx::EscribeCabecera(const TCabeceraCuenta& C, const TCuentaPrevia* Previa) {
    // The rows are filled strictly from top to bottom, as constant memory requires: 0 to 3 here, 4
    // left empty and the titles in 5.
    Texto(0, 0, QStringLiteral("Cuenta"), FNegrita);
    Texto(0, 1, FCuenta);
    Texto(0, 3, QStringLiteral("Titular"), FNegrita);
    Limpio(0, 4, C.Nombre);
    Texto(1, 0, QStringLiteral("Desde"), FNegrita);
    Fecha(1, 1, C.FechaInicial);
    Texto(1, 3, QStringLiteral("Hasta"), FNegrita);
    Fecha(1, 4, C.FechaFinal);
    Texto(2, 0, QStringLiteral("Saldo inicial"), FNegrita);
    if (C.SaldoInicial)
        Importe(2, 1, *C.SaldoInicial);
    Texto(2, 3, QStringLiteral("Saldo final"), FNegrita);
    // This cell sits above movements that haven't been written yet, so its value can only come
    // from the first reading, and only if that one reached the end of the account.
    if (Previa && Previa->Acabada)
        Importe(2, 4, SaldoFinalCuenta(Previa->Leida));
    Texto(3, 0, QStringLiteral("Divisa"), FNegrita);
    Texto(3, 1, FDivisa);
    for (int Columna = 0; Columna < NumColumnas; ++Columna)
        Texto(FilasCabecera, Columna, TExportaCsv::Columnas[Columna], FNegrita);
    FFila = FilasCabecera + 1;
}

void TExportaXlsx::EscribeTotales(const TCuentaLeida& Leida) {
    ++FFila;
    if (const auto& T = Leida.Totales) {
        Texto(FFila, 0, QStringLiteral("Apuntes del debe"), FNegrita);
        Numero(FFila++, 1, T->ApuntesDebe);
        Texto(FFila, 0, QStringLiteral("Total del debe"), FNegrita);
        Importe(FFila++, 1, T->TotalDebe);
        Texto(FFila, 0, QStringLiteral("Apuntes del haber"), FNegrita);
        Numero(FFila++, 1, T->ApuntesHaber);
        Texto(FFila, 0, QStringLiteral("Total del haber"), FNegrita);
        Importe(FFila++, 1, T->TotalHaber);
        Texto(FFila, 0, QStringLiteral("Saldo final"), FNegrita);
        Importe(FFila++, 1, T->SaldoFinal);
    }
    EscribeTextos(QStringLiteral("Comprobación"),
                  Leida.Diferencias.isEmpty()
                      ? QStringList{QStringLiteral("Los totales cuadran con los movimientos.")}
                      : Leida.Diferencias);
}

// El título en la primera columna y cada texto en la segunda, uno por fila.
void TExportaXlsx::EscribeTextos(const QString& Titulo, const QStringList& Textos) {
    Texto(FFila, 0, Titulo, FNegrita);
    for (const QString& Linea : Textos) {
        // Differences aren't counted in FilasPie, so a long list can reach the end of the sheet.
        // The ones that don't fit are left out without setting FFallo.
        if (FFila >= LXW_ROW_MAX)
            return;
        Limpio(FFila++, 1, Linea);
    }
}

void TExportaXlsx::Texto(int Fila, int Columna, QStringView Valor, lxw_format* Formato) {
    // An empty value leaves no cell and doesn't count for MarcaFila.
    if (Valor.isEmpty())
        return;
    FUtf8.clear();
    AnadeUtf8(Valor, FUtf8);
    worksheet_write_string(FHoja, Fila, Columna, FUtf8.c_str(), Formato);
    MarcaFila(Fila);
}

// El texto sin controles ni blancos a los lados.
void TExportaXlsx::Limpio(int Fila, int Columna, QStringView Valor) {
    // The buffer is emptied before Valor is read, so Valor must not be a view of FLimpio itself.
    FLimpio.Vacia();
    AgregaLimpio(FLimpio, Valor);
    Texto(Fila, Columna, FLimpio.Vista());
}

// Los céntimos pasan a número de la hoja solo aquí: su división entre cien es el número
// de coma flotante más cercano al importe, y con dos decimales se lee igual.
void TExportaXlsx::Importe(int Fila, int Columna, qint64 Centimos) {
    worksheet_write_number(FHoja, Fila, Columna, static_cast<double>(Centimos) / 100.0, FImporte);
}

void TExportaXlsx::Numero(int Fila, int Columna, qint64 Valor) {
    worksheet_write_number(FHoja, Fila, Columna, static_cast<double>(Valor), nullptr);
    MarcaFila(Fila);
}

// Una fecha válida como fecha de la hoja; otra, con sus seis caracteres.
void TExportaXlsx::Fecha(int Fila, int Columna, const TFecha& Valor) {
    if (!Valor.Valor.isValid()) {
        Limpio(Fila, Columna, Valor.Original);
        return;
    }
    lxw_datetime Dia{};
    Valor.Valor.getDate(&Dia.year, &Dia.month, &Dia.day);
    worksheet_write_datetime(FHoja, Fila, Columna, &Dia, FFecha);
    MarcaFila(Fila);
}

void TExportaXlsx::MarcaFila(int Fila) {
    // Rows count from 0 and the list from 1: writing in row 5 records 6. The maximum keeps a later
    // write further up from lowering it.
    FUltimasFilas.back() = std::max(FUltimasFilas.back(), Fila + 1);
}

void TExportaXlsx::Cierra() {
    if (!FLibro)
        return;
    const lxw_error Error = workbook_close(FLibro);
    // workbook_close frees the book with its sheets and formats even when it fails, so these
    // pointers can't be used again. With FLibro null, the later call from the destructor returns
    // at once.
    FLibro = nullptr;
    FHoja = nullptr;
    if (Error != LXW_NO_ERROR && FFallo.isEmpty())
        FFallo = QString::fromUtf8(lxw_strerror(Error));
}
