#include "platform/textprint/TextReport.h"

#include "platform/report/Printers.h"
#include "platform/ui/Processes.h"
#include "platform/ui/Prompter.h"

#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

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
        case 0x00BA: out += u'o'; continue; // º
        case 0x00AA: out += u'a'; continue; // ª
        case 0x00B0: out += u'o'; continue; // °
        case 0x00A0: out += u' '; continue;
        default: break;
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
    case 12: return QByteArray() + ESC + 'M' + char(0x12);
    case 17: return QByteArray() + ESC + 'P' + char(0x0F);
    case 20: return QByteArray() + ESC + 'M' + char(0x0F);
    default: return QByteArray() + ESC + 'P' + char(0x12);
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
                out += (strip ? removeAccents(span.text) : span.text).toLatin1();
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

bool TextReport::render(QPrinter& printer) const { return paintPages(printer, m_pages, m_format, m_removeAccents); }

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
    const report::OutputResult result =
        report::mailPdf(std::move(request), [this](const QString& path) { return savePdf(path); }, m_title);
    if (!result.ok && !result.error.isEmpty())
        ui::error(result.error);
    return result.ok;
}

bool TextReport::printToPrinter(QWidget* parent) const
{
    const QString name = report::printers().choosePrinter(m_title, m_showPrintDialog, parent);
    if (name.isEmpty())
        return false;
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
            ui::error(QStringLiteral("Não foi possível imprimir em %1.").arg(name) +
                          (detail.isEmpty() ? QString() : QStringLiteral("\n") + detail),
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
    bar->addAction(QStringLiteral("Anterior"), this, [this] { showPage(m_page - 1); })->setObjectName(QStringLiteral("actAnterior"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lblPagina"));
    bar->addWidget(m_label);
    bar->addAction(QStringLiteral("Próxima"), this, [this] { showPage(m_page + 1); })->setObjectName(QStringLiteral("actProxima"));
    bar->addSeparator();
    bar->addAction(QStringLiteral("Fechar"), this, &QDialog::accept)->setObjectName(QStringLiteral("actFechar"));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("txtPagina"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QPalette pal = m_text->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    m_text->setPalette(pal);
    layout->addWidget(m_text, 1);
    resize(800, 700);
    showPage(0);
}

void TextPreviewDialog::showPage(int index)
{
    const int count = int(m_report.pages().size());
    m_page = count == 0 ? 0 : std::clamp(index, 0, count - 1);
    m_label->setText(QStringLiteral("Página %1 de %2").arg(count == 0 ? 0 : m_page + 1).arg(count));
    m_text->setPlainText(pageText());
}

QString TextPreviewDialog::pageText() const
{
    if (m_report.pages().isEmpty())
        return QString();
    return m_report.pages().at(m_page).grid(m_report.removesAccents()).join(u'\n');
}

} // namespace textprint
