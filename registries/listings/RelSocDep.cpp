#include "registries/listings/RelSocDep.h"

#include "core/data/UnionRecord.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"
#include "registries/members/RegrasSocio.h"
#include "registries/listings/TextoListagem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

db::SqlText ConsultaSocDep(const FiltroSocDep& f)
{
    db::SqlText q;
    q.line(QStringLiteral("SELECT S.Tipo_ID, S.Socio_ID AS Matricula, S.Nome, S.Ativo, EC.Descricao AS EstadoCivil,"));
    q.line(QStringLiteral("S.DataCadastro, S.Endereco, S.Numero, S.Complemento, M.Nome AS Cidade, U.Sigla AS UF,"));
    q.line(QStringLiteral("S.CEP, S.Bairro, S.DataNascimento, PS.UltAdm AS DataAdmissao, PS.DataDemissao, S.CTPS,"));
    q.line(QStringLiteral("S.Titulo, S.Zona, S.Secao, S.Reservista, S.RG, S.CPF, P.Patronal_ID, P.RazaoSocial, P.Fantasia,"));
    q.line(QStringLiteral("D.Dependente_ID, D.Nome AS Dependente, PA.Descricao AS Parentesco, D.Parentesco_ID, "
                          "D.DataNascimento AS NascDep"));
    q.line(QStringLiteral("FROM Socios S LEFT JOIN EstadoCivil EC ON S.EstadoCivil_ID = EC.EstadoCivil_ID"));
    q.line(QStringLiteral("LEFT JOIN Municipios M ON S.Municipio_ID = M.Municipio_ID"));
    q.line(QStringLiteral("LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"));
    q.line(QStringLiteral("LEFT JOIN Dependentes D ON D.Tipo_ID = S.Tipo_ID AND S.Socio_ID = D.Socio_ID"));
    q.line(QStringLiteral("LEFT JOIN Parentescos PA ON PA.Parentesco_ID = D.Parentesco_ID"));
    q.line(QStringLiteral("LEFT JOIN (SELECT Tipo_ID, Socio_ID, Patronal_ID, MAX(DataAdmissao) AS UltAdm, DataDemissao"));
    q.line(QStringLiteral("FROM PatronalSocio"));
    q.line(QStringLiteral("WHERE DataDemissao IS NULL"));
    q.line(QStringLiteral("GROUP BY Tipo_ID, Socio_ID, Patronal_ID, DataDemissao) AS PS ON S.Tipo_ID = PS.Tipo_ID AND "
                          "S.Socio_ID = PS.Socio_ID"));
    q.line(QStringLiteral("LEFT JOIN Patronais P ON PS.Patronal_ID = P.Patronal_ID"));
    q.line(QStringLiteral("WHERE S.Socio_ID IS NOT NULL"));
    if (f.situacao == 1)
        q.line(QStringLiteral("AND S.Ativo = 1"));
    else if (f.situacao == 2)
        q.line(QStringLiteral("AND S.Ativo = 0"));
    if (f.tipo == 1)
        q.line(QStringLiteral("AND S.Tipo_ID = 0"));
    else if (f.tipo == 2)
        q.line(QStringLiteral("AND S.Tipo_ID = 1"));
    if (!f.todosDependentes && (f.idadeFilho > 0 || f.idadeFilha > 0)) {
        // Over-age sons and daughters (not disabled) are dropped; a member all of whose
        // dependants are dropped is left out.
        QStringList limites;
        QVariantList valores;
        const QString idade = regras::sqlIdade(QStringLiteral("D.DataNascimento"));
        auto limite = [&](int parentesco, int anos) {
            limites << QStringLiteral("(D.Parentesco_ID = %1 AND %2 >= ? AND D.Deficiente = 0)").arg(parentesco).arg(idade);
            valores << regras::valoresIdade(f.hoje) << anos;
        };
        if (f.idadeFilho > 0)
            limite(regras::ParentescoFilho, f.idadeFilho);
        if (f.idadeFilha > 0)
            limite(regras::ParentescoFilha, f.idadeFilha);
        q.line(QStringLiteral("AND ((D.Parentesco_ID IS NULL) OR (NOT (") + limites.join(QStringLiteral(" OR "))
                   + QStringLiteral(")))"),
               valores);
    }
    // Each member's rows stay together under each of its employers.
    q.line(f.ordem == 0 ? QStringLiteral("ORDER BY S.Tipo_ID, S.Socio_ID, P.Patronal_ID, D.Dependente_ID")
                        : QStringLiteral("ORDER BY S.Nome COLLATE PTBR, S.Tipo_ID, S.Socio_ID, P.Patronal_ID, D.Dependente_ID"));
    return q;
}

TformRelSocDep::TformRelSocDep(QWidget* parent) : TformRelatorioPagina(parent)
{
    setObjectName(QStringLiteral("formRelSocDep"));
    setWindowTitle(QStringLiteral("Relatório de Sócios com Dependentes"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(Panel1);
    grid->addWidget(new QLabel(QStringLiteral("Ordenar por"), Panel1), 0, 0);
    cbOrdem = new QComboBox(Panel1);
    cbOrdem->setObjectName(QStringLiteral("cbOrdem"));
    cbOrdem->addItems({QStringLiteral("Código"), QStringLiteral("Nome")});
    cbOrdem->setCurrentIndex(0);
    grid->addWidget(cbOrdem, 0, 1);
    auto radio = [](QGroupBox* box, const char* name, const QString& caption) {
        auto* b = new QRadioButton(caption, box);
        b->setObjectName(QLatin1String(name));
        box->layout()->addWidget(b);
        return b;
    };
    auto* opcoes = new QGroupBox(QStringLiteral("Opções"), Panel1);
    new QVBoxLayout(opcoes);
    ckTodos = radio(opcoes, "ckTodos", QStringLiteral("Todos"));
    ckAtivos = radio(opcoes, "ckAtivos", QStringLiteral("Ativos"));
    ckInativos = radio(opcoes, "ckInativos", QStringLiteral("Inativos"));
    ckAtivos->setChecked(true);
    auto* tipo = new QGroupBox(QStringLiteral("Tipo de Sócio"), Panel1);
    new QVBoxLayout(tipo);
    ckTodosSocios = radio(tipo, "ckTodosSocios", QStringLiteral("Todos"));
    ckSocios = radio(tipo, "ckSocios", QStringLiteral("Sócios"));
    ckSociosUsuarios = radio(tipo, "ckSociosUsuarios", QStringLiteral("Sócio/Usuário"));
    ckSocios->setChecked(true);
    grid->addWidget(opcoes, 1, 0);
    grid->addWidget(tipo, 1, 1);
    ckTodosDependentes = new QCheckBox(QStringLiteral("Mostrar todos dependentes"), Panel1);
    ckTodosDependentes->setObjectName(QStringLiteral("ckTodosDependentes"));
    ckTodosDependentes->setToolTip(QStringLiteral("Se marcado, ignora o filtro por idade de filho/filha, definido nos "
                                                  "parâmetros do Sindicato"));
    grid->addWidget(ckTodosDependentes, 2, 0, 1, 2);
    resize(400, 260);
}

void TformRelSocDep::rpRelatorioNewPage(int pagina)
{
    TformRelatorioPagina::rpRelatorioNewPage(pagina);
    rpRelatorio.print(5, 1, QStringLiteral("MATR   NOME                                           ATI  EST.CIVIL   EMISSAO  "));
    rpRelatorio.print(6, 1, QStringLiteral("ENDERECO                             CIDADE                     UF     CEP      "));
    rpRelatorio.print(7, 1, QStringLiteral("BAIRRO                            DT.NASC. ADMISSAO DEMISSAO INSC. INPS         "));
    rpRelatorio.print(8, 1, QStringLiteral("CTPS             TITULO       ZON SEC  RESERVISTA        RG                     "));
    rpRelatorio.print(9, 1, QStringLiteral("CIC             CODIGO / EMPRESA                                                "));
    rpRelatorio.print(10, 1, QString(80, u'-'));
    linha = 11;
}

void TformRelSocDep::GeraRelatorio(char saida)
{
    if (!exigeOrdem(cbOrdem))
        return;
    const QSqlRecord sindicato = registroSindicato();
    FiltroSocDep f;
    f.ordem = cbOrdem->currentIndex();
    f.situacao = ckAtivos->isChecked() ? 1 : ckInativos->isChecked() ? 2 : 0;
    f.tipo = ckSocios->isChecked() ? 1 : ckSociosUsuarios->isChecked() ? 2 : 0;
    f.todosDependentes = ckTodosDependentes->isChecked();
    f.idadeFilho = sindicato.value(QStringLiteral("IdadeExclusao")).toInt();
    f.idadeFilha = sindicato.value(QStringLiteral("IdadeExclusaoF")).toInt();
    f.hoje = sysclock::today();
    QSqlQuery q;
    q.setForwardOnly(true);
    if (!ConsultaSocDep(f).exec(q))
        throw db::Error(QStringLiteral("Não foi possível ler os sócios."), q.lastError().text());
    const QList<report::Row> linhas = report::rowsOf(q);
    if (linhas.isEmpty()) {
        ui::message(QStringLiteral("Não existem sócios com Dependentes cadastrados ainda!"), QStringLiteral("Atenção"),
                    ui::Icon::Information, ui::Ok, this);
        return;
    }
    Titulo = QStringLiteral("Relatório de Sócios com Dependentes ordenado por ") + cbOrdem->currentText();
    rpRelatorio.setTitle(Titulo);
    rpRelatorio.open();
    auto v = [](const report::Row& r, const char* campo) { return r.value(QLatin1String(campo)); };
    QString anterior;
    bool primeiro = true;
    for (int i = 0; i < linhas.size(); ++i) {
        const report::Row& r = linhas[i];
        // A member's block: the member's key and its employer.
        const QString chave =
            v(r, "Tipo_ID").toString() + u'/' + v(r, "Matricula").toString() + u'/' + v(r, "Patronal_ID").toString();
        if (primeiro || chave != anterior) {
            if (linha > 54)
                rpRelatorio.newPage();
            if (!primeiro && linha > 11)
                rpRelatorio.print(linha++, 1, QString(80, u'-'));
            primeiro = false;
            anterior = chave;
            const int L = linha;
            rpRelatorio.print(L, 1, listagem::zeros(v(r, "Matricula"), 5));
            rpRelatorio.print(L, 8, listagem::corta(v(r, "Nome"), 47));
            rpRelatorio.print(L, 56, v(r, "Ativo").toInt() != 0 ? QStringLiteral("S") : QStringLiteral("N"));
            rpRelatorio.print(L, 60, listagem::corta(v(r, "EstadoCivil"), 11));
            rpRelatorio.print(L, 72, listagem::data(v(r, "DataCadastro")));
            rpRelatorio.print(L + 1, 1, listagem::enderecoNumero(r).left(36));
            rpRelatorio.print(L + 1, 38, listagem::corta(v(r, "Cidade"), 26));
            rpRelatorio.print(L + 1, 65, listagem::corta(v(r, "UF"), 6));
            rpRelatorio.print(L + 1, 72, listagem::corta(v(r, "CEP"), 9));
            rpRelatorio.print(L + 2, 1, listagem::corta(v(r, "Bairro"), 33));
            rpRelatorio.print(L + 2, 35, listagem::data(v(r, "DataNascimento")));
            rpRelatorio.print(L + 2, 44, listagem::data(v(r, "DataAdmissao")));
            rpRelatorio.print(L + 2, 53, listagem::data(v(r, "DataDemissao")));
            rpRelatorio.print(L + 3, 1, listagem::corta(v(r, "CTPS"), 16));
            rpRelatorio.print(L + 3, 18, listagem::corta(v(r, "Titulo"), 12));
            rpRelatorio.print(L + 3, 31, listagem::corta(v(r, "Zona"), 3));
            rpRelatorio.print(L + 3, 35, listagem::corta(v(r, "Secao"), 4));
            rpRelatorio.print(L + 3, 40, listagem::corta(v(r, "Reservista"), 17));
            rpRelatorio.print(L + 3, 58, listagem::corta(v(r, "RG"), 23));
            rpRelatorio.print(L + 4, 1, listagem::corta(v(r, "CPF"), 15));
            if (!v(r, "Patronal_ID").isNull())
                rpRelatorio.print(
                    L + 4, 17,
                    (listagem::zeros(v(r, "Patronal_ID"), 5) + QStringLiteral(" - ") + v(r, "RazaoSocial").toString()).left(64));
            linha = L + 5;
        }
        if (linha > 59)
            rpRelatorio.newPage();
        const QVariant dep = v(r, "Dependente_ID");
        rpRelatorio.print(linha, 1, dep.isNull() ? QStringLiteral("000") : listagem::zeros(dep, 3));
        rpRelatorio.print(linha, 5, listagem::corta(v(r, "Dependente"), 31));
        rpRelatorio.print(linha, 37, listagem::corta(v(r, "Parentesco"), 11));
        rpRelatorio.print(linha, 49, listagem::data(v(r, "NascDep")));
        ++linha;
        progresso(i + 1, int(linhas.size()));
    }
    emiteTexto(saida);
}
