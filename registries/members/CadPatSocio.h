#pragma once
// The dialog in which a member's employment periods are typed (PatronalSocio). It edits the
// row under the cursor of the member editor's history; saving a period sets the member's
// situation from its current period, in the same transaction.
#include <QDialog>

class QPushButton;
class TformCadSocio;
namespace dbui {
class DBDateEdit;
class DBEdit;
class DBLookupCombo;
} // namespace dbui
namespace db {
class Dataset;
}

class TformCadPatSocio : public QDialog {
    Q_OBJECT
public:
    explicit TformCadPatSocio(TformCadSocio* socio);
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
    TformCadSocio* m_socio;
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
bool excluiPeriodo(TformCadSocio& editor);
} // namespace members
