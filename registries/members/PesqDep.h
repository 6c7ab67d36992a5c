#pragma once
// The dependant picker: finds a member's dependant and hands back the member number in
// session().Retorno and the dependant number in session().Retorno1.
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

class TFormPesqDep : public QDialog {
    Q_OBJECT
public:
    explicit TFormPesqDep(QWidget* parent = nullptr);

    int Tipo = members::Socio;
    QString Ordem;

    QLineEdit* TxtCodigo;
    QLineEdit* TxtNome;
    QLineEdit* txtNomeDep;
    QCheckBox* CheckBox1;
    QPushButton* BitBtn1;
    QPushButton* btnSair;
    QLabel* Label6;
    QTableView* DBGrid1;
    members::PickerModel* qrPesquisa;

    void Pesquisa(const QString& ordem);
    members::DependantFilter filtro() const;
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
    bool m_pesquisando = false;
    bool m_pesquisou = false;
    int m_quantidade = 0;
    QTimer* m_contagem = nullptr;
    db::BackgroundQuery* m_contador = nullptr; // counts off the interface thread
    members::DependantFilter m_filtroContagem;
};

extern TFormPesqDep* FormPesqDep;

namespace members {
// The caller's side of the dependant picker; true when a dependant was chosen (both
// Retorno and Retorno1 filled).
bool escolheDependente(QWidget* owner, int tipo);
} // namespace members
