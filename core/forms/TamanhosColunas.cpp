/*
 * Gives the size of a few text columns, looked up by table and column name without regard to case.
 * Any pair not listed gets 0. On the first call the list is built once into a hash keyed
 * "tabela.campo" in lower case.
 */
#include "core/forms/TamanhosColunas.h"

#include <QHash>

namespace {

struct Tamanho {
    const char* tabela;
    const char* campo;
    int tamanho;
};

const Tamanho kTamanhos[] = {
    {"Categorias", "Descricao", 30},      {"Categorias", "NomeGuia", 100},   {"Atividades", "Descricao", 30},
    {"Setores", "Descricao", 25},         {"Setores", "Responsavel", 40},    {"Setores", "Telefone", 15},
    {"Cargos", "Descricao", 25},          {"Escolaridade", "Descricao", 80}, {"OperadoraCelular", "Descricao", 20},
    {"Desligamentos", "Funcionario", 80}, {"Desligamentos", "Empresa", 80},  {"Desligamentos", "Escritorio", 80},
    {"Desligamentos", "Contato", 30},     {"Desligamentos", "Telefone", 15},
};

} // namespace

int tamanhoColuna(const QString& tabela, const QString& campo)
{
    static const QHash<QString, int> tamanhos = [] {
        QHash<QString, int> out;
        for (const Tamanho& t : kTamanhos)
            out.insert(QString::fromLatin1(t.tabela).toLower() + u'.' + QString::fromLatin1(t.campo).toLower(), t.tamanho);
        return out;
    }();
    // ("setores", "TELEFONE") finds "setores.telefone" and returns 15, while ("Setores", "Email")
    // is not listed and returns 0.
    return tamanhos.value(tabela.toLower() + u'.' + campo.toLower(), 0);
}
