#pragma once
// The office picker: nine text filters, the town and the sector, the list below ordered by the
// clicked title. Enter (anywhere) or a double click chooses the current office; Escape,
// "&Fechar" or the close box leaves without a choice.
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

class TfrmPesqEsc : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesqEsc(QWidget* parent = nullptr);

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
    LookupCombo* DBLookupComboBox2; // sector
    dbui::DBGrid* DBGrid1;
    db::Dataset* qrPesquisa;

    QString Ordem = QStringLiteral("Escritorio_ID");

    void PesquisaEscritorios();
    registros::FiltroEscritorio filtro() const;
    std::optional<qint64> escolhido() const { return m_escolhido; }
    void escolhe();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::optional<qint64> m_escolhido;
};

extern TfrmPesqEsc* frmPesqEsc;

// F2 in an office field: the office chosen, nothing when the user left without choosing.
std::optional<qint64> PesquisaEscritorio(QWidget* owner);
