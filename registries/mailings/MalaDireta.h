#pragma once
// Circular letters to the active employers and to the active members: for each ticked recipient
// a self-mailer page (the union's heading, the recipient's address block, the post office's
// return box and the union's return address), followed by the letter written in the mail-merge
// editor when there is one. The letter lives only while the form is open.
#include "core/forms/RelatorioPagina.h"
#include "platform/db/SqlText.h"
#include "platform/report/Report.h"

#include <QSqlRecord>
#include <QVariant>

// The list of the employer form: the active employers (of one category when given), Codigo and
// Nome, by name or by code.
db::SqlText ConsultaMalaDiretaPat(const QVariant& categoria, bool porCodigo);
// The list of the member form: the active members of one type, Codigo and Nome.
db::SqlText ConsultaMalaDiretaSoc(int tipo, bool porCodigo);

// The address blocks (name, street line, town - state, postal code - district) of the given
// employers or members, in the order of the codes given; codes no longer found are left out.
QList<QStringList> DestinatariosPat(const QVariantList& codigos);
QList<QStringList> DestinatariosSoc(int tipo, const QVariantList& codigos);

// The letters: a mailer page per recipient, each followed by the letter's pages when `carta`
// (Qt rich text) holds any text. `socios` moves the lower frame and the letter as on the
// members' form.
report::Report RelatorioMalaDireta(const QList<QStringList>& destinatarios, const QString& carta, const QSqlRecord& sindicato,
                                   bool socios);
// Whether a letter holds any text.
bool CartaPreenchida(const QString& carta);

class LookupCombo;
class QCheckBox;
class QGridLayout;
class QPushButton;
class QTextEdit;
namespace dbui {
class CheckList;
}

// What both forms share: the list with "Selecionar Todos", "Redigir texto", the letter shown
// read-only and the output.
class TformMalaDireta : public TformRelatorioPagina {
    Q_OBJECT
public:
    explicit TformMalaDireta(QWidget* parent, bool socios);

    // Reloads the list in that order; the ticks are lost.
    virtual void CarregaLista(bool porCodigo) = 0;
    // "Redigir texto": the letter in the editor; kept when the editor is closed without OK.
    void RzBitBtn1Click();
    // The letter, as Qt rich text ("" when there is none).
    QString carta() const;
    // The report of the ticked rows, in list order.
    report::Report MontaCartas();

protected:
    void GeraRelatorio(char saida) override;
    virtual QList<QStringList> destinatarios(const QVariantList& codigos) = 0;
    dbui::CheckList* lista() const { return m_lista; }
    // The list (under the options above row `linha`), "Selecionar Todos", "Redigir texto" and
    // the letter, placed from that row down.
    dbui::CheckList* criaLista(const QString& nome, QGridLayout* grid, int linha);
    void preencheLista(const db::SqlText& consulta);

private:
    dbui::CheckList* m_lista = nullptr;
    bool m_socios = false;

protected:
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* RzBitBtn1 = nullptr;
    QTextEdit* rtInfo = nullptr;
};

class TformMalaDiretaPat : public TformMalaDireta {
    Q_OBJECT
public:
    explicit TformMalaDiretaPat(QWidget* parent = nullptr);
    void FormCreate() override;

    void CarregaLista(bool porCodigo) override;

protected:
    QList<QStringList> destinatarios(const QVariantList& codigos) override;

private:
    LookupCombo* DBLookupComboBox1 = nullptr;
    dbui::CheckList* lvEmpresas = nullptr;
};

class TformMalaDiretaSoc : public TformMalaDireta {
    Q_OBJECT
public:
    // `tag` is the member type listed (0: members employed by an employer).
    explicit TformMalaDiretaSoc(QWidget* parent = nullptr, int tag = 0);
    void FormCreate() override;

    int Tipo = 0;

    void CarregaLista(bool porCodigo) override;

protected:
    QList<QStringList> destinatarios(const QVariantList& codigos) override;

private:
    dbui::CheckList* lvEtiq = nullptr;
};
