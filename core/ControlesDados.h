#pragma once
// Data-aware pieces the editors of the union record need besides the common controls:
// a spin edit for small whole numbers, a masked edit for stored secrets, and the adapter
// through which the postal-code lookup fills the current record of a dataset.
#include "core/FuncoesRede.h"
#include "platform/dbui/DataControls.h"

#include <QLineEdit>
#include <QSpinBox>

// A spin edit over an integer field (an empty field shows the minimum).
class DBSpinEdit : public QSpinBox, public dbui::DataControl {
    Q_OBJECT
public:
    DBSpinEdit(db::Dataset* dataset, const QString& field, QWidget* parent = nullptr);
    bool isBlank() const override { return !hasValue() || fieldValue().isNull(); }
    void load() override;
};

// A secret (a password the program must send on): shown masked, read from its stored,
// encrypted form. What the user types goes into the record as typed; the editor encrypts
// it before posting (encryptSecrets).
class DBSecretEdit : public QLineEdit, public dbui::DataControl {
    Q_OBJECT
public:
    DBSecretEdit(db::Dataset* dataset, const QString& field, QWidget* parent = nullptr);
    bool isBlank() const override { return text().isEmpty(); }
    void load() override;
};

// Turns the clear-text secrets of the record being edited into their stored form. Values
// already stored encrypted are left alone. False (nothing changed) when a secret cannot be
// encrypted (the key file cannot be used); the caller then stops the post.
bool encryptSecrets(db::Dataset& dataset, const QStringList& fields);

// The postal-code lookup's view of a dataset's current record; the focus goes to the
// data-aware control of the form bound to the column asked for.
class CepDataset : public CepTarget {
public:
    CepDataset(db::Dataset* dataset, QWidget* form) : m_dataset(dataset), m_form(form) {}
    QVariant value(const QString& column) const override;
    void setValue(const QString& column, const QVariant& value) override;
    void edit() override;
    void focus(const QString& column) override;

private:
    db::Dataset* m_dataset;
    QWidget* m_form;
};
