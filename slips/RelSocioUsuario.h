#pragma once
// Monthly-fee slips of user members for one competence month: the union's own fee guide, the
// pre-printed forms, or the bank boleto of the fee account (banks 001, 104 and 399); with a
// registering account the competence is processed first and only members with an open boleto
// are listed.
#include "platform/report/PageModel.h"
#include "slips/engine/Boleto.h"

#include <QDate>
#include <QSqlRecord>
#include <QWidget>
#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QToolBar;
class QToolButton;
class QTreeWidget;

namespace slips {

// One member's slip data.
struct LinhaSocio {
    qint64 Socio_ID = 0;
    QString Socio; // "0000 - " and the name
    QString Endereco;
    QString EndBairro;
    QString CEPCidadeUF;
    QString Cidade;
    QString CPF;
    bool temBoleto = false;
    qint64 ContaBancaria_ID = 0; // the boleto row's own account
    QString NossoNumero;
    QDate Vencimento;
    QString Observacoes;
    qint64 Valor = 0;
};

// The bank boletos of the fee: one page per member ("Boleto Mensalidade Associado"), a member
// with a boleto row on the row's own account, the others on `conta`. A member whose code cannot
// be built is named in `pulados` and left out; an empty document with `erro` set when no page
// can be printed because the bank has no fee layout.
report::Document documentoMensalidade(const QList<LinhaSocio>& linhas, const engine::ContaBancaria& conta,
                                      const QSqlRecord& sindicato, const QDate& vencimento, const QDate& competencia,
                                      const QString& instrucoesUniao, const QDate& hoje, QString* erro,
                                      QStringList* pulados = nullptr);

// The union's own fee guide: one page per member.
report::Document guiaMensalidade(const QList<LinhaSocio>& linhas, const QSqlRecord& sindicato, const QDate& vencimento,
                                 const QDate& competencia);

class TformRelSocioUsuario : public QWidget {
    Q_OBJECT
public:
    explicit TformRelSocioUsuario(QWidget* parent = nullptr);

    bool boletoRegistrado = false;
    QString Ordem = QStringLiteral("S.Socio_ID");
    engine::ContaBancaria conta;

    void CarregaSocios();
    QList<qint64> selecionados() const;
    QList<LinhaSocio> linhas(const QList<qint64>& socios, bool comBoleto) const;
    // Printer (visualizar false) or screen preview.
    void imprime(bool visualizar);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QToolBar* barBotoes1;
    QToolButton* ToolButton3;
    QToolButton* btnProcessar;
    QToolButton* btnCancelar;
    QToolButton* btnImprime;
    QToolButton* btVisualiza;
    QToolButton* btnSai;
    QTreeWidget* lvSocUsuario;
    QLabel* lblVencimento;
    QDateEdit* dtVencimento;
    QDateEdit* dtCompetencia;
    QCheckBox* CheckBox1;
    QLabel* plBoletos;

    void ordena(int coluna);
    // Runs one batch with the form's buttons off and its closing held back.
    void lote(const std::function<void()>& corpo);

    bool m_ocupado = false; // a run is going on: the form cannot be closed or start another
};

} // namespace slips
