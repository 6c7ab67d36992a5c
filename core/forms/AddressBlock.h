#pragma once
// The postal-code part of an editor's address block: when the clerk leaves the CEP box for
// another control of the form while the record is being edited, the postal-code service fills
// street, district and town of the record and the focus goes to the number. The columns are
// declared once per address (an editor may have two: home and work).
#include <QObject>
#include <QString>

class QWidget;
namespace db {
class Dataset;
}

// The columns of one address of a record.
struct AddressColumns {
    QString cep = QStringLiteral("CEP");
    QString municipio = QStringLiteral("Municipio_ID");
    QString endereco = QStringLiteral("Endereco");
    QString bairro = QStringLiteral("Bairro");
    QString numero = QStringLiteral("Numero");
};

class AddressBlock : public QObject {
    Q_OBJECT
public:
    using Columns = AddressColumns;
    // `form` holds the controls; `number` takes the focus after a lookup (none: the control of
    // the number column). `whileOpen`: the form edits its record at any time (no edit state needed).
    AddressBlock(QWidget* form, db::Dataset* dataset, QWidget* cepEdit, Columns columns = {}, QWidget* number = nullptr,
                 bool whileOpen = false);

    const Columns& columns() const { return m_columns; }
    QWidget* cepEdit() const { return m_cep; }
    // What leaving the CEP box does.
    void lookup();


protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusColumn(const QString& column);
    QWidget* m_form;
    db::Dataset* m_dataset;
    QWidget* m_cep;
    Columns m_columns;
    QWidget* m_number;
    bool m_whileOpen;
    bool m_busy = false;
};
