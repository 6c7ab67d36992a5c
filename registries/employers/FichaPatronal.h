#pragma once
// The employer's record sheet ("Ficha de Cadastro"): one A4 page with every field of the
// employer as the editor shows it (the texts of its combos, the situation and the five
// contributions as check marks).
#include "platform/report/PageModel.h"

#include <QDate>
#include <QString>

struct FichaPatronal {
    QString codigo;
    QString razaoSocial, fantasia, contato;
    QString cep, endereco, numero, complemento;
    QString bairro, municipio;
    QString tipoInscricao; // the kind as the editor's combo shows it
    QString inscricao, inscEstadual;
    QDate inicio, baixa;
    QString telefone, fax, atividade;
    QString cnae;       // code " - " description
    QString escritorio; // code " - " name
    bool ativo = true;
    QString baixaSolicitada;
    bool confederativa = false, sindical = false, negocial = false, associativa = false, outrasGuias = false;
    QString setor, email, categoria;
    QString observacoes;
};

report::Document fichaCadastroPatronal(const FichaPatronal& ficha);
