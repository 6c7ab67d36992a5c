#pragma once
// The associative contribution's slip form (kind 4): the employers that have active members, the
// member-fee receipt with each employer's member list (two copies when printed or previewed), or
// the bank boletos followed by the member list; amounts computed from the members of the month.
#include "slips/RelConfederativa.h"

class QCheckBox;

namespace slips {

// The associative kind's constants: kind 4, its account and texts, the employers with members.
ConfigFormaGuia configAssociativa();

class TformRelAssociativa : public TformRelConfederativa {
    Q_OBJECT
public:
    explicit TformRelAssociativa(QWidget* parent = nullptr);

    report::Document montaDocumento(const QList<LinhaImpressao>& linhas, QStringList* pulados, QString* erro) const override;

protected:
    bool podeEmitir(Acao acao) override;
    QList<report::Page> paginasGuia(const DadosSindicato& sindicato, const LinhaImpressao& linha,
                                    const engine::CodigoGuia& codigo) const override;
    void ajustaBoleto(const LinhaImpressao& linha, engine::EntradaBoleto& entrada, TextosBoleto& textos) const override;
    void aposBoleto(const LinhaImpressao& linha, const engine::CodigoBoleto& codigo, QList<report::Page>& paginas) const override;

private:
    QCheckBox* ckMostraAssociados = nullptr;
};

} // namespace slips
