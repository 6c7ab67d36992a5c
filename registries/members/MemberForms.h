#pragma once
// Pieces the member and dependant editors share: the index of keys they navigate, the
// member's situation shown in the status pane, and the photo rules.
#include <QByteArray>
#include <QColor>
#include <QLabel>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <optional>
#include <vector>

class QTimer;
class QWidget;
namespace db {
class Dataset;
}
namespace dbui {
class DBImage;
}

namespace members {

// The ordered keys of an editor's rows (integers, ordered by the key columns ascending), a
// current position and moves; the editor reads the one row of the current key.
class KeyIndex {
public:
    // `sql` selects exactly `keyCount` integer columns ordered by them ascending.
    void setQuery(const QString& sql, const QVariantList& params, int keyCount);
    void setParams(const QVariantList& params) { m_params = params; }
    // Reads the keys (throws db::Error) and stands on the first.
    void open();
    // Reads them again and stands on `key` (or the nearest position) when given, else on the same key.
    void refresh(const std::optional<QVector<qint64>>& key = std::nullopt);
    bool isOpen() const { return m_open; }
    int count() const { return int(m_keys.size() / qMax(1, m_keyCount)); }
    bool isEmpty() const { return count() == 0; }
    int position() const { return m_pos; }
    bool isFirst() const { return isEmpty() || m_pos <= 0; }
    bool isLast() const { return isEmpty() || m_pos >= count() - 1; }
    void first() { moveTo(0); }
    void prior() { moveTo(m_pos - 1); }
    void next() { moveTo(m_pos + 1); }
    void last() { moveTo(count() - 1); }
    void moveTo(int position);
    // The current key (empty when there is none).
    QVector<qint64> key() const;
    // Moves to the key; false (and no move) when it is not in the index.
    bool locate(const QVector<qint64>& key);
    // Run after every move and after open/refresh.
    std::function<void()> AfterScroll;

private:
    int find(const QVector<qint64>& key, bool* exact) const;
    std::vector<qint64> readKeys() const;
    QString m_sql;
    QVariantList m_params;
    int m_keyCount = 1;
    std::vector<qint64> m_keys;
    int m_pos = -1;
    bool m_open = false;
};

// What the status pane of a member editor says.
struct Situacao {
    QString texto;
    QColor cor;
    bool pisca = false;
    bool operator==(const Situacao&) const = default;
};
// `tipo`: the editor's type (0 members, 1 user members, 2 staff); `demitido`: the employment
// row under the cursor of the history has a dismissal date.
Situacao situacao(int tipo, bool ativo, bool cancelado, bool demitido);

// The bottom status pane: large bold centred text in a colour, optionally blinking
// (600 ms shown, 300 ms hidden).
class StatusPane : public QLabel {
    Q_OBJECT
public:
    explicit StatusPane(QWidget* parent = nullptr);
    void mostra(const Situacao& s);
    Situacao situacao() const { return m_situacao; }
    // The text is shown now (false during the hidden part of a blink).
    bool textoVisivel() const { return m_visivel; }

private:
    void pisca();
    Situacao m_situacao;
    QTimer* m_timer;
    bool m_visivel = true;
};

// The bytes of a photo as they are stored from a chosen file: unchanged when `rotaciona` is
// off; otherwise turned a quarter turn (a bitmap stays a bitmap; anything else is read as
// JPEG, turned, brought down to 300 pixels high when taller, and stored as JPEG). Empty
// (after a message) when the file cannot be read or is neither BMP nor JPEG.
QByteArray fotoDoArquivo(const QString& arquivo, bool rotaciona);

// Dialog filters of the photo choosers.
QString filtroFotos();

// The photo chooser of the member and dependant editors: the chosen file's photo goes into
// `foto`, the record put in edit state first; nothing changes when the chooser is left, the
// record cannot be edited or the file cannot be read.
void escolheFoto(QWidget* dono, const QString& titulo, db::Dataset* registro, dbui::DBImage* foto, bool rotaciona);

// Tells the member editors that a dependant editor of their own (not a modal one) saved or
// deleted a dependant of a member of type `tipo`: the open member editor of that type reads its
// dependants again. The dependant editor does not need to know the member editor.
class AvisoDependentes : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void mudaram(int tipo);
};
AvisoDependentes& avisoDependentes();

} // namespace members
