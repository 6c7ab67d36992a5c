#pragma once
// The dialog in which a member's employment periods are typed (PatronalSocio). It edits the
// row under the cursor of the member editor's history; saving a period sets the member's
// situation from its current period, in the same transaction.
#include <QDialog>

class QPushButton;
namespace dbui {
class DBDateEdit;
class DBEdit;
class DBLookupCombo;
} // namespace dbui
namespace db {
class Dataset;
}

namespace members {
// What the employment dialog and the deletion of a period ask of the member editor whose
// history they change (the editor implements it; the dialog knows no more of it).
class HistoricoEmprego {
public:
    virtual ~HistoricoEmprego() = default;
    // The member's employment history (PatronalSocio); the dialog edits its current row.
    virtual db::Dataset* periodos() const = 0;
    // The member's situation was written with a period: the member's row is read again.
    virtual void releSituacao() = 0;
    // A period was saved in the dialog: the member's row read again, its situation shown, and
    // the editor told that a period was included.
    virtual void periodoGravado() = 0;
    // The history's buttons follow its rows.
    virtual void atualizaBotoesPatronais() = 0;
};
} // namespace members

class TformCadPatSocio : public QDialog {
    Q_OBJECT
public:
    TformCadPatSocio(QWidget* parent, members::HistoricoEmprego& historico);
    ~TformCadPatSocio() override;

    db::Dataset* qryPatronaisAtivas;

    // Shows the dialog modally (through the prompter); a row still being typed is dropped
    // when it closes.
    int executa();
    void btnGravaClick();
    void btnCancelaClick();
    void lcbPatronalF2();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    members::HistoricoEmprego& m_historico;
    db::Dataset* m_periodos;
    QVariant m_patronalOriginal;

    dbui::DBLookupCombo* lcbPatronal;
    dbui::DBDateEdit* dtAdmissao;
    dbui::DBDateEdit* dtDemissao;
    dbui::DBEdit* txtObservacoes;
    QPushButton* btnGrava;
    QPushButton* btnCancela;
};

namespace members {
// Deletes the employment row under the cursor of the editor's history and sets the member's
// situation from the period that is current afterwards, in one transaction.
bool excluiPeriodo(HistoricoEmprego& editor);
} // namespace members
