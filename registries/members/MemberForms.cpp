/*
 * Helpers for the member forms. KeyIndex is a cursor over a sorted flat array of integer keys read
 * by one SQL query, and it reports each move through AfterScroll. situacao turns a member's flags
 * into a text and colour, and StatusPane shows that text and blinks it when asked. The photo
 * functions load a BMP or JPEG file, optionally turning it a quarter turn. avisoDependentes hands
 * out one shared AvisoDependentes.
 */
#include "registries/members/MemberForms.h"

#include "core/forms/Imagem.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/DataControls.h"
#include "platform/ui/Prompter.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>
#include <numbers>

namespace members {

// ---- KeyIndex

void KeyIndex::setQuery(const QString& sql, const QVariantList& params, int keyCount)
{
    m_sql = sql;
    m_params = params;
    // At least one key part per row. m_keys is row-major, so part i of row r sits at r*keyCount+i.
    m_keyCount = qMax(1, keyCount);
}

// The keys straight through SQLite, forward only: no scrollable result and no record per row.
std::vector<qint64> KeyIndex::readKeys() const
{
    // When readColumns fills `others`, each value is converted with toLongLong; otherwise the
    // integer vector is copied.
    QVector<qint64> integers;
    const QVector<QVariant> others = db::readColumns(db::connection(), m_sql, m_params, m_keyCount, &integers);
    std::vector<qint64> keys;
    if (others.isEmpty()) {
        keys.assign(integers.cbegin(), integers.cend());
    } else {
        keys.reserve(size_t(others.size()));
        for (const QVariant& v : others)
            keys.push_back(v.toLongLong());
    }
    return keys;
}

void KeyIndex::open()
{
    std::vector<qint64> keys = readKeys();
    m_keys.swap(keys);
    m_open = true;
    // The cursor lands on row 0, or on -1 when there are no keys. AfterScroll runs even if the
    // position did not change.
    m_pos = isEmpty() ? -1 : 0;
    if (AfterScroll)
        AfterScroll();
}

void KeyIndex::refresh(const std::optional<QVector<qint64>>& key)
{
    // Aims at the key given or, failing that, the current one. An exact match lands on it;
    // otherwise the cursor goes to the first larger row, clamped to the last row. With keys 1, 3
    // and 5, a target of 4 lands on 5, and a target of 9 gives index 3, clamped to 2 (also 5).
    // With no current key, the old position is clamped instead.
    const QVector<qint64> alvo = key ? *key : this->key();
    const int antes = m_pos;
    std::vector<qint64> keys = readKeys();
    m_keys.swap(keys);
    m_open = true;
    if (isEmpty()) {
        m_pos = -1;
    } else if (!alvo.isEmpty()) {
        bool exact = false;
        const int at = find(alvo, &exact);
        m_pos = exact ? at : std::clamp(at, 0, count() - 1);
    } else {
        m_pos = std::clamp(antes, 0, count() - 1);
    }
    if (AfterScroll)
        AfterScroll();
}

void KeyIndex::moveTo(int position)
{
    if (isEmpty())
        return;
    // Clamped, so any out-of-range position lands on the first or last row. No AfterScroll call if
    // the row is unchanged.
    const int alvo = std::clamp(position, 0, count() - 1);
    if (alvo == m_pos)
        return;
    m_pos = alvo;
    if (AfterScroll)
        AfterScroll();
}

QVector<qint64> KeyIndex::key() const
{
    QVector<qint64> k;
    if (m_pos < 0 || m_pos >= count())
        return k;
    for (int i = 0; i < m_keyCount; ++i)
        k << m_keys[size_t(m_pos) * m_keyCount + i];
    return k;
}

// Binary search for the first row not less than key, comparing the parts in order. m_keys must
// therefore be sorted the same way, so the query must order by its key columns ascending. Missing
// parts of key read as 0.
int KeyIndex::find(const QVector<qint64>& key, bool* exact) const
{
    int lo = 0, hi = count();
    auto less = [&](int row) {
        for (int i = 0; i < m_keyCount; ++i) {
            const qint64 a = m_keys[size_t(row) * m_keyCount + i];
            const qint64 b = key.value(i);
            if (a != b)
                return a < b;
        }
        return false;
    };
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (less(mid))
            lo = mid + 1;
        else
            hi = mid;
    }
    *exact = false;
    if (lo < count()) {
        bool igual = true;
        for (int i = 0; i < m_keyCount; ++i)
            igual = igual && m_keys[size_t(lo) * m_keyCount + i] == key.value(i);
        *exact = igual;
    }
    return lo;
}

bool KeyIndex::locate(const QVector<qint64>& key)
{
    bool exact = false;
    const int at = find(key, &exact);
    // The cursor moves only on an exact match; a miss leaves it where it was.
    if (!exact)
        return false;
    if (at != m_pos) {
        m_pos = at;
        if (AfterScroll)
            AfterScroll();
    }
    return true;
}

// ---- Situation

Situacao situacao(int tipo, bool ativo, bool cancelado, bool demitido)
{
    const QColor vermelho(Qt::red), azul(Qt::blue);
    Situacao s;
    // For type 0, dismissal and activity combine, and cancelled overrides both. Type 1 is
    // cancelled, active or inactive. Any other type returns a default Situacao, which mostra shows
    // with black text and no blinking.
    if (tipo == 0) {
        if (demitido)
            s = {ativo ? QStringLiteral("DEMITIDO e ATIVO") : QStringLiteral("DEMITIDO"), vermelho, true};
        else
            s = {ativo ? QStringLiteral("TRABALHANDO") : QStringLiteral("TRABALHANDO e INATIVO"), azul, false};
        if (cancelado)
            s = {QStringLiteral("CANCELADO"), vermelho, true};
    } else if (tipo == 1) {
        if (cancelado)
            s = {QStringLiteral("CANCELADO"), vermelho, true};
        else if (ativo)
            s = {QStringLiteral("ATIVO"), azul, false};
        else
            s = {QStringLiteral("INATIVO"), vermelho, true};
    }
    return s;
}

StatusPane::StatusPane(QWidget* parent) : QLabel(parent), m_timer(new QTimer(this))
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(21);
    f.setBold(true);
    setFont(f);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMinimumHeight(32);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &StatusPane::pisca);
}

void StatusPane::mostra(const Situacao& s)
{
    m_situacao = s;
    m_visivel = true;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, s.cor.isValid() ? s.cor : QColor(Qt::black));
    setPalette(p);
    setText(s.texto);
    // Any running blink is stopped first, so the previous situation's timer never keeps toggling.
    // Blinking starts only when pisca is set and the text is not empty.
    m_timer->stop();
    if (s.pisca && !s.texto.isEmpty())
        m_timer->start(600);
}

void StatusPane::pisca()
{
    m_visivel = !m_visivel;
    setText(m_visivel ? m_situacao.texto : QString());
    // Text shown for 600 ms, hidden for 300 ms.
    m_timer->start(m_visivel ? 600 : 300);
}

// ---- Photos

void escolheFoto(QWidget* dono, const QString& titulo, db::Dataset* registro, dbui::DBImage* foto, bool rotaciona)
{
    const QString arquivo = ui::prompter().openFile(dono, titulo, QString(), filtroFotos());
    if (arquivo.isEmpty())
        return;
    // A cancelled dialog or a record that cannot enter editing changes nothing. A file that fails
    // to load gives empty bytes and leaves the photo as it was.
    if (!registro->isEditing() && !registro->edit())
        return;
    const QByteArray bytes = fotoDoArquivo(arquivo, rotaciona);
    if (!bytes.isEmpty())
        foto->setImageData(bytes);
}

QString filtroFotos()
{
    return QStringLiteral("Todos (*.bmp *.jpg *.jpeg);;Bitmaps (*.bmp);;JPG (*.jpg);;JPEG (*.jpeg)");
}

QByteArray fotoDoArquivo(const QString& arquivo, bool rotaciona)
{
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly)) {
        ui::error(QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(arquivo));
        return {};
    }
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format comes from the file's contents, not its extension.
    const QByteArray formato = QImageReader::imageFormat(&buffer);
    const bool bitmap = formato == "bmp";
    if (!bitmap && formato != "jpeg" && formato != "jpg") {
        ui::error(QStringLiteral("O arquivo \"%1\" não é uma imagem BMP ou JPEG.").arg(arquivo));
        return {};
    }
    if (!rotaciona)
        return bytes;
    QImage imagem;
    if (!imagem.loadFromData(bytes, bitmap ? "BMP" : "JPEG")) {
        ui::error(QStringLiteral("Não foi possível ler a imagem \"%1\".").arg(arquivo));
        return {};
    }
    // Turned by pi/2 around the centre, with black fill.
    QImage girada =
        RotacionaBitmap(imagem, QPoint(imagem.width() / 2, imagem.height() / 2), QColor(Qt::black), std::numbers::pi / 2);
    QByteArray out;
    QBuffer destino(&out);
    destino.open(QIODevice::WriteOnly);
    if (bitmap) {
        girada.convertToFormat(QImage::Format_RGB32).save(&destino, "BMP");
        return out;
    }
    // A JPEG taller than 300 px is scaled to 300 px high with its width kept in proportion. For
    // example, 400×600 becomes 200×300. The qint64 keeps width*300 from overflowing int.
    if (girada.height() > 300) {
        const int largura = int(qint64(girada.width()) * 300 / girada.height());
        girada = girada.scaled(largura, 300, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QImageWriter writer(&destino, "JPEG");
    writer.setQuality(90);
    writer.write(girada.convertToFormat(QImage::Format_RGB32));
    return out;
}

AvisoDependentes& avisoDependentes()
{
    // One instance, built on the first call and shared by every caller.
    static AvisoDependentes aviso;
    return aviso;
}

} // namespace members
