#pragma once
// The about box: product, program version and the database engine's version.
#include <QDialog>

class QLabel;
class QPushButton;

class TformSobre : public QDialog {
    Q_OBJECT
public:
    explicit TformSobre(QWidget* parent = nullptr);

public Q_SLOTS:
    void btnOkClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* lblVersao;
    QLabel* lblMdac;
    QPushButton* btnOk;
};
