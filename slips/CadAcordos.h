#pragma once
// Negotiated agreements: the months in which an employer's negotiated contribution falls due
// under an agreement with the union (table Acordos, one row per employer and month), and its
// search dialog.
#include "core/forms/Cadastro.h"

#include <QDialog>

class QLineEdit;
namespace dbui {
class DBGrid;
}

class TfrmPesqAcordos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesqAcordos(QWidget* parent = nullptr);

    QLineEdit* Edit1; // employer code
    QLineEdit* Edit2; // employer name, from its beginning
    QLineEdit* Edit3; // period as shown (dd/mm/yyyy), from its beginning
    dbui::DBGrid* DBGrid1;
    QPushButton* btPesquisa;
    QPushButton* btFechar;
    db::Dataset* qrPesquisa;
    QString Ordem = QStringLiteral("A.Patronal_ID, A.Periodo");

    void Pesquisa();
    void DBGrid1TitleClick(const QString& field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class TformCadAcordos : public TformCadastro {
    Q_OBJECT
public:
    explicit TformCadAcordos(QWidget* parent = nullptr);

    dbui::DBEdit* DBEdit2;
    dbui::DBLookupCombo* lcbPatronal;
    dbui::DBDateEdit* RzDBDateTimeEdit1;
    db::Dataset* qrPatronalLookup;

    void tbCadastroNewRecord() override;
    void btnNovoClick() override;
    void btnAlteraClick() override;
    void btnGravaClick() override;
    void tbCadastroAfterPost() override;
    void btnProcuraClick() override;
    void DBEdit2F2();

private:
    void focaCodigo();
};

extern TformCadAcordos* formCadAcordos;
extern TfrmPesqAcordos* frmPesqAcordos;
