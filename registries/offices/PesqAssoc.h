#pragma once
// The association picker: the office picker's filters without the sector. Enter (anywhere) or
// a double click chooses; Escape, "&Fechar" or the close box leaves without a choice.
#include "registries/common/ConsultasRegistros.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QToolButton;
class LookupCombo;
namespace db {
class Dataset;
}
namespace dbui {
class DBGrid;
}

class TfrmPesqAssoc : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesqAssoc(QWidget* parent = nullptr);

    QToolButton* btPesquisa;
    QToolButton* btFechar;
    QLineEdit* Edit1;               // code
    QLineEdit* Edit2;               // name
    QLineEdit* Edit3;               // phone or fax
    QLineEdit* Edit4;               // street
    QLineEdit* Edit5;               // number
    QLineEdit* Edit6;               // complement
    QLineEdit* Edit7;               // district
    QLineEdit* Edit8;               // postal code
    QLineEdit* Edit9;               // e-mail
    LookupCombo* DBLookupComboBox1; // town
    dbui::DBGrid* DBGrid1;
    db::Dataset* qrPesquisa;

    QString Ordem = QStringLiteral("Associacao_ID");

    void Pesquisa();
    registros::FiltroAssociacao filtro() const;
    std::optional<qint64> escolhido() const { return m_escolhido; }
    void escolhe();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::optional<qint64> m_escolhido;
};

extern TfrmPesqAssoc* frmPesqAssoc;

std::optional<qint64> PesquisaAssociacao(QWidget* owner);
