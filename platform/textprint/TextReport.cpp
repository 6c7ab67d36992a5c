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
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryFile>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace textprint {

// ---------------------------------------------------------------- grid

namespace {

// A character as the dot-matrix printers print it (see removeAccents), worked out.
char16_t withoutAccentSlow(char16_t c)
{
    if (c < 128)
        return c;
    switch (c) {
    case 0x00BA: // º
    case 0x00B0: // °
        return u'o';
    case 0x00AA: // ª
        return u'a';
    case 0x00A0:
        return u' ';
    default:
        break;
    }
    const QString decomposed = QString(QChar(c)).normalized(QString::NormalizationForm_D);
    const char16_t base = decomposed.isEmpty() ? c : decomposed.at(0).unicode();
    return base < 128 ? base : u'?';
}

// The same, from a table for the Latin letters most texts hold.
char16_t withoutAccent(char16_t c)
{
    static constexpr char16_t kTable = 0x180;
    static const auto table = [] {
        std::array<char16_t, kTable> t{};
        for (char16_t i = 0; i < kTable; ++i)
            t[i] = withoutAccentSlow(i);
        return t;
    }();
    return c < kTable ? table[c] : withoutAccentSlow(c);
}

} // namespace

QString removeAccents(const QString& text)
{
    // Plain ASCII, as most of a report is, comes back as it is.
    const ushort* chars = text.utf16();
    qsizetype ascii = 0;
    while (ascii < text.size() && chars[ascii] < 128)
        ++ascii;
    if (ascii == text.size())
        return text;
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = QChar(withoutAccent(chars[i]));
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

// The job's opening: reset, line spacing, page length and pitch.
QByteArray escpStart(const PageFormat& format)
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
    return out;
}

qsizetype encodePage(QByteArray& out, const TextPage& page);

// Room for a page of `size` bytes at the end of `out`, filled in order by put().
class PageBytes {
public:
    PageBytes(QByteArray& out, qsizetype size)
    {
        const qsizetype start = out.size();
        out.resize(start + size);
        m_at = out.data() + start;
    }
    void put(const void* data, size_t bytes)
    {
        std::memcpy(m_at, data, bytes);
        m_at += bytes;
    }

private:
    char* m_at;
};

// A span as written away: its column, style and text, in one byte a character (Latin-1) when
// the style carries this mark, else in UTF-16 as held.
constexpr qint32 kLatin1Text = 1 << 30;

struct SpanView {
    qint32 column;
    qint32 style;
    const char* text;
    qint32 length; // characters
    bool latin1;
    char16_t at(qint32 i) const
    {
        if (latin1)
            return char16_t(uchar(text[i]));
        char16_t c;
        std::memcpy(&c, text + 2 * qsizetype(i), 2);
        return c;
    }
};

// Reads a page written away (see encodePage), a line at a time.
class EncodedPage {
public:
    EncodedPage(const char* data, qsizetype size) : m_at(data), m_end(data + size)
    {
        m_lines = next();
        m_columns = next();
        m_left = next();
    }
    int lines() const { return m_lines; }
    int columns() const { return m_columns; }
    // The next line that holds spans (its number, 0 after the last) and its spans.
    int nextLine(std::vector<SpanView>& spans)
    {
        spans.clear();
        if (m_left-- <= 0 || m_at >= m_end)
            return 0;
        const int line = next();
        const qint32 count = next();
        for (qint32 i = 0; i < count && m_at < m_end; ++i) {
            SpanView v;
            v.column = next();
            const qint32 style = next();
            v.latin1 = style & kLatin1Text;
            v.style = style & ~kLatin1Text;
            const int width = v.latin1 ? 1 : 2;
            v.length = std::clamp<qint32>(next(), 0, qint32((m_end - m_at) / width));
            v.text = m_at;
            m_at += qsizetype(v.length) * width;
            spans.push_back(v);
        }
        return line;
    }

private:
    qint32 next()
    {
        qint32 value = 0;
        if (m_end - m_at >= qsizetype(sizeof value))
            std::memcpy(&value, m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }
    const char* m_at;
    const char* m_end;
    int m_lines = 0, m_columns = 0, m_left = 0;
};

// One page, ended by its form feed: each line's spans from the left (in the order printed
// where two start at the same column), placed at their column (ESC $), styles switched on and
// off around each, CR LF between lines. The bytes go at `used` in `out`, which grows ahead of
// them (the caller cuts it to `used` at the end).
void appendEscpPage(QByteArray& out, qsizetype& used, const char* page, qsizetype size, const PageFormat& format, bool strip)
{
    EncodedPage encoded(page, size);
    std::vector<SpanView> spans;
    // Room for `bytes` more at the end of what is written.
    const auto room = [&out, &used](qsizetype bytes) {
        if (used + bytes > out.size())
            out.resize(std::max(used + bytes, out.size() * 2));
        return out.data() + used;
    };
    const auto codes = [&](const QByteArray& c) {
        std::memcpy(room(c.size()), c.constData(), size_t(c.size()));
        used += c.size();
    };
    const auto code = [&](std::initializer_list<char> c) {
        char* at = room(qsizetype(c.size()));
        for (char ch : c)
            *at++ = ch;
        used += qsizetype(c.size());
    };
    const QByteArray basePitch = pitchCodes(format.charsPerInch);
    int written = 0; // lines ended so far
    for (int line = encoded.nextLine(spans); line > 0; line = encoded.nextLine(spans)) {
        for (; written + 1 < line; ++written)
            code({'\r', '\n'});
        // From the left, in the order printed where two start at the same column (a line holds
        // few spans, mostly printed from the left already: sorted in place, nothing allocated).
        for (size_t i = 1; i < spans.size(); ++i) {
            const SpanView v = spans[i];
            size_t j = i;
            for (; j > 0 && spans[j - 1].column > v.column; --j)
                spans[j] = spans[j - 1];
            spans[j] = v;
        }
        for (const SpanView& span : spans) {
            const int units = qRound((span.column - 1) * 60.0 / format.charsPerInch);
            code({ESC, '$', char(units & 0xFF), char((units >> 8) & 0xFF)});
            const int cpi = spanCpi(span.style, format.charsPerInch);
            if (cpi != format.charsPerInch)
                codes(pitchCodes(cpi));
            if (span.style & Bold)
                code({ESC, 'E'});
            if (span.style & Italic)
                code({ESC, '4'});
            if (span.style & Expanded)
                code({ESC, 'W', char(1)});
            if (span.style & Underline)
                code({ESC, '-', char(1)});
            // Plain ASCII copied as it is; otherwise each character as the printer takes it.
            char* at = room(span.length);
            bool ascii = true;
            if (span.latin1) {
                std::memcpy(at, span.text, size_t(span.length));
                for (qint32 i = 0; i < span.length && ascii; ++i)
                    ascii = uchar(at[i]) < 128;
            } else {
                char16_t all = 0;
                for (qint32 i = 0; i < span.length; ++i) {
                    const char16_t c = span.at(i);
                    all |= c;
                    at[i] = char(c);
                }
                ascii = all < 128;
            }
            if (!ascii) {
                for (qint32 i = 0; i < span.length; ++i) {
                    const char16_t c = strip ? withoutAccent(span.at(i)) : span.at(i);
                    at[i] = c < 256 ? char(c) : '?';
                }
            }
            used += span.length;
            if (span.style & Underline)
                code({ESC, '-', char(0)});
            if (span.style & Expanded)
                code({ESC, 'W', char(0)});
            if (span.style & Italic)
                code({ESC, '5'});
            if (span.style & Bold)
                code({ESC, 'F'});
            if (cpi != format.charsPerInch)
                codes(basePitch);
        }
        written = line;
        code({'\r', '\n'});
    }
    // The last line ends with CR only: the form feed then moves to the next page.
    if (written > 0)
        --used;
    code({char(0x0C)});
}

} // namespace

QByteArray escpBytes(const QList<TextPage>& pages, const PageFormat& format, bool strip)
{
    QByteArray out = escpStart(format);
    qsizetype used = out.size();
    QByteArray page;
    for (const TextPage& p : pages) {
        page.resize(0);
        encodePage(page, p);
        appendEscpPage(out, used, page.constData(), page.size(), format, strip);
    }
    out.resize(used);
    return out;
}

// ---------------------------------------------------------------- pages written away

namespace {

// A finished page in a compact form: its lines and columns, then each line that holds spans
// with their column, style and text (in UTF-16 here; the page being printed writes text that
// fits in one byte a character as Latin-1, marked in its style: see kLatin1Text).

// Appends a page to `out`; returns the number of bytes it takes.
qsizetype encodePage(QByteArray& out, const TextPage& page)
{
    qsizetype size = 12;
    for (auto it = page.spans.cbegin(); it != page.spans.cend(); ++it) {
        size += 8;
        for (const Span& span : it.value())
            size += 12 + span.text.size() * 2;
    }
    PageBytes to(out, size);
    const qint32 head[] = {page.lines, page.columns, qint32(page.spans.size())};
    to.put(head, sizeof head);
    for (auto it = page.spans.cbegin(); it != page.spans.cend(); ++it) {
        const qint32 line[] = {it.key(), qint32(it.value().size())};
        to.put(line, sizeof line);
        for (const Span& span : it.value()) {
            const qint32 spanHead[] = {span.column, span.style, qint32(span.text.size())};
            to.put(spanHead, sizeof spanHead);
            to.put(span.text.utf16(), size_t(span.text.size()) * 2);
        }
    }
    return size;
}

TextPage decodePage(QByteArrayView bytes)
{
    TextPage page;
    qsizetype at = 0;
    const auto next = [&] {
        qint32 value = 0;
        if (at + qsizetype(sizeof value) <= bytes.size())
            std::memcpy(&value, bytes.constData() + at, sizeof value);
        at += sizeof value;
        return value;
    };
    page.lines = next();
    page.columns = next();
    const qint32 lines = next();
    for (qint32 l = 0; l < lines && at < bytes.size(); ++l) {
        QList<Span>& spans = page.spans[next()];
        const qint32 count = next();
        spans.reserve(count);
        for (qint32 i = 0; i < count && at < bytes.size(); ++i) {
            Span span;
            span.column = next();
            const qint32 style = next();
            span.style = style & ~kLatin1Text;
            const int width = style & kLatin1Text ? 1 : 2;
            const qint32 length = std::clamp<qint32>(next(), 0, qint32((bytes.size() - at) / width));
            if (width == 1) {
                span.text = QString::fromLatin1(bytes.constData() + at, length);
            } else {
                span.text.resize(length);
                std::memcpy(span.text.data(), bytes.constData() + at, size_t(length) * 2);
            }
            at += qsizetype(length) * width;
            spans.append(std::move(span));
        }
    }
    return page;
}

} // namespace

// The pages written away: one stream of bytes whose start goes to a temporary file once it
// grows past a few megabytes, its rest in memory (all of it when no temporary file can be
// written).
class PageSpool {
public:
    // Room for what is kept in memory and a page over it, so appending never moves it.
    PageSpool() { m_memory.reserve(kInMemory + kInMemory / 4); }

    // Writes away the page `encode(QByteArray&)` appends; returns where it starts and how many
    // bytes it takes.
    template <typename Encode> std::pair<qint64, qint64> append(Encode encode)
    {
        const qint64 at = m_onFile + m_memory.size();
        const qsizetype before = m_memory.size();
        encode(m_memory);
        const qint64 size = m_memory.size() - before;
        if (m_memory.size() >= kInMemory && !m_noFile)
            moveToFile();
        return {at, size};
    }

    // The bytes of a page, read through a buffer of about a megabyte filled from the file in
    // order, so pages read one after another cost one read a megabyte.
    QByteArrayView readAhead(qint64 at, qint64 size)
    {
        if (at >= m_onFile)
            return QByteArrayView(m_memory).sliced(at - m_onFile, size);
        if (at < m_aheadAt || at + size > m_aheadAt + m_ahead.size()) {
            // The buffer's room kept from one read to the next.
            m_aheadAt = at;
            m_ahead.resize(std::min(m_onFile - at, std::max<qint64>(size, kInMemory)));
            const qint64 read = m_file->seek(at) ? m_file->read(m_ahead.data(), m_ahead.size()) : -1;
            m_ahead.resize(std::max<qint64>(read, 0));
            if (m_ahead.size() < size)
                return {};
        }
        return QByteArrayView(m_ahead).sliced(at - m_aheadAt, size);
    }

    // The bytes written away so far.
    qint64 size() const { return m_onFile + m_memory.size(); }

private:
    static constexpr qsizetype kInMemory = 1 << 20;

    void moveToFile()
    {
        if (!m_file) {
            m_file = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("vorso_paginas_XXXXXX")));
            if (!m_file->open()) {
                m_file.reset();
                m_noFile = true;
                return;
            }
        }
        // Whole or not at all: what the file did not take stays in memory. The buffer keeps its
        // room for the pages that follow.
        if (!m_file->seek(m_onFile) || m_file->write(m_memory) != m_memory.size() || !m_file->flush()) {
            m_noFile = true;
            return;
        }
        m_onFile += m_memory.size();
        m_memory.resize(0);
    }

    std::unique_ptr<QTemporaryFile> m_file;
    qint64 m_onFile = 0; // the bytes before this offset are in the file
    QByteArray m_ahead;  // what readAhead read of the file, from m_aheadAt
    qint64 m_aheadAt = 0;
    QByteArray m_memory;
    bool m_noFile = false;
};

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
    m_count = 0;
    m_spool.reset();
    m_offsets.clear();
    for (int line : m_usedLines) {
        m_lineBytes[size_t(line)].resize(0);
        m_lineSpans[size_t(line)] = 0;
    }
    m_usedLines.clear();
    ++m_version;
    m_open = true;
    newPage();
}

void TextReport::newPage()
{
    if (m_count > 0) {
        if (!m_spool)
            m_spool = std::make_shared<PageSpool>();
        const auto [at, size] = m_spool->append([this](QByteArray& out) { encodeCurrent(out); });
        m_offsets.push_back(at);
        m_offsets.push_back(size);
    }
    // The buffers keep their room for the next page.
    for (int line : m_usedLines) {
        m_lineBytes[size_t(line)].resize(0);
        m_lineSpans[size_t(line)] = 0;
    }
    m_usedLines.clear();
    m_currentLines = m_format.lines;
    m_currentColumns = m_format.columns;
    if (m_lineBytes.size() < size_t(std::max(0, m_format.lines))) {
        m_lineBytes.resize(size_t(m_format.lines));
        m_lineSpans.resize(size_t(m_format.lines), 0);
    }
    ++m_count;
    ++m_version;
    if (onNewPage)
        onNewPage(m_count);
}

char* TextReport::addSpan(int line, int column, int style, qint32 length, bool latin1)
{
    if (m_count == 0)
        open();
    if (line < 1 || line > m_format.lines)
        return nullptr;
    if (m_lineBytes.size() < size_t(line)) {
        m_lineBytes.resize(size_t(line));
        m_lineSpans.resize(size_t(line), 0);
    }
    const size_t at = size_t(line - 1);
    if (m_lineSpans[at]++ == 0)
        m_usedLines.push_back(line - 1);
    const qint32 head[] = {std::max(1, column), (style & ~kLatin1Text) | (latin1 ? kLatin1Text : 0), length};
    QByteArray& bytes = m_lineBytes[at];
    const qsizetype start = bytes.size();
    bytes.resize(start + qsizetype(sizeof head) + (latin1 ? length : 2 * qsizetype(length)));
    char* out = bytes.data() + start;
    std::memcpy(out, head, sizeof head);
    ++m_version;
    return out + sizeof head;
}

void TextReport::print(int line, int column, const QString& text, int style)
{
    // Written away in one byte a character when every character fits in one (most text does).
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    char16_t all = 0;
    for (qsizetype i = 0; i < n; ++i)
        all |= chars[i];
    const bool latin1 = all < 256;
    char* out = addSpan(line, column, style, qint32(n), latin1);
    if (!out)
        return;
    if (latin1) {
        for (qsizetype i = 0; i < n; ++i)
            out[i] = char(chars[i]);
    } else {
        std::memcpy(out, chars, size_t(n) * 2);
    }
}

void TextReport::print(int line, int column, QLatin1StringView text, int style)
{
    if (char* out = addSpan(line, column, style, qint32(text.size()), true))
        std::memcpy(out, text.data(), size_t(text.size()));
}

// The page being printed into in the form encodePage gives: its lines in order.
void TextReport::encodeCurrent(QByteArray& out) const
{
    std::vector<int> lines = m_usedLines;
    std::sort(lines.begin(), lines.end());
    qsizetype size = 12;
    for (int line : lines)
        size += 8 + m_lineBytes[size_t(line)].size();
    PageBytes to(out, size);
    const qint32 head[] = {m_currentLines, m_currentColumns, qint32(lines.size())};
    to.put(head, sizeof head);
    for (int line : lines) {
        const qint32 lineHead[] = {line + 1, m_lineSpans[size_t(line)]};
        to.put(lineHead, sizeof lineHead);
        to.put(m_lineBytes[size_t(line)].constData(), size_t(m_lineBytes[size_t(line)].size()));
    }
}

QByteArrayView TextReport::encodedPage(int index, QByteArray& current) const
{
    if (index == m_count - 1) {
        current.resize(0);
        encodeCurrent(current);
        return current;
    }
    if (index >= 0 && index < m_count && m_spool)
        return m_spool->readAhead(m_offsets[size_t(index) * 2], m_offsets[size_t(index) * 2 + 1]);
    return {};
}

TextPage TextReport::pageAt(int index) const
{
    if (m_count == 0)
        return TextPage();
    QByteArray current;
    return decodePage(encodedPage(index, current));
}

const QList<TextPage>& TextReport::pages() const
{
    if (m_allVersion != m_version) {
        m_all.clear();
        for (int i = 0; i < m_count; ++i)
            m_all.append(pageAt(i));
        m_allVersion = m_version;
    }
    return m_all;
}

std::function<QByteArray()> TextReport::escpPieces(qsizetype pieceBytes) const
{
    // Two buffers taken in turn: the piece given before last is done with by the time its buffer
    // is filled again, so the room is kept (a piece still held is copied, not overwritten).
    struct State {
        int page = -1; // -1: the job's opening not yet given
        QByteArray buffers[2];
        int next = 0;
    };
    auto state = std::make_shared<State>();
    return [this, state, pieceBytes]() {
        QByteArray& out = state->buffers[state->next];
        state->next ^= 1;
        qsizetype used = 0;
        if (state->page < 0) {
            out = escpStart(m_format);
            used = out.size();
            state->page = 0;
        }
        if (state->page < m_count)
            out.resize(std::max(used, pieceBytes + pieceBytes / 4));
        QByteArray current;
        for (; state->page < m_count && used < pieceBytes; ++state->page) {
            const QByteArrayView bytes = encodedPage(state->page, current);
            appendEscpPage(out, used, bytes.data(), bytes.size(), m_format, m_removeAccents);
        }
        out.resize(used);
        return out;
    };
}

QByteArray TextReport::escp() const
{
    QByteArray out;
    const std::function<QByteArray()> next = escpPieces(qsizetype(1) << 20);
    for (QByteArray piece = next(); !piece.isEmpty(); piece = next())
        out += piece;
    return out;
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

bool paintPages(QPagedPaintDevice& device, const TextReport& report)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setPen(Qt::black);
    for (int i = 0; i < report.pageCount(); ++i) {
        if (i > 0)
            device.newPage();
        drawPage(painter, report.pageAt(i), report.format(), report.removesAccents());
    }
    return painter.end();
}

} // namespace

bool TextReport::render(QPrinter& printer) const
{
    return paintPages(printer, *this);
}

QImage TextReport::pageImage(int index, double dotsPerInch) const
{
    const QSizeF mm = pageSizeMm(m_format);
    const double k = dotsPerInch / 25.4;
    QImage image(QSize(std::max(1, qRound(mm.width() * k)), std::max(1, qRound(mm.height() * k))), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    image.fill(Qt::white);
    if (index >= 0 && index < m_count) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(Qt::black);
        drawPage(painter, pageAt(index), m_format, m_removeAccents);
    }
    return image;
}

report::OutputResult TextReport::savePdf(const QString& fileName) const
{
    return report::writePdfFile(fileName, {m_title, 600, pageLayout(m_format)},
                                [this](QPagedPaintDevice& writer) { return paintPages(writer, *this); });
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
        const report::OutputResult saved = savePdf(choice.pdfFile);
        if (!saved.ok) {
            ui::error(saved.error, QStringLiteral("Erro"), parent);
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
        // The job handed to lp as it is encoded, a megabyte at a time.
        const ui::ProcessResult result = ui::processes().runPieces(QStringLiteral("lp"), args, escpPieces(qsizetype(1) << 20));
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
    const int count = m_report.pageCount();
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
    if (m_report.pageCount() == 0)
        return QString();
    return m_report.pageAt(m_page).grid(m_report.removesAccents()).join(u'\n');
}

} // namespace textprint
