#pragma once
// The lookups of rows kept per employer and date (agreements, agreement slips): the employer's
// code, the beginning of its name and the beginning of the date as shown (dd/mm/yyyy) on top,
// "&Pesquisar" beside them, the list below and "&Fechar" under it. A title click orders by
// that column through the orders the lookup declares; Enter or a double click accepts.
#include "core/forms/FilterLookup.h"

#include <QMap>

class EmployerDateLookupForm : public FilterLookupForm {
    Q_OBJECT
public:
    void Pesquisa() { search(); }
    // A title click: the order of that grid column (a column without one does nothing).
    void DBGrid1TitleClick(const QString& field);

protected:
    struct Declaration {
        QString name;
        QString title;
        QSize size;
        QString dateCaption;
        QList<dbui::GridColumn> columns;
        QMap<QString, QString> orders; // grid field -> ORDER BY expression
        QString firstOrder;
        Close escape = Close::Reject;
    };
    explicit EmployerDateLookupForm(QWidget* parent, const Declaration& d);
    // Places the form's own widgets below the list, left of "&Fechar", and runs the first search.
    void finishWith(QWidget* footer);

    // The filters of the three boxes on `employerColumn`, `nameColumn` and `dateColumn`.
    void filters(db::SqlText& q, const QString& employerColumn, const QString& nameColumn, const QString& dateColumn) const;

private:
    QMap<QString, QString> m_orders;
    Close m_escape;

protected:
    QLineEdit* Edit1; // employer code
    QLineEdit* Edit2; // employer name, from its beginning
    QLineEdit* Edit3; // date as shown (dd/mm/yyyy), from its beginning
    QPushButton* btPesquisa;
    QPushButton* btFechar;
};
