/*
 * Implements the spin edit, the secret edit and the encryption done before posting. Each control
 * binds to its field, loads the value on creation and stores what the user changes. load raises
 * m_loading so that its own setValue or setText is not written back to the record.
 */
#include "core/union/ControlesDados.h"

#include "core/config/Secrets.h"

// ---- DBSpinEdit

DBSpinEdit::DBSpinEdit(db::Dataset* dataset, const QString& field, QWidget* parent) : QSpinBox(parent)
{
    setRange(0, 65535);
    bind(this, dataset, field);
    connect(this, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_loading)
            store(v);
    });
    load();
}

void DBSpinEdit::load()
{
    m_loading = true;
    const QVariant v = fieldValue();
    // A null field shows the minimum, which is 0 with the range set above.
    setValue(v.isNull() ? minimum() : v.toInt());
    m_loading = false;
}

bool DBSpinEdit::event(QEvent* event)
{
    const Delivery delivery(this, event);
    return QSpinBox::event(event);
}

// ---- DBSecretEdit

DBSecretEdit::DBSecretEdit(db::Dataset* dataset, const QString& field, QWidget* parent) : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    bind(this, dataset, field);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!m_loading)
            store(t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t));
    });
    load();
}

void DBSecretEdit::load()
{
    m_loading = true;
    const QString shown = secrets::decrypt(fieldValue().toString());
    if (shown != text())
        setText(shown);
    m_loading = false;
}

bool DBSecretEdit::event(QEvent* event)
{
    const Delivery delivery(this, event);
    return QLineEdit::event(event);
}

bool encryptSecrets(db::Dataset& dataset, const QStringList& fields)
{
    // Every field is encrypted first, and values are written only after all of them succeed. A
    // failure on the second field therefore leaves the first unchanged too.
    QList<QPair<QString, QString>> stored;
    for (const QString& f : fields) {
        const QString clear = dataset.value(f).toString();
        if (clear.isEmpty() || secrets::isEncrypted(clear))
            continue;
        const QString sealed = secrets::encrypt(clear);
        if (sealed.isEmpty())
            return false;
        stored.append({f, sealed});
    }
    for (const auto& [f, sealed] : stored)
        dataset.setValue(f, sealed);
    return true;
}
