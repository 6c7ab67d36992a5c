#pragma once
// Dialog of the dental-book upgrade: asks the area code (DDD) of the phones stored without
// one, then puts it before every nine-character phone of the book, row by row.
#include <QDialog>
#include <QSqlDatabase>

class QLabel;
class QLineEdit;
class QWidget;

class TformAguardeAgenda : public QDialog {
    Q_OBJECT
public:
    explicit TformAguardeAgenda(const QSqlDatabase& database, QWidget* parent = nullptr);

    // The database error that stopped the update, empty when none.
    QString errorText() const { return m_error; }

    void reject() override; // the dialog has no way out but a valid area code

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void confirmaDDD();
    void atualizaAgenda();

    QSqlDatabase m_db;
    QString m_error;

    QLineEdit* txtDDD = nullptr;
    QLabel* lblRegistros = nullptr;
    QWidget* pnlDDD = nullptr;
    QWidget* pnlAguarde = nullptr;
};
