#pragma once
// The devices of page reports, chosen by name as report forms do:
//   "Screen"    preview window (zoom, page width, whole page, pages, print button)
//   "Printer"   the printer, through the print dialog (or the default printer without it)
//   "PDF"       a PDF file
//   "XLSReport" a spreadsheet (.xlsx) of the report's rows: each printed band is a row,
//               its texts the cells, columns by their left edge (page header on page 1 only,
//               page footers never)
// and mail: the PDF written into a private temporary folder and handed to the mail hook.
#include "platform/report/PageModel.h"

#include <QDialog>
#include <QPageLayout>
#include <functional>

struct lxw_workbook;
class QPagedPaintDevice;
class QLabel;
class QScrollArea;
class QComboBox;
class QPrinter;

namespace report {

struct OutputOptions {
    QString device = QStringLiteral("Screen");
    QString fileName;            // PDF and XLSReport
    bool showPrintDialog = true; // Printer
    QWidget* parent = nullptr;
    int copies = 1;                // Printer (the print dialog may change it)
    bool previewMaximized = false; // Screen: the preview window opens maximised
    bool previewPageWidth = false; // Screen: at the page's width
};

struct OutputResult {
    bool ok = false;
    QString file;   // the file written (PDF, XLSReport)
    QString error;  // a Portuguese message when it failed
    QString reason; // why a file was not written, as the end of a sentence ("o disco está cheio")
};

OutputResult output(const Document& doc, const OutputOptions& options);
inline OutputResult output(const Document& doc, const QString& device, const QString& fileName = {}, bool showPrintDialog = true)
{
    return output(doc, OutputOptions{device, fileName, showPrintDialog, nullptr});
}

// The single devices. A file is written whole or not at all: under a work file beside its name,
// which it takes only when whole and on the disk (where the folder takes no new file, built whole
// in the program's temporary folder and only then copied into the file of that name); a failure
// leaves a file that had that name as it was, and says so in `error`.
OutputResult writePdf(const Document& doc, const QString& fileName);
OutputResult writeXlsx(const Document& doc, const QString& fileName);
// Any PDF the program writes (page reports, text reports): `paint` paints the pages on the
// writer it is given (false when it could not begin).
struct PdfSetup {
    QString title;
    int resolution = 1200;
    QPageLayout layout;
};
OutputResult writePdfFile(const QString& fileName, const PdfSetup& setup, const std::function<bool(QPagedPaintDevice&)>& paint);
// Any spreadsheet the program writes: `fill` adds the sheets to the workbook, which is then
// written as `fileName` (no ".xlsx" is added here).
OutputResult writeWorkbook(const QString& fileName, const std::function<void(lxw_workbook* workbook)>& fill);
// The spreadsheet's file name: a ".xls" ending becomes ".xlsx"; one is added when missing.
QString xlsxFileName(const QString& fileName);
// The rows the spreadsheet device writes (also what tests compare).
QList<QStringList> sheetRows(const Document& doc);
OutputResult print(const Document& doc, bool showDialog, QWidget* parent = nullptr, int copies = 1);
// Renders every page on a printer already set up.
bool renderTo(QPrinter& printer, const Document& doc);
// Runs the preview window through ui::execDialog.
OutputResult preview(const Document& doc, QWidget* parent = nullptr, bool maximized = false, bool pageWidth = false);
// Asks for a PDF file name (the save dialog) and writes the document there; the outcome is shown.
OutputResult savePdfAs(const Document& doc, QWidget* parent = nullptr);

// ---- mail
struct MailRequest {
    QString documentName; // the attachment's name without ".pdf"
    QString subject;
    QStringList recipients;
    QString body;
    QString attachment; // filled by mail(): the PDF in the private temporary folder
    // A hook that could not keep its own copy of the attachment says why here, as the end of a
    // sentence ("o disco está cheio").
    mutable QString attachmentError;
};
// The mail layer sets the hook; it sends (or hands to the mail program) and returns whether
// it went. The attachment, in the program's private temporary folder, is removed when the
// hook returns: a hook that hands it to another program copies it first (ui::privateTempFile).
using MailHook = std::function<bool(const MailRequest&)>;
void setMailHook(MailHook hook);
const MailHook& mailHook();
OutputResult mail(const Document& doc, MailRequest request);
// The same for any PDF writer (text reports): `writePdfTo` writes the attachment's path. Nothing
// is handed to the hook when the attachment could not be written whole.
OutputResult mailPdf(MailRequest request, const std::function<OutputResult(const QString& path)>& writePdfTo,
                     const QString& defaultName);
// What the clerk is told when a mail's PDF attachment could not be written (the mail not sent).
QString attachmentFailure(const OutputResult& written);

// The preview window.
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreviewDialog(const Document& doc, QWidget* parent = nullptr);
    // The document shown.
    const Document& document() const { return m_doc; }
    int currentPage() const { return m_page; }
    double zoom() const { return m_zoom; }
    void showPage(int index);
    void setZoom(double zoom);
    void fitPageWidth();
    void fitWholePage();
    // Prints the document (the print button).
    void printDocument();
    // Saves it as a PDF file (the print button's menu).
    void saveAsPdf();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    const Document& m_doc;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_pageImage = nullptr;
    QLabel* m_pageLabel = nullptr;
    QComboBox* m_zoomBox = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
    enum class Fit { None, Width, Page } m_fit = Fit::None;
};

} // namespace report
