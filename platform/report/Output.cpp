/*
 * Sends a built Document to its destinations: a PDF file, an xlsx spreadsheet, a printer, an
 * on-screen preview dialog, or an e-mail through an installed hook, and output() picks one of
 * these by device name. Each file output opens a files::ExportFile first, reports writer failures
 * to it through writerFailed, and then calls finish(), which commits the file and sets the
 * result's ok flag from that commit. Pages are painted by renderPage on any paged device, using a
 * page layout taken from the document's PageSetup. The spreadsheet is rebuilt from the text items
 * of bands marked exportToSheet, with one sheet column for each distinct left edge. Mail writes
 * the PDF into the private temporary folder, hands it to the hook and removes it afterwards.
 */
#include "platform/report/Output.h"

#include "platform/files/ExportFile.h"
#include "platform/report/Printers.h"
#include "platform/report/Render.h"
#include "platform/report/WorkbookCheck.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/TempFolder.h"

#include <algorithm>
#include <cerrno>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <xlsxwriter.h>

#include <set>

namespace report {

namespace {

// QPageSize always gets the portrait size (the shorter side as width), and the orientation carries
// the landscape case: a 297×210 mm setup becomes a 210×297 page with Landscape. Margins are zero
// because the document's items are placed on the whole sheet.
QPageLayout pageLayout(const PageSetup& setup)
{
    const QSizeF size = setup.sizeMm();
    const QSizeF portrait(std::min(size.width(), size.height()), std::max(size.width(), size.height()));
    const auto orientation = size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch), orientation,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Fails only when the painter cannot begin on the device or end() reports failure. newPage is
// called between pages and never before the first, so the first page is not blank.
bool paintPages(QPagedPaintDevice& device, const Document& doc)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int i = 0; i < doc.pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        renderPage(painter, doc.pages.at(i));
    }
    return painter.end();
}

// Names the file when it was written whole; otherwise says why not.
OutputResult finish(OutputResult result, files::ExportFile& file)
{
    // ok comes from the commit alone; the file's message and reason are copied only when the
    // commit fails.
    result.ok = file.commit();
    if (!result.ok) {
        result.error = file.message();
        result.reason = file.reason();
    }
    return result;
}

} // namespace

// ---------------------------------------------------------------- PDF

OutputResult writePdfFile(const QString& fileName, const PdfSetup& setup, const std::function<bool(QPagedPaintDevice&)>& paint)
{
    OutputResult result;
    result.file = fileName;
    // The PDF writer never reports its own write errors: it writes into a device that sees them.
    files::ExportFile file(fileName);
    // When open fails, nothing is painted and the outcome is whatever finish gets from the file's
    // commit and message.
    if (file.open()) {
        QPdfWriter writer(&file);
        writer.setTitle(setup.title);
        writer.setCreator(QStringLiteral("Vorso"));
        writer.setResolution(setup.resolution);
        writer.setPageLayout(setup.layout);
        // A painting failure carries no system error number, hence the 0.
        if (!paint(writer))
            file.writerFailed(0);
    }
    return finish(result, file);
}

OutputResult writePdf(const Document& doc, const QString& fileName)
{
    // An empty document is refused before any file is opened or created.
    if (doc.pages.isEmpty()) {
        OutputResult result;
        result.file = fileName;
        result.error = QStringLiteral("O relatório não tem páginas.");
        return result;
    }
    // Pages are painted at 1200 dpi, and the document's name becomes the PDF title.
    return writePdfFile(fileName, {doc.name, 1200, pageLayout(doc.setup)},
                        [&doc](QPagedPaintDevice& writer) { return paintPages(writer, doc); });
}

// ---------------------------------------------------------------- spreadsheet

QString xlsxFileName(const QString& fileName)
{
    // "Folha.XLS" becomes "Folha.xlsx", "dados" becomes "dados.xlsx", and "a.xlsx" is kept;
    // left(size - 4) drops the four characters of ".xls".
    if (fileName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return fileName;
    if (fileName.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        return fileName.left(fileName.size() - 4) + QStringLiteral(".xlsx");
    return fileName + QStringLiteral(".xlsx");
}

namespace {

// column is the sheet column index. value is the item's typed value, cleared once two texts are
// merged into one cell.
struct Cell {
    int column;
    QString text;
    QVariant value;
};

// The rows of the sheet with their cells (columns by left edge, rounded to the millimetre).
QList<QList<Cell>> sheetCells(const Document& doc)
{
    // Texts are grouped by band index, and QMap orders them by that index, so each distinct band
    // index becomes one sheet row in ascending order.
    QMap<int, QList<const TextItem*>> byBand;
    std::set<int> lefts;
    for (const Page& page : doc.pages)
        for (const Item& item : page.items) {
            // Items whose band index is out of range, or whose band is not marked for the sheet,
            // are skipped; only text items count.
            if (item.band < 0 || item.band >= doc.bands.size() || !doc.bands[item.band].exportToSheet)
                continue;
            if (const auto* t = std::get_if<TextItem>(&item.data)) {
                byBand[item.band].append(t);
                lefts.insert(qRound(t->rect.left()));
            }
        }
    // Column indexes come from every rounded left edge in the whole document, in ascending order:
    // edges 10, 25 and 60 become columns 0, 1 and 2, so a row using only 25 and 60 fills columns 1
    // and 2.
    QMap<int, int> columnOf;
    int index = 0;
    for (int left : lefts)
        columnOf.insert(left, index++);
    QList<QList<Cell>> rows;
    for (auto it = byBand.cbegin(); it != byBand.cend(); ++it) {
        QList<const TextItem*> texts = it.value();
        // A stable sort keeps the print order of texts that share an edge, so merged texts join in
        // that order.
        std::stable_sort(texts.begin(), texts.end(),
                         [](const TextItem* a, const TextItem* b) { return qRound(a->rect.left()) < qRound(b->rect.left()); });
        QList<Cell> row;
        for (const TextItem* t : texts) {
            const int column = columnOf.value(qRound(t->rect.left()));
            // Texts that round to the same edge share one cell: at 29.6 and 30.4 mm, "Rua A" and
            // "120" become "Rua A 120". The value is cleared so writeXlsx writes the joined text
            // as a string.
            if (!row.isEmpty() && row.last().column == column) {
                row.last().text += QLatin1Char(' ') + t->text;
                row.last().value = QVariant();
                continue;
            }
            row.append({column, t->text, t->value});
        }
        rows.append(row);
    }
    return rows;
}

// Drops the characters a worksheet name cannot hold, trims and cuts to the 31-character limit; a
// name left empty becomes "Relatório".
QString sheetName(const QString& name)
{
    QString out;
    for (QChar c : name)
        if (!QStringLiteral("[]:*?/\\").contains(c))
            out += c;
    out = out.trimmed().left(31);
    return out.isEmpty() ? QStringLiteral("Relatório") : out;
}

} // namespace

// Empty strings pad each text out to its column index: cells in columns 1 and 3 give ["", a, "",
// b]. Nothing is added after the last cell, so rows may differ in length.
QList<QStringList> sheetRows(const Document& doc)
{
    QList<QStringList> out;
    for (const QList<Cell>& row : sheetCells(doc)) {
        QStringList cells;
        for (const Cell& cell : row) {
            while (cells.size() < cell.column)
                cells.append(QString());
            cells.append(cell.text);
        }
        out.append(cells);
    }
    return out;
}

namespace {

// Why a spreadsheet was not written whole where the library's own temporary files failed, with the
// system's error number (0 when it left none).
QString temporaryFailure(const QString& folder, int error)
{
    // An error number of 0 gives the sentence alone; otherwise the system's text for the error is
    // added in parentheses.
    const QString failed = QStringLiteral("a planilha não pôde ser montada por inteiro na pasta temporária %1")
                               .arg(QDir::toNativeSeparators(folder));
    return error == 0 ? failed : QStringLiteral("%1 (%2)").arg(failed, files::systemError(error));
}

} // namespace

OutputResult writeWorkbook(const QString& fileName, const std::function<void(lxw_workbook* workbook)>& fill)
{
    OutputResult result;
    result.file = fileName;
    files::ExportFile file(fileName);
    if (file.open()) {
        // The library writes the file by its name, and leaves the system's error number when that
        // writing fails. Each part is built first in a temporary file of the program's private
        // temporary folder, watched, and the file is read back before it takes its name
        // (platform/report/WorkbookCheck.h).
        QString temporary = ui::privateTempFolder();
        // Without the private folder, the system temporary path is used instead.
        if (temporary.isEmpty())
            temporary = QDir::tempPath();
        // options.tmpdir keeps a raw pointer into this array, so it must live until workbook_close
        // returns; it does, since both sit in this scope.
        QByteArray temporaryPath = QFile::encodeName(temporary);
        lxw_workbook_options options = {};
        options.tmpdir = temporaryPath.data();
        watchTemporaryFiles();
        // The library writes the file's working name, not the final one; commit in finish gives it
        // the final name.
        const QByteArray path = QFile::encodeName(file.workName());
        lxw_workbook* workbook = workbook_new_opt(path.constData(), &options);
        // A null workbook means the library could not start the file; errno is passed on as the
        // cause.
        if (!workbook) {
            file.writerFailed(errno);
        } else {
            fill(workbook);
            // Counted before closing, because workbook_close frees the workbook; readBack compares
            // the written file against these counts.
            const WorkbookCounts counts = countWorkbook(workbook);
            // Cleared so that a number left by an earlier call is not blamed on the close.
            errno = 0;
            const lxw_error closed = workbook_close(workbook);
            const int error = errno;
            int readError = 0;
            // Where the file itself could not be written, that is what the clerk is told first.
            if (closed != LXW_NO_ERROR && closed != LXW_ERROR_CREATING_TMPFILE)
                file.writerFailed(error);
            else if (temporaryFilesFailure() != 0 || closed == LXW_ERROR_CREATING_TMPFILE)
                file.writerFailed(temporaryFailure(temporary, temporaryFilesFailure()));
            else if (readBack(file.workName(), counts, &readError) != ReadBack::Whole)
                file.writerFailed(readError);
        }
    }
    return finish(result, file);
}

OutputResult writeXlsx(const Document& doc, const QString& fileName)
{
    // The xlsx extension is forced on the name before the file is opened.
    return writeWorkbook(xlsxFileName(fileName), [&doc](lxw_workbook* workbook) {
        const QByteArray name = sheetName(doc.name).toUtf8();
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, name.constData());
        const QList<QList<Cell>> rows = sheetCells(doc);
        for (int r = 0; r < rows.size(); ++r)
            for (const Cell& cell : rows[r]) {
                // Only integer and double values become numbers. Everything else, including dates
                // and merged cells whose value was cleared, is written as its printed text. Row r
                // is written as is, with no title row added.
                const auto type = cell.value.typeId();
                if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double
                    || type == QMetaType::UInt || type == QMetaType::ULongLong) {
                    worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(cell.column), cell.value.toDouble(), nullptr);
                } else {
                    const QByteArray text = cell.text.toUtf8();
                    worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(cell.column), text.constData(), nullptr);
                }
            }
    });
}

// ---------------------------------------------------------------- printer

bool renderTo(QPrinter& printer, const Document& doc)
{
    // Full page with a zero-margin layout matches the coordinates that renderPage draws in.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(doc.setup));
    return paintPages(printer, doc);
}

OutputResult print(const Document& doc, bool showDialog, QWidget* parent, int copies)
{
    OutputResult result;
    if (doc.pages.isEmpty()) {
        result.error = QStringLiteral("O relatório não tem páginas.");
        return result;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(doc.name);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(doc.setup));
    // At least one copy, and the largest of the request and the document's own count: copies 0
    // with doc.copies 2 prints two.
    printer.setCopyCount(std::max({1, copies, doc.copies}));
    if (!printers().setUp(printer, doc.name, showDialog, parent)) {
        // With the dialog shown, a failed setUp leaves the error empty, so printDocument shows no
        // message.
        result.error = showDialog ? QString() : QStringLiteral("Nenhuma impressora instalada.");
        return result;
    }
    // A non-empty refusal for the chosen printer stops the job before anything is rendered.
    result.error = printers().jobRefusal(printer.printerName());
    if (!result.error.isEmpty())
        return result;
    // The print dialog's "print to file" is a PDF the clerk asked for, written as any other.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return writePdf(doc, printer.outputFileName());
    // Only a failure of the painter's begin or end is reported here.
    result.ok = renderTo(printer, doc);
    if (!result.ok)
        result.error = QStringLiteral("Não foi possível imprimir o relatório.");
    return result;
}

// ---------------------------------------------------------------- preview

PreviewDialog::PreviewDialog(const Document& doc, QWidget* parent) : QDialog(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("PreviewDialog"));
    setWindowTitle(doc.name.isEmpty() ? QStringLiteral("Visualização") : doc.name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("barPreview"));
    layout->addWidget(bar);
    // The print button drops down to its other choice: saving the report as a PDF file.
    auto* print = new QAction(QStringLiteral("Imprimir"), this);
    print->setObjectName(QStringLiteral("actImprimir"));
    connect(print, &QAction::triggered, this, &PreviewDialog::printDocument);
    auto* printMenu = new QMenu(this);
    printMenu->setObjectName(QStringLiteral("mnuImprimir"));
    printMenu->addAction(print);
    printMenu->addAction(QStringLiteral("Salvar como PDF..."), this, &PreviewDialog::saveAsPdf)
        ->setObjectName(QStringLiteral("actSalvarPDF"));
    auto* printButton = new QToolButton(this);
    printButton->setObjectName(QStringLiteral("btnImprimir"));
    printButton->setDefaultAction(print);
    printButton->setMenu(printMenu);
    printButton->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addWidget(printButton);
    bar->addSeparator();
    bar->addAction(QStringLiteral("Primeira"), this, [this] { showPage(0); })->setObjectName(QStringLiteral("actPrimeira"));
    bar->addAction(QStringLiteral("Anterior"), this, [this] { showPage(m_page - 1); })
        ->setObjectName(QStringLiteral("actAnterior"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lblPagina"));
    bar->addWidget(m_pageLabel);
    bar->addAction(QStringLiteral("Próxima"), this, [this] { showPage(m_page + 1); })
        ->setObjectName(QStringLiteral("actProxima"));
    bar->addAction(QStringLiteral("Última"), this, [this] { showPage(m_doc.pageCount() - 1); })
        ->setObjectName(QStringLiteral("actUltima"));
    bar->addSeparator();
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cbZoom"));
    m_zoomBox->addItems({QStringLiteral("Largura da página"), QStringLiteral("Página inteira"), QStringLiteral("50%"),
                         QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%")});
    // Index 4 is "100%", which matches the initial zoom set in the class.
    m_zoomBox->setCurrentIndex(4);
    // Indexes 0 and 1 switch to a fit mode. The others are read from their text with the "%"
    // chopped off: "150%" gives 1.5.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        if (index == 0)
            fitPageWidth();
        else if (index == 1)
            fitWholePage();
        else
            setZoom(m_zoomBox->itemText(index).chopped(1).toDouble() / 100.0);
    });
    bar->addWidget(m_zoomBox);
    bar->addSeparator();
    bar->addAction(QStringLiteral("Fechar"), this, &QDialog::accept)->setObjectName(QStringLiteral("actFechar"));

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_pageImage = new QLabel(m_scroll);
    m_pageImage->setObjectName(QStringLiteral("lblPaginaImagem"));
    m_scroll->setWidget(m_pageImage);
    layout->addWidget(m_scroll, 1);
    resize(900, 700);
    refresh();
}

void PreviewDialog::showPage(int index)
{
    if (m_doc.pages.isEmpty())
        return;
    // Out-of-range requests, such as "Anterior" on the first page, stop at the first or last page.
    m_page = std::clamp(index, 0, m_doc.pageCount() - 1);
    refresh();
}

void PreviewDialog::setZoom(double zoom)
{
    // A chosen zoom ends any fit mode, so a later resize does not change it.
    m_fit = Fit::None;
    // Zoom is kept between 10% and 800%.
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    refresh();
}

void PreviewDialog::fitPageWidth()
{
    m_fit = Fit::Width;
    // Page width in screen pixels at 96 dpi: 210 mm / 25.4 × 96 ≈ 793.7 px. The viewport keeps a
    // 20 px margin and counts as at least 100 px.
    const double pageWidthPx = m_doc.setup.sizeMm().width() / 25.4 * 96.0;
    const double available = std::max(100, m_scroll->viewport()->width() - 20);
    m_zoom = available / pageWidthPx;
    refresh();
}

void PreviewDialog::fitWholePage()
{
    m_fit = Fit::Page;
    const QSizeF mm = m_doc.setup.sizeMm();
    const double w = std::max(100, m_scroll->viewport()->width() - 20) / (mm.width() / 25.4 * 96.0);
    const double h = std::max(100, m_scroll->viewport()->height() - 20) / (mm.height() / 25.4 * 96.0);
    // The smaller ratio lets both width and height fit.
    m_zoom = std::min(w, h);
    refresh();
}

void PreviewDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Only a fit mode is recomputed on resize; a fixed zoom keeps its value.
    if (m_fit == Fit::Width)
        fitPageWidth();
    else if (m_fit == Fit::Page)
        fitWholePage();
}

void PreviewDialog::refresh()
{
    // An empty document shows "Página 0 de 0".
    m_pageLabel->setText(QStringLiteral("Página %1 de %2").arg(m_doc.pages.isEmpty() ? 0 : m_page + 1).arg(m_doc.pageCount()));
    // The image is rendered at 96 dpi scaled by the zoom, matching the pixel sizes used by the fit
    // modes.
    const QImage image = pageImage(m_doc, m_page, 96.0 * m_zoom);
    m_pageImage->setPixmap(QPixmap::fromImage(image));
    m_pageImage->resize(image.size());
}

void PreviewDialog::printDocument()
{
    // An empty error, such as the one left by the print dialog, shows no message.
    const OutputResult result = print(m_doc, true, this, m_doc.copies);
    if (!result.ok && !result.error.isEmpty())
        ui::error(result.error, QStringLiteral("Erro"), this);
}

void PreviewDialog::saveAsPdf()
{
    savePdfAs(m_doc, this);
}

OutputResult savePdfAs(const Document& doc, QWidget* parent)
{
    QString name = doc.name.isEmpty() ? QStringLiteral("Relatório") : doc.name;
    // Characters not allowed in file names become "_", so a name like "A/B" suggests "A_B.pdf".
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c))
            c = u'_';
    QString file =
        ui::prompter().saveFile(parent, QStringLiteral("Salvar como PDF"), QDir::home().filePath(name + QStringLiteral(".pdf")),
                                QStringLiteral("Arquivos PDF (*.pdf)"));
    // An empty choice from the save dialog returns a default result and shows no message.
    if (file.isEmpty())
        return {};
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        file += QStringLiteral(".pdf");
    const OutputResult result = writePdf(doc, file);
    if (result.ok)
        ui::message(QStringLiteral("Arquivo salvo em \"%1\"").arg(QDir::toNativeSeparators(file)), QStringLiteral("Vorso"),
                    ui::Icon::Information, ui::Ok, parent);
    else
        ui::error(result.error, QStringLiteral("Erro"), parent);
    return result;
}

OutputResult preview(const Document& doc, QWidget* parent, bool maximized, bool pageWidth)
{
    // Always reports ok once the dialog closes; the preview writes nothing.
    PreviewDialog dialog(doc, parent);
    if (maximized)
        dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    // Switches to the width fit before the dialog opens, so later resizes keep fitting the width.
    if (pageWidth)
        dialog.fitPageWidth();
    ui::execDialog(&dialog);
    OutputResult result;
    result.ok = true;
    return result;
}

// ---------------------------------------------------------------- mail

namespace {
MailHook& hookRef()
{
    // A single hook for the whole program, replaced by setMailHook.
    static MailHook hook;
    return hook;
}

QString safeFileName(QString name)
{
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32)
            c = u'_';
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("Relatorio") : name;
}
} // namespace

void setMailHook(MailHook hook)
{
    hookRef() = std::move(hook);
}

const MailHook& mailHook()
{
    return hookRef();
}

QString attachmentFailure(const OutputResult& written)
{
    // Without a reason, the writer's own error follows the generic sentence; with one, the
    // sentence says the PDF attachment could not be written.
    if (written.reason.isEmpty())
        return QStringLiteral("O e-mail não foi enviado. ") + written.error;
    return QStringLiteral("O e-mail não foi enviado: não foi possível gravar o relatório em PDF para anexá-lo (%1).")
        .arg(written.reason);
}

OutputResult mailPdf(MailRequest request, const std::function<OutputResult(const QString& path)>& writePdfTo,
                     const QString& defaultName)
{
    OutputResult result;
    // Returns before any PDF is written when no hook is installed.
    if (!hookRef()) {
        result.error = QStringLiteral("O envio de e-mail não está disponível.");
        return result;
    }
    if (request.documentName.isEmpty())
        request.documentName = defaultName;
    // In the program's private temporary folder (0700); this copy goes away when the hook
    // returns, and a hook that hands the file to another program keeps its own copy there.
    request.attachment = ui::privateTempFile(safeFileName(request.documentName) + QStringLiteral(".pdf"));
    if (request.attachment.isEmpty()) {
        result.error = QStringLiteral("Não foi possível criar a pasta temporária.");
        return result;
    }
    // Written whole or not at all: a mail never goes with a broken attachment.
    const OutputResult written = writePdfTo(request.attachment);
    // The hook is never called when the PDF was not written.
    if (!written.ok) {
        result.error = attachmentFailure(written);
        return result;
    }
    // The destructor removes the attachment when mailPdf returns, after the hook has run.
    struct Remove {
        QString file;
        ~Remove() { QFile::remove(file); }
    } remove{request.attachment};
    result.ok = hookRef()(request);
    // A hook that sets attachmentError gets the attachment message, built from that text, instead
    // of the generic send failure.
    if (!result.ok && !request.attachmentError.isEmpty()) {
        OutputResult copy;
        copy.reason = request.attachmentError;
        result.error = attachmentFailure(copy);
    } else if (!result.ok) {
        result.error = QStringLiteral("Não foi possível enviar o e-mail.");
    }
    return result;
}

OutputResult mail(const Document& doc, MailRequest request)
{
    // The document's name is the attachment's default name.
    return mailPdf(
        std::move(request), [&doc](const QString& path) { return writePdf(doc, path); }, doc.name);
}

// ---------------------------------------------------------------- by name

OutputResult output(const Document& doc, const OutputOptions& options)
{
    // Device names are trimmed and compared without case, so " pdf " writes a PDF; any other name
    // returns an error naming it.
    const QString device = options.device.trimmed();
    if (device.compare(QStringLiteral("Screen"), Qt::CaseInsensitive) == 0)
        return preview(doc, options.parent, options.previewMaximized, options.previewPageWidth);
    if (device.compare(QStringLiteral("Printer"), Qt::CaseInsensitive) == 0)
        return print(doc, options.showPrintDialog, options.parent, options.copies);
    if (device.compare(QStringLiteral("PDF"), Qt::CaseInsensitive) == 0)
        return writePdf(doc, options.fileName);
    if (device.compare(QStringLiteral("XLSReport"), Qt::CaseInsensitive) == 0)
        return writeXlsx(doc, options.fileName);
    OutputResult result;
    result.error = QStringLiteral("Dispositivo de impressão desconhecido: %1").arg(device);
    return result;
}

} // namespace report
