#pragma once
// Rows the employer, office and association tests start from, and the search columns the
// pickers read.
#include "platform/db/Database.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTest>
#include <QWidget>

namespace registries_testing {

// The folded name columns the pickers search through. A database that lacks them gets them
// here, kept by triggers, so the pickers can be exercised on any schema.
inline void garanteColunasBusca()
{
    struct Busca {
        const char* tabela;
        const char* coluna;
        const char* origem;
    };
    const Busca buscas[] = {{"Patronais", "RazaoSocialBusca", "RazaoSocial"},
                            {"Escritorios", "NomeBusca", "Nome"},
                            {"Associacoes", "NomeBusca", "Nome"}};
    for (const Busca& b : buscas) {
        const QString tabela = QString::fromLatin1(b.tabela);
        bool existe = false;
        QSqlQuery q = db::exec(QStringLiteral("PRAGMA table_info(%1)").arg(tabela));
        while (q.next())
            existe = existe || q.value(1).toString() == QLatin1String(b.coluna);
        if (!existe)
            db::exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT").arg(tabela, QLatin1String(b.coluna)));
        // Rows the tests insert with plain SQL get their folded name as the editors' writes do.
        for (const char* evento : {"INSERT", "UPDATE"})
            db::exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_%2_%3 AFTER %3 ON %1 BEGIN UPDATE %1 SET %2 = fold(NEW.%4) "
                                    "WHERE rowid = NEW.rowid; END")
                         .arg(tabela, QLatin1String(b.coluna), QLatin1String(evento), QLatin1String(b.origem)));
    }
}

// Lookup rows an employer needs: a CNAE code, sectors, categories, an activity and offices.
inline void tabelasDeApoio()
{
    db::exec(QStringLiteral("INSERT INTO CNAE (CNAEID, Descricao) VALUES ('001', 'Comércio varejista'), "
                            "('002', 'Transporte')"));
    db::exec(QStringLiteral("INSERT INTO Setores (Setor_ID, Descricao) VALUES (1, 'Comércio'), (2, 'Indústria'), "
                            "(3, 'Alimentação')"));
    db::exec(QStringLiteral("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (1, 'Geral'), (2, 'Especial')"));
    db::exec(QStringLiteral("INSERT INTO Atividades (AtividadeID, Descricao) VALUES (1, 'Varejo')"));
    db::exec(QStringLiteral("INSERT INTO Escritorios (Escritorio_ID, Nome, Municipio_ID, TipoInscricao_ID, Setor_ID) "
                            "VALUES (1, 'CONTÁBIL SUL', 3550308, 1, 1), (8888, 'SEM ESCRITÓRIO', 3550308, 1, 1)"));
}

struct Patronal {
    qint64 id;
    QString razao;
    bool ativo = true;
    QString cnpj = {};
    int setor = 1;
    int categoria = 1;
    int escritorio = 1;
    bool confederativa = true;
    bool negocial = true;
    bool sindical = true;
    QString endereco = {};
};

inline void inserePatronal(const Patronal& p)
{
    db::exec(QStringLiteral(
                 "INSERT INTO Patronais (Patronal_ID, RazaoSocial, Municipio_ID, TipoInscricao_ID, \"CNPJ/CEI\", "
                 "InicioAtividade, CNAEID, Escritorio_ID, Setor_ID, Categoria_ID, Ativo, Confederativa, Negocial, "
                 "Sindical, Associativa, Endereco) VALUES (?, ?, 3550308, 1, ?, '2020-01-01', '001', ?, ?, ?, ?, ?, ?, ?, 1, ?)"),
             {p.id, p.razao, p.cnpj.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(p.cnpj), p.escritorio, p.setor,
              p.categoria, p.ativo ? 1 : 0, p.confederativa ? 1 : 0, p.negocial ? 1 : 0, p.sindical ? 1 : 0, p.endereco});
}

inline void mostraAtivo(QWidget* form)
{
    form->show();
    QApplication::setActiveWindow(form);
    (void)QTest::qWaitForWindowActive(form);
}

} // namespace registries_testing
