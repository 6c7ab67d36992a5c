#pragma once
// The pickers of members and dependants: the member's number and name on top (a picker adds its
// own boxes), a list read a page at a time below, the count of rows found, "&Refazer Pesquisa"
// and "&Fechar Pesquisa". Every change searches again; a long list is counted once the typing
// stops. Arrows and page keys typed in a box walk the list; Enter or a double click chooses;
// Escape leaves without a choice.
#include "core/forms/Entidade.h"
#include "registries/members/MemberSearch.h"
#include "registries/members/PickerModel.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
namespace db {
class BackgroundQuery;
}

class MemberPickerForm : public QDialog {
    Q_OBJECT
public:
    int Tipo = members::Socio;
    QString Ordem;

    members::PickerModel* qrPesquisa;

    // Rebuilds the list from the filters, ordered by `ordem`.
    void Pesquisa(const QString& ordem);
    // Chooses the row under the cursor (what a double click or Enter does).
    virtual void DBGrid1DblClick() = 0;
    // The number of rows found (-1 while it is still to be counted).
    int quantidade() const { return m_quantidade; }
    // Counts the rows found now. Once the typing stops the count runs in the background.
    void contaRegistros();
    static constexpr int kAtrasoContagemMs = 350;

protected:
    // The boxes (one per filter of `consulta`: a digits box for a number, a text box for a name,
    // a date box, a check box) and the grid's columns come from the description.
    MemberPickerForm(QWidget* parent, const QString& name, const QString& title, QSize size, entidade::Consulta consulta);
    // The query of a page and the count, for the boxes as they stand.
    struct Consultas {
        members::PickerModel::PageQuery pagina;
        std::function<members::SqlPart()> contagem;
    };
    virtual Consultas consultas() const = 0;
    // The box of a filter of the description (nullptr when it has none).
    template <class W> W* caixa(const QString& nome) const { return qobject_cast<W*>(m_caixas.value(nome)); }
    // The caption of a filter's box.
    QString rotulo(const QString& nome) const;
    // The order a click on a column's title sets (empty: none).
    QString ordemDaColuna(int coluna) const;
    // The footer (count and buttons) under the list; `filtros` above it.
    void monta(QLayout* filtros);
    // Empties boxes with one search after, then the name takes the focus.
    void refaz(const std::function<void()>& limpa);
    // Searches again unless the boxes are being reset.
    void filtroMudou();
    bool pesquisou() const { return m_pesquisou; }

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A box that searches again on every change (digits only: a number).
    QLineEdit* caixaDeTexto(const QString& name, bool digits);
    entidade::Consulta m_consulta;
    QHash<QString, QWidget*> m_caixas;
    bool m_pesquisando = false;
    bool m_pesquisou = false;
    int m_quantidade = 0;
    QTimer* m_contagem = nullptr;
    db::BackgroundQuery* m_contador = nullptr; // counts off the interface thread
    std::function<members::SqlPart()> m_conta;

protected:
    QLineEdit* TxtCodigo;
    QLineEdit* TxtNome;
    QPushButton* BitBtn1;
    QPushButton* btnSair;
    QLabel* Label6;
    QTableView* DBGrid1;
};
