#pragma once
// The registration-number part of an editor's address block (employers, offices): the kind
// combo and the number box. The number's mask follows the kind (none while browsing); leaving
// the number with a number its kind refuses asks whether to go on: yes goes on to the next
// box, no puts the mask back and stays.
#include <QObject>
#include <QString>

namespace db {
class Dataset;
}
namespace dbui {
class DBEdit;
}

class InscriptionBlock : public QObject {
    Q_OBJECT
public:
    InscriptionBlock(QWidget* form, db::Dataset* dataset, QWidget* kindCombo, dbui::DBEdit* number, QString numberColumn,
                     QWidget* next);

    // The mask of the kind the record holds, in the state it is in.
    void applyMask();
    // What leaving the kind combo and the number box do.
    void kindExit();
    void numberExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_form;
    db::Dataset* m_dataset;
    QWidget* m_kind;
    dbui::DBEdit* m_number;
    QString m_numberColumn;
    QWidget* m_next;
    bool m_asking = false;
};
