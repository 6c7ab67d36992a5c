#pragma once
// Data-aware pieces the union record editor needs besides the common controls: a spin edit
// for small whole numbers and a masked edit for stored secrets.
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

protected:
    bool event(QEvent* event) override;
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

protected:
    bool event(QEvent* event) override;
};

// Turns the clear-text secrets of the record being edited into their stored form. Values
// already stored encrypted are left alone. False (nothing changed) when a secret cannot be
// encrypted (the key file cannot be used); the caller then stops the post.
bool encryptSecrets(db::Dataset& dataset, const QStringList& fields);
