#pragma once
// The copy-number dialog of the card runs: the number of the copy about to be printed, kept in
// the record's ViaCarteirinha column when the operator confirms.
#include <QDialog>
#include <QString>

class QSpinBox;
class QToolButton;
namespace db {
class Dataset;
}

class TfrmViaCarteirinha : public QDialog {
    Q_OBJECT
public:
    explicit TfrmViaCarteirinha(QWidget* parent = nullptr);

    // Binds the spin edit to a column of the caller's record: it shows the stored number and,
    // on "Confirma", writes the number typed into the record (which must be editing).
    void vincula(db::Dataset* dataset, const QString& campo);

    void ToolButton1Click();
    void ToolButton2Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    db::Dataset* m_dataset = nullptr;
    QString m_campo;

    QSpinBox* seViaCarteirinha;
    QToolButton* ToolButton1; // "&Confirma"
    QToolButton* ToolButton2; // "C&ancela"
};
