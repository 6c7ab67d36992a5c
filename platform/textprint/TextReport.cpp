#include "platform/textprint/TextReport.h"

#include "platform/report/Printers.h"
#include "platform/ui/Processes.h"
#include "platform/ui/Prompter.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace textprint {

// ---------------------------------------------------------------- grid

QString removeAccents(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() < 128) {
            out += c;
            continue;
        }
        switch (c.unicode()) {
        case 0x00BA:
            out += u'o';
            continue; // º
        case 0x00AA:
            out += u'a';
            continue; // ª
        case 0x00B0:
            out += u'o';
            continue; // °
        case 0x00A0:
            out += u' ';
            continue;
        default:
            break;
        }
        const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
        const QChar base = decomposed.isEmpty() ? c : decomposed.at(0);
        out += base.unicode() < 128 ? base : QChar(u'?');
    }
    return out;
}

QStringList TextPage::grid(bool strip) const
{
    QStringList out;
    for (int l = 1; l <= lines; ++l)
        out.append(line(l, strip));
    return out;
}

QString TextPage::line(int lineNo, bool strip) const
{
    QString row(columns, u' ');
    for (const Span& span : spans.value(lineNo)) {
        const QString text = strip ? removeAccents(span.text) : span.text;
        for (int i = 0; i < text.size(); ++i) {
            const int col = span.column - 1 + i;
            if (col >= 0 && col < columns)
                row[col] = text.at(i);
        }
    }
    while (row.endsWith(u' '))
        row.chop(1);
    return row;
}

namespace {
int pitchOf(int style, int base)
{
    if (style & Compressed20)
        return 20;
    if (style & Compressed17)
        return 17;
    return base;
}
} // namespace

QStringList TextPage::printedGrid(int baseCpi, int gridCpi, bool strip) const
{
    const int width = int(std::ceil(double(columns) * gridCpi / baseCpi - 1e-9));
    QStringList out;
    for (int l = 1; l <= lines; ++l) {
        QString row(width, u' ');
        for (const Span& span : spans.value(l)) {
            const QString text = strip ? removeAccents(span.text) : span.text;
            const double start = double(span.column - 1) / baseCpi;
            const double advance = (span.style & Expanded ? 2.0 : 1.0) / pitchOf(span.style, baseCpi);
            for (int i = 0; i < text.size(); ++i) {
                const int cell = int(std::floor((start + i * advance) * gridCpi + 1e-6));
                if (cell >= 0 && cell < width)
                    row[cell] = text.at(i);
            }
        }
        while (row.endsWith(u' '))
            row.chop(1);
        out.append(row);
    }
    return out;
}

// ---------------------------------------------------------------- printer mapping

QString printerFamily(const QStringList& mapping, const QString& printerName)
{
    const QString name = printerName.toUpper();
    for (const QString& entry : mapping) {
        if (entry.startsWith(QStringLiteral("//")))
            continue;
        const int eq = entry.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = entry.left(eq).trimmed().toUpper();
        if (!key.isEmpty() && name.contains(key))
            return entry.mid(eq + 1).trimmed().toUpper();
    }
    return QStringLiteral("GRAFICO");
}

bool isDotMatrixFamily(const QString& family)
{
    const QString f = family.toUpper();
    return f == u"EPSON" || f == u"RIMA" || f == u"BOBINA";
}

// ---------------------------------------------------------------- ESC/P

namespace {

constexpr char ESC = 0x1B;

QByteArray pitchCodes(int cpi)
{
    switch (cpi) {
    case 12:
        return QByteArray() + ESC + 'M' + char(0x12);
    case 17:
        return QByteArray() + ESC + 'P' + char(0x0F);
    case 20:
        return QByteArray() + ESC + 'M' + char(0x0F);
    default:
        return QByteArray() + ESC + 'P' + char(0x12);
    }
}

int spanCpi(int style, int base)
{
    if (style & Compressed20)
        return 20;
    if (style & Compressed17)
        return 17;
    return base;
}

QList<Span> sortedSpans(const QList<Span>& spans)
{
    QList<Span> sorted = spans;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Span& a, const Span& b) { return a.column < b.column; });
    return sorted;
}

} // namespace

QByteArray escpBytes(const QList<TextPage>& pages, const PageFormat& format, bool strip)
{
    QByteArray out;
    out += ESC;
    out += '@';
    out += ESC;
    out += format.linesPerInch == 8 ? '0' : '2';
    out += ESC;
    out += 'C';
    out += char(std::clamp(format.lines, 1, 127));
    out += pitchCodes(format.charsPerInch);
    for (const TextPage& page : pages) {
        const int last = page.spans.isEmpty() ? 0 : page.spans.lastKey();
        for (int l = 1; l <= last; ++l) {
            for (const Span& span : sortedSpans(page.spans.value(l))) {
                const int units = qRound((span.column - 1) * 60.0 / format.charsPerInch);
                out += ESC;
                out += '$';
                out += char(units & 0xFF);
                out += char((units >> 8) & 0xFF);
                const int cpi = spanCpi(span.style, format.charsPerInch);
                if (cpi != format.charsPerInch)
                    out += pitchCodes(cpi);
                if (span.style & Bold)
                    out += QByteArray() + ESC + 'E';
                if (span.style & Italic)
                    out += QByteArray() + ESC + '4';
                if (span.style & Expanded)
                    out += QByteArray() + ESC + 'W' + char(1);
                if (span.style & Underline)
                    out += QByteArray() + ESC + '-' + char(1);
                out += (strip ? removeAccents(span.text) : span.text).toLatin1();
                if (span.style & Underline)
                    out += QByteArray() + ESC + '-' + char(0);
                if (span.style & Expanded)
                    out += QByteArray() + ESC + 'W' + char(0);
                if (span.style & Italic)
                    out += QByteArray() + ESC + '5';
                if (span.style & Bold)
                    out += QByteArray() + ESC + 'F';
                if (cpi != format.charsPerInch)
                    out += pitchCodes(format.charsPerInch);
            }
            // The last line ends with CR only: the form feed then moves to the next page.
            out += l == last ? QByteArray("\r") : QByteArray("\r\n");
        }
        out += char(0x0C);
    }
    return out;
}

// ---------------------------------------------------------------- the job

TextReport::TextReport(int lines, int columns)
{
    m_format.lines = lines;
    m_format.columns = columns;
}

void TextReport::setPageSize(int lines, int columns)
{
    m_format.lines = lines;
    m_format.columns = columns;
}

void TextReport::open()
{
    m_pages.clear();
    m_open = true;
    newPage();
}

void TextReport::newPage()
{
    TextPage page;
    page.lines = m_format.lines;
    page.columns = m_format.columns;
    m_pages.append(page);
    if (onNewPage)
        onNewPage(int(m_pages.size()));
}

void TextReport::print(int line, int column, const QString& text, int style)
{
    if (m_pages.isEmpty())
        open();
    if (line < 1 || line > m_format.lines)
        return;
    m_pages.last().spans[line].append(Span{std::max(1, column), text, style});
}

void TextReport::printCentered(int line, int centreColumn, const QString& text, int style)
{
    print(line, centreColumn - int(text.size()) / 2, text, style);
}

void TextReport::printRight(int line, int endColumn, const QString& text, int style)
{
    print(line, endColumn - int(text.size()) + 1, text, style);
}

bool TextReport::close()
{
    m_open = false;
    if (m_preview) {
        showPreview();
        return true;
    }
    return printToPrinter();
}

namespace {

QSizeF pageSizeMm(const PageFormat& f)
{
    const double margin = 10;
    return QSizeF(f.columns * 25.4 / f.charsPerInch + 2 * margin, f.lines * 25.4 / f.linesPerInch + 2 * margin);
}

void drawPage(QPainter& painter, const TextPage& page, const PageFormat& format, bool strip)
{
    const double k = painter.device()->logicalDpiX() / 25.4; // units per mm
    const double margin = 10 * k;
    const double cell = 25.4 / format.charsPerInch * k;
    const double lineHeight = 25.4 / format.linesPerInch * k;
    QFont base = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    base.setStyleHint(QFont::Monospace);
    for (auto it = page.spans.cbegin(); it != page.spans.cend(); ++it) {
        const double baseline = margin + (it.key() - 1) * lineHeight + lineHeight * 0.78;
        for (const Span& span : it.value()) {
            const int cpi = spanCpi(span.style, format.charsPerInch);
            double advance = 25.4 / cpi * k;
            if (span.style & Expanded)
                advance *= 2;
            // Letters keep the line's height; their width is squeezed or stretched to the pitch
            // (a fixed-pitch glyph is about 0.6 of the font size wide).
            QFont font = base;
            const double points = 0.9 * 72.0 / format.linesPerInch;
            font.setPointSizeF(points);
            font.setStretch(std::clamp(qRound(advance / k / 25.4 * 72.0 / (0.6 * points) * 100.0), 1, 4000));
            font.setBold(span.style & Bold);
            font.setUnderline(span.style & Underline);
            font.setItalic(span.style & Italic);
            painter.setFont(font);
            const QString text = strip ? removeAccents(span.text) : span.text;
            double x = margin + (span.column - 1) * cell;
            for (QChar c : text) {
                if (c != u' ')
                    painter.drawText(QPointF(x, baseline), QString(c));
                x += advance;
            }
        }
    }
}

QPageLayout pageLayout(const PageFormat& format)
{
    return QPageLayout(QPageSize(pageSizeMm(format), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

bool paintPages(QPagedPaintDevice& device, const QList<TextPage>& pages, const PageFormat& format, bool strip)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setPen(Qt::black);
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        drawPage(painter, pages.at(i), format, strip);
    }
    return painter.end();
}

} // namespace

bool TextReport::render(QPrinter& printer) const
{
    return paintPages(printer, m_pages, m_format, m_removeAccents);
}

QImage TextReport::pageImage(int index, double dotsPerInch) const
{
    const QSizeF mm = pageSizeMm(m_format);
    const double k = dotsPerInch / 25.4;
    QImage image(QSize(std::max(1, qRound(mm.width() * k)), std::max(1, qRound(mm.height() * k))), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    image.fill(Qt::white);
    if (index >= 0 && index < m_pages.size()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(Qt::black);
        drawPage(painter, m_pages.at(index), m_format, m_removeAccents);
    }
    return image;
}

bool TextReport::savePdf(const QString& fileName) const
{
    QPdfWriter writer(fileName);
    writer.setTitle(m_title);
    writer.setCreator(QStringLiteral("Vorso"));
    writer.setResolution(600);
    writer.setPageLayout(pageLayout(m_format));
    return paintPages(writer, m_pages, m_format, m_removeAccents);
}

bool TextReport::mail(report::MailRequest request) const
{
    const report::OutputResult result = report::mailPdf(
        std::move(request), [this](const QString& path) { return savePdf(path); }, m_title);
    if (!result.ok && !result.error.isEmpty())
        ui::error(result.error);
    return result.ok;
}

bool TextReport::printToPrinter(QWidget* parent) const
{
    const report::PrinterChoice choice = report::printers().choosePrinter(m_title, m_showPrintDialog, parent);
    if (choice.isEmpty())
        return false;
    if (!choice.pdfFile.isEmpty()) {
        // Asked for as a PDF: saved as one, whatever printer the listing was made for.
        if (!savePdf(choice.pdfFile)) {
            ui::error(QStringLiteral("Não foi possível salvar o arquivo %1.").arg(choice.pdfFile), QStringLiteral("Erro"),
                      parent);
            return false;
        }
        return true;
    }
    const QString name = choice.name;
    const QString refusal = report::printers().jobRefusal(name);
    if (!refusal.isEmpty()) {
        ui::error(refusal, QStringLiteral("Erro"), parent);
        return false;
    }
    if (!m_graphic && isDotMatrixFamily(printerFamily(printerMapping, name))) {
        QStringList args{QStringLiteral("-d"), name, QStringLiteral("-o"), QStringLiteral("raw")};
        if (!m_title.isEmpty())
            args << QStringLiteral("-t") << removeAccents(m_title);
        const ui::ProcessResult result = ui::processes().run(QStringLiteral("lp"), args, escp());
        if (!result.started || result.exitCode != 0) {
            QString detail = QString::fromLocal8Bit(result.errorOutput).trimmed();
            ui::error(QStringLiteral("Não foi possível imprimir em %1.").arg(name)
                          + (detail.isEmpty() ? QString() : QStringLiteral("\n") + detail),
                      QStringLiteral("Erro"), parent);
            return false;
        }
        return true;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    printer.setDocName(m_title);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(m_format));
    if (!report::printers().setUp(printer, m_title, false, parent))
        return false;
    if (!render(printer)) {
        ui::error(QStringLiteral("Não foi possível imprimir em %1.").arg(name), QStringLiteral("Erro"), parent);
        return false;
    }
    return true;
}

void TextReport::showPreview(QWidget* parent) const
{
    TextPreviewDialog dialog(*this, parent);
    ui::execDialog(&dialog);
}

// ---------------------------------------------------------------- preview

TextPreviewDialog::TextPreviewDialog(const TextReport& report, QWidget* parent) : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("TextPreviewDialog"));
    setWindowTitle(QStringLiteral("Visualização"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    layout->addWidget(bar);
    bar->addAction(QStringLiteral("Imprimir"), this, [this] { m_report.printToPrinter(this); })
        ->setObjectName(QStringLiteral("actImprimir"));
    bar->addSeparator();
    bar->addAction(QStringLiteral("Anterior"), this, [this] { showPage(m_page - 1); })
        ->setObjectName(QStringLiteral("actAnterior"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lblPagina"));
    bar->addWidget(m_label);
    bar->addAction(QStringLiteral("Próxima"), this, [this] { showPage(m_page + 1); })
        ->setObjectName(QStringLiteral("actProxima"));
    bar->addSeparator();
    auto* zoom = new QComboBox(this);
    zoom->setObjectName(QStringLiteral("cbZoom"));
    zoom->addItems({QStringLiteral("Largura da página"), QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"),
                    QStringLiteral("200%")});
    connect(zoom, &QComboBox::activated, this, [this, zoom](int index) {
        if (index == 0)
            fitPageWidth();
        else
            setZoom(zoom->itemText(index).chopped(1).toDouble() / 100.0);
    });
    bar->addWidget(zoom);
    bar->addSeparator();
    bar->addAction(QStringLiteral("Fechar"), this, &QDialog::accept)->setObjectName(QStringLiteral("actFechar"));
    // The page drawn as the printer prints it: compressed and expanded text at their pitch.
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_image = new QLabel(m_scroll);
    m_image->setObjectName(QStringLiteral("txtPagina"));
    m_scroll->setWidget(m_image);
    m_scroll->viewport()->installEventFilter(this);
    layout->addWidget(m_scroll, 1);
    resize(900, 700);
    showPage(0);
}

void TextPreviewDialog::showPage(int index)
{
    const int count = int(m_report.pages().size());
    m_page = count == 0 ? 0 : std::clamp(index, 0, count - 1);
    m_label->setText(QStringLiteral("Página %1 de %2").arg(count == 0 ? 0 : m_page + 1).arg(count));
    refresh();
}

void TextPreviewDialog::setZoom(double zoom)
{
    m_fitWidth = false;
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    refresh();
}

void TextPreviewDialog::fitPageWidth()
{
    m_fitWidth = true;
    refresh();
}

bool TextPreviewDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The page follows the visible width when it is shown at page width.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_fitWidth)
        refresh();
    return QDialog::eventFilter(watched, event);
}

void TextPreviewDialog::refresh()
{
    if (m_fitWidth) {
        const double pageWidthPx = pageSizeMm(m_report.format()).width() / 25.4 * 96.0;
        const int available = m_scroll->viewport()->width() - m_scroll->verticalScrollBar()->sizeHint().width() - 8;
        m_zoom = std::max(0.1, std::max(100, available) / pageWidthPx);
    }
    const QImage image = m_report.pageImage(m_page, 96.0 * m_zoom);
    m_image->setPixmap(QPixmap::fromImage(image));
    m_image->resize(image.size());
}

QString TextPreviewDialog::pageText() const
{
    if (m_report.pages().isEmpty())
        return QString();
    return m_report.pages().at(m_page).grid(m_report.removesAccents()).join(u'\n');
}

} // namespace textprint
