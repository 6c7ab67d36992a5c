#pragma once
// The member picker: finds a member (or a user member, a staff member, or anyone the dental
// book may book) and hands the choice back through session().Retorno.
#include "registries/common/PickerModel.h"
#include "registries/members/MemberSearch.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
namespace db {
class BackgroundQuery;
}
namespace dbui {
class DBDateEdit;
}

class TFormPesqSocios : public QDialog {
    Q_OBJECT
public:
    explicit TFormPesqSocios(QWidget* parent = nullptr);

    int Tipo = members::Socio;
    QString Ordem;
    QString CampoRetorno;

    QLineEdit* TxtCodigo;
    QLineEdit* TxtNome;
    QLineEdit* txtCodEmp;
    QLineEdit* TxtEmpresa;
    dbui::DBDateEdit* dtNasc;
    QCheckBox* ckAtivos;
    QCheckBox* ckSemPatronais;
    QPushButton* BitBtn1;
    QPushButton* btnSair;
    QLabel* Label6;
    QTableView* DBGrid1;
    members::PickerModel* qrPesquisa;

    // Rebuilds the list from the filters, ordered by `ordem`.
    void Pesquisa(const QString& ordem);
    // The filter the boxes hold now.
    members::MemberFilter filtro() const;
    // Chooses the row under the cursor (what a double click or Enter does).
    void DBGrid1DblClick();
    void BitBtn1Click();
    void DBGrid1TitleClick(int column);
    // The number of rows found (-1 while it is still to be counted).
    int quantidade() const { return m_quantidade; }
    // Counts the rows found now. Once the typing stops the count runs in the background.
    void contaRegistros();
    static constexpr int kAtrasoContagemMs = 350;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void filtroMudou();
    void FormShow();
    bool m_mostrado = false;
    bool m_pesquisando = false;
    bool m_usuarioDentista = false;
    int m_quantidade = 0;
    QTimer* m_contagem = nullptr;
    db::BackgroundQuery* m_contador = nullptr; // counts off the interface thread
    members::MemberFilter m_filtroContagem;
};

extern TFormPesqSocios* FormPesqSocios;

namespace members {
// The caller's side of the member picker: creates it (or brings it back), sets its type,
// empties Retorno, searches by name unless told not to, shows it modally and frees it.
// Returns Retorno: the chosen member's number (or, for kTipoAgendaDentista, its "ID"),
// empty when nothing was chosen.
QString escolheSocio(QWidget* owner, int tipo, bool pesquisar = true);
} // namespace members
