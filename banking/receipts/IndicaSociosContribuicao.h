#pragma once
// The split of an employer's Associativa, Confederativa or Sindical payment of a month among
// the members it employed then, with one line for the employees who are not members. Nothing
// is written before "&Confirma", which writes the whole split in one transaction, and only
// when no line changed at another desk since the dialog read them.
#include "platform/db/Database.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace receipts {

// One line of the split.
struct Alocacao {
    int socio = 0; // 0: the employees who are not members
    QString nome;
    qint64 valor = 0;
    qint64 tarifa = 0;
    QString alocadoEm; // another employer holds this member's part of the month: read-only here
    bool operator==(const Alocacao&) const = default;
};

// The members employed by the employer on the month's first day (whether or not marked
// active) with what is stored for them, the non-members' line first.
QList<Alocacao> leAlocacao(int patronal, const QString& contribuicao, const QDate& periodo,
                           const QSqlDatabase& database = db::connection());
// Writes the split, all lines or none; members allocated at another employer are left alone.
// `lidas` are the lines as the dialog read them: when the lines stored now differ (a line
// added, changed or removed at another desk), nothing is written and the answer is false.
bool gravaAlocacao(int patronal, const QString& contribuicao, const QDate& periodo, const QList<Alocacao>& linhas,
                   const QList<Alocacao>& lidas, const QSqlDatabase& database = db::connection());

// The sums of many lines can pass what one amount holds (each line may hold up to the 64-bit
// limit): they are added in 128 bits.
struct TotaisAlocacao {
    int socios = 0;   // lines listed, the non-members' line included
    int alocados = 0; // lines with a value above 0
    __int128 valor = 0;
    __int128 tarifa = 0; // fees above 0 of the lines counted
    __int128 liquido() const { return valor - tarifa; }
};
TotaisAlocacao totaisAlocacao(const QList<Alocacao>& linhas);

// The fee of a value at a percentage given in hundredths of a per cent (250 = 2,50%), rounded
// half away from zero; nothing when the fee does not fit in 64-bit centavos.
std::optional<qint64> tarifaPercentual(qint64 valor, qint64 centesimosPercentual);
// The largest percentage "Aplicar tarifa para todos" takes, in hundredths of a per cent.
inline constexpr qint64 kCemPorCento = 10000;

} // namespace receipts

// "Valor da Contribuição": the value and fee of one line.
class TfrmValorContribuicaoSocio : public QDialog {
    Q_OBJECT
public:
    explicit TfrmValorContribuicaoSocio(QWidget* parent = nullptr);
    // The member's name and the amount and fee shown as texts; the amount comes selected.
    void preenche(const QString& socio, const QString& valorTexto, const QString& tarifaTexto);
    qint64 valor = 0;
    qint64 tarifa = 0;
    void btnGravarClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edSocio;
    QLineEdit* txtValor;
    QLineEdit* txtVrTarifa;
    QPushButton* btnGravar;
    QPushButton* btnCancela;
};

// "Tarifa ": a fee percentage for every line. Given the lines' values, it answers their fees;
// a percentage above 100 (a fee above what was paid), or one that gives some line a fee too
// large to keep, is refused like a malformed one.
class TformCalculaTarifaSocios : public QDialog {
    Q_OBJECT
public:
    explicit TformCalculaTarifaSocios(QWidget* parent = nullptr);
    QList<qint64> valores; // the lines' values
    QList<qint64> tarifas; // on "&Confirma": the fee of each value, in the same order
    void btnConfirmaClick();

private:
    QLineEdit* txtPercTarifa;
    QPushButton* btnConfirma;
    QPushButton* btnCancela;
};

class TfrmIndicaSociosContribuicao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmIndicaSociosContribuicao(QWidget* parent = nullptr);

    int Patronal = 0;
    QDate Periodo;
    QString CONTRIBUICAO;

    void FormShow();
    // The amount of the month received, as the caller's grid shows it.
    void setTotal(const QString& total);
    void editaLinha(int linha);
    void removeValor(int linha);
    void aplicaTarifa();
    void btnConfirmaClick();
    const QList<receipts::Alocacao>& linhas() const { return m_linhas; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostraLinha(int linha);
    void totais();
    QList<receipts::Alocacao> m_linhas;
    QList<receipts::Alocacao> m_lidas; // the lines as read, which "&Confirma" expects to find
    bool m_mostrado = false;

    QToolButton* btnConfirma;
    QToolButton* btnCancela;
    QToolButton* btnTarifa;
    QLineEdit* edPeriodo;
    QTreeWidget* lvSocios;
    QLabel* lblTotal;
    QLabel* lblTotalSocios;
    QLabel* lblTotalSociosAlocados;
    QLabel* lblTotalValorAlocado;
    QLabel* lblTotalTarifaAlocada;
    QLabel* lblValorRecebido;
};
