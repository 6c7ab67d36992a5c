#pragma once
// "Carta de Cobrança": the active employers that owe confederative or negotiated months over a
// range, and a one-page notification letter on the union's letterhead for those ticked.
#include "banking/receivables/Cobranca.h"
#include "platform/report/PageModel.h"

#include <QImage>
#include <QSqlRecord>
#include <QWidget>

class LookupCombo;
class QCheckBox;
class QDateEdit;
class QPushButton;
class QToolButton;
namespace dbui {
class CheckList;
}

// What varies between installations.
struct OpcoesCarta {
    bool convencao = false;  // the wording that cites the collective agreement
    bool assinatura = false; // the signature picture and the office code are printed
    QImage imagemAssinatura;
};

// The options of the installation whose union record is `sindicato`; the signature picture is
// read from the configured file (a null image when it cannot be read).
OpcoesCarta OpcoesDaInstalacao(const QSqlRecord& sindicato);

// The letter's text for one employer (a row of cobranca::selecionados): "\r" breaks lines and
// "\t" indents.
QString TextoCarta(const QVariantMap& carta, const QSqlRecord& sindicato, bool convencao);

// One letter per row, on A4 with the union's letterhead (shown when the union record's
// LogotipoCartas is set).
report::Document CartasCobranca(const QList<QVariantMap>& cartas, const QSqlRecord& sindicato, const OpcoesCarta& opcoes);

class TformRelCartaCobranca : public QWidget {
    Q_OBJECT
public:
    explicit TformRelCartaCobranca(QWidget* parent = nullptr);
    void FormCreate();

    cobranca::OrdemDevedores Ordem = cobranca::OrdemDevedores::Escritorio;

    void CarregaDevedores();
    void GeraRelatorio(bool preview);
    void Button1Click();
    void CheckBox1Click();
    void lvPatColumnClick(int coluna);
    // The codes of the ticked lines, in the list's order.
    QList<qint64> marcados() const;

private:
    QCheckBox* CheckBox1 = nullptr;
    dbui::CheckList* lvPat = nullptr;
    QPushButton* Button1 = nullptr;

    QToolButton *btnImprime = nullptr, *ToolButton2 = nullptr, *btnSai = nullptr;
    QDateEdit *dtInicio = nullptr, *dtFim = nullptr;
    LookupCombo *lcbSetor = nullptr, *lcbEscritorio = nullptr;
};
