#pragma once
// Text reports for dot-matrix printers: pages as character grids addressed by line and
// column (counted from 1), with plain, bold, expanded and compressed (17 and 20 cpi) spans.
// open() starts page 1 and every new page fires onNewPage, where report forms print their
// page frame; close() sends the job to the preview or the printer.
//
//     textprint::TextReport rp;              // 66 lines x 80 columns, 6 lpi, 10 cpi
//     rp.onNewPage = [&](int page) { rp.printCentered(1, 40, "LISTAGEM", textprint::Bold); };
//     rp.setTitle("Listagem de Sócios");
//     rp.open();
//     rp.print(5, 1, "José da Silva");
//     rp.printRight(5, 80, "1.234,56", textprint::Compressed17);
//     rp.newPage();
//     rp.close();                            // preview or printer, as setPreview() chose
//
// Output: the preview window, a PDF in a fixed-pitch font, and, for printers the mapping
// names as dot-matrix (EPSON, RIMA, BOBINA), a raw ESC/P job through CUPS
// (`lp -d <queue> -o raw`); other printers get the grid drawn with QPainter.
//
// Only the page being printed into is held as spans: each page, once the next one starts, is
// written away in a compact form (in memory, and in a temporary file once the job grows large),
// and read back page by page by the devices, so a job of thousands of pages holds little memory.
#include "platform/report/Output.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QImage;
class QLabel;
class QPrinter;

namespace textprint {

enum Style : int {
    Normal = 0,
    Bold = 0x1,
    Expanded = 0x2,
    Compressed17 = 0x4, // 17 characters per inch
    Compressed20 = 0x8, // 20 characters per inch
    Italic = 0x10,
    Underline = 0x20,
};

struct Span {
    int column = 1; // 1-based
    QString text;
    int style = Normal;
    bool operator==(const Span&) const = default;
};

// Columns are counted in the page's normal pitch and every character takes one column of
// the grid whatever its style: a compressed span is narrower on paper, an expanded one wider,
// but each starts at its own column.
struct TextPage {
    int lines = 66;
    int columns = 80;
    QMap<int, QList<Span>> spans; // by line (1-based), in the order printed

    // The page as text: one string per line, every character at its column (a text wider
    // than the page is cut at the last column). Accents are kept unless `removeAccents`.
    QStringList grid(bool removeAccents = false) const;
    QString line(int line, bool removeAccents = false) const;
    // The page as printed, on a grid of `gridCpi` characters per inch for a page whose normal
    // pitch is `baseCpi`: each character in the cell where it falls on paper, so compressed
    // text beside normal text shows as the printer puts it (on a 20 cpi grid, normal 10 cpi
    // text takes every other cell and 20 cpi text every cell).
    QStringList printedGrid(int baseCpi, int gridCpi, bool removeAccents = false) const;
};

// Accents and cedillas dropped, other characters outside ASCII become "?": what the
// dot-matrix printers print.
QString removeAccents(const QString& text);

// Whether the mapping (lines "NAME=FAMILY", "//" comments) gives a raw dot-matrix family
// for a printer: the first line whose NAME is part of the printer's name decides; without
// a match the printer is a graphic one.
QString printerFamily(const QStringList& mapping, const QString& printerName);
bool isDotMatrixFamily(const QString& family);

struct PageFormat {
    int lines = 66;
    int columns = 80;
    int linesPerInch = 6;  // 6 or 8
    int charsPerInch = 10; // the page's normal pitch: 10, 12, 17 or 20
};

// The ESC/P bytes of a job: reset, line spacing, page length, each line's spans placed at
// their column (ESC $), styles switched on and off around each span, CR LF per line, a
// form feed after every page.
QByteArray escpBytes(const QList<TextPage>& pages, const PageFormat& format, bool removeAccentsOnOutput = true);

class PageSpool;

class TextReport {
public:
    TextReport(int lines = 66, int columns = 80);

    // ---- set-up
    void setPageSize(int lines, int columns);
    void setLinesPerInch(int lpi) { m_format.linesPerInch = lpi; }
    void setCharsPerInch(int cpi) { m_format.charsPerInch = cpi; }
    const PageFormat& format() const { return m_format; }
    void setTitle(const QString& title) { m_title = title; } // the print job's name
    QString title() const { return m_title; }
    void setPreview(bool preview) { m_preview = preview; }
    bool preview() const { return m_preview; }
    void setRemoveAccents(bool remove) { m_removeAccents = remove; }
    bool removesAccents() const { return m_removeAccents; }
    // Draw the grid with QPainter even on a dot-matrix printer.
    void setGraphic(bool graphic) { m_graphic = graphic; }
    bool graphic() const { return m_graphic; }
    void setShowPrintDialog(bool show) { m_showPrintDialog = show; }
    QStringList printerMapping;
    std::function<void(int page)> onNewPage;

    // ---- the job
    void open(); // empties the job and starts page 1
    bool isOpen() const { return m_open; }
    void print(int line, int column, const QString& text, int style = Normal);
    void print(int line, int column, QLatin1StringView text, int style = Normal);
    void printCentered(int line, int centreColumn, const QString& text, int style = Normal);
    void printRight(int line, int endColumn, const QString& text, int style = Normal);
    void newPage();
    int page() const { return m_count; } // the number of the page being printed into (0: none)
    int pageCount() const { return m_count; }
    // Ends the job and sends it to the preview (setPreview(true)) or the printer.
    // Returns false when printing failed or was cancelled.
    bool close();
    // Ends the job without output (tests, PDF files).
    void finish() { m_open = false; }

    // One page of the job (0-based), read back from where it was written away.
    TextPage pageAt(int index) const;
    // Every page at once (small jobs and tests; the devices read a page at a time). The list
    // stays the same object until the job changes.
    const QList<TextPage>& pages() const;

    // ---- devices
    // The job as a PDF file, whole or not at all (report::writePdfFile).
    report::OutputResult savePdf(const QString& fileName) const;
    // The job as a PDF handed to the mail hook of the report layer (report::setMailHook).
    bool mail(report::MailRequest request) const;
    QByteArray escp() const;
    // The same bytes a piece at a time (whole pages, about `pieceBytes` each), for a device that
    // takes them as they come; an empty piece after the last. Valid while the job is unchanged.
    std::function<QByteArray()> escpPieces(qsizetype pieceBytes) const;
    bool printToPrinter(QWidget* parent = nullptr) const;
    void showPreview(QWidget* parent = nullptr) const;
    // Draws the pages onto a printer or PDF writer that is already set up.
    bool render(QPrinter& printer) const;
    // A page drawn as printed (the preview), at a resolution in dots per inch.
    QImage pageImage(int index, double dotsPerInch) const;

private:
    // A page as written away (the page being printed into encoded now, into `current`); valid
    // until the next page is read.
    QByteArrayView encodedPage(int index, QByteArray& current) const;
    // Adds a span of `length` characters to a line of the page being printed into; returns where
    // its text goes (one byte a character when `latin1`, else two), null off the page.
    char* addSpan(int line, int column, int style, qint32 length, bool latin1);

    PageFormat m_format;
    QString m_title;
    bool m_preview = false;
    bool m_removeAccents = true;
    bool m_graphic = false;
    bool m_showPrintDialog = true;
    bool m_open = false;
    // The page being printed into, each line's spans already in the form pages are written
    // away in (column, style, length, text), in buffers kept from page to page; the pages
    // before it written away in the spool, where each starts at its offset (a copy of the job
    // shares the spool and appends at its end).
    void encodeCurrent(QByteArray& out) const;
    int m_currentLines = 66;
    int m_currentColumns = 80;
    std::vector<QByteArray> m_lineBytes; // by line, from 0
    std::vector<qint32> m_lineSpans;     // spans in each line
    std::vector<int> m_usedLines;        // lines with spans, in the order first printed
    int m_count = 0;
    std::shared_ptr<PageSpool> m_spool;
    std::vector<qint64> m_offsets;
    // pages(): the list and the state of the job it was made for.
    mutable QList<TextPage> m_all;
    mutable qint64 m_allVersion = -1;
    qint64 m_version = 0;
};

// The preview window of a text report.
class TextPreviewDialog : public QDialog {
    Q_OBJECT
public:
    TextPreviewDialog(const TextReport& report, QWidget* parent = nullptr);
    void showPage(int index);
    int currentPage() const { return m_page; }
    QString pageText() const;
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    void fitPageWidth();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    const TextReport& m_report;
    class QScrollArea* m_scroll = nullptr;
    QLabel* m_image = nullptr;
    double m_zoom = 1.0;
    bool m_fitWidth = true;
    QLabel* m_label = nullptr;
    int m_page = 0;
};

} // namespace textprint
