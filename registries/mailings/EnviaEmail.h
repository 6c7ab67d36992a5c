#pragma once
// The e-mail addresses of employers, accountants' offices, members and associations in one
// check list: the ticked ones are printed, or handed to the default mail program as the
// blind-copy list of a new message that the user writes and sends there.
#include "platform/db/SqlText.h"
#include "platform/report/Listing.h"

#include <QVariant>
#include <QWidget>

class LookupCombo;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QRadioButton;
class QToolButton;
namespace dbui {
class CheckList;
}

// "Mostrar": every kind, or one of them.
enum class MostrarEmails { Todos = 0, Patronais = 1, Escritorios = 2, Socios = 3, Associacoes = 4 };
enum class OrdemEmails { Codigo, Nome, Email };

struct FiltroEmails {
    MostrarEmails mostrar = MostrarEmails::Todos;
    QVariant categoria;     // employers of one category (shown only for "Patronais")
    QVariant patronal;      // members of one employer (shown only for "Sócios")
    bool demitidos = false; // members dismissed (from that employer) instead of still employed
    OrdemEmails ordem = OrdemEmails::Codigo;
};

// The records with an e-mail: Codigo, Nome, Email, Tipo (1 employer, 2 office, 3 member,
// 4 association), Categoria. Active employers only; each member once.
db::SqlText ConsultaEmails(const FiltroEmails& filtro);

// The printed list of addresses ("Listagem de e-mails").
report::Listing ListagemEmails();

class TFormEnviaEmail : public QWidget {
    Q_OBJECT
public:
    explicit TFormEnviaEmail(QWidget* parent = nullptr);
    ~TFormEnviaEmail() override;
    // Run once the form is built: its place and the list.
    void FormCreate();

    FiltroEmails filtro() const;
    void CarregaEmails(OrdemEmails ordem = OrdemEmails::Codigo);
    // The ticked rows as rows of the printed list, in list order.
    QList<report::Row> LinhasMarcadas() const;
    void ImprimeEmails();
    // Opens the mail program with the ticked addresses (several messages for a long list); the
    // rows whose message opened are unticked.
    void EnviaEmails();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ckMostrarClick();
    OrdemEmails m_ordem = OrdemEmails::Codigo;

    QToolButton* btnImprimir = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QToolButton* ToolButton3 = nullptr;
    QButtonGroup* ckMostrar = nullptr;
    QGroupBox* gbGrupo = nullptr;
    LookupCombo* lcbCategoria = nullptr;
    QGroupBox* gbPatronal = nullptr;
    LookupCombo* lcbPatronal = nullptr;
    QCheckBox* ckDemitidos = nullptr;
    dbui::CheckList* ListView1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
};
