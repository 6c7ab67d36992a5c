// The core and registry tables of a new database: columns, keys, relations, reference data,
// and the creation of a new database file.
#include "core/config/Secrets.h"
#include "platform/db/Database.h"
#include "schema/Schema.h"
#include "support/StoppedRun.h"
#include "support/TempDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using testing_support::TempDatabase;

namespace {

// One expected table: its columns in declared order and its key columns in key order. Both are
// space-separated lists that words() splits.
struct TableShape {
    const char* table;
    const char* columns;    // every column, in table order
    const char* primaryKey; // key columns in key order
};

// The tables of the application core and of the registries, as a new database holds them.
const TableShape kTables[] = {
    {"Controle", "Versao DataSite Nome ClienteID CNPJ", ""},
    {"Sindicato",
     "SindicatoID Nome NomeAbrv CNPJ Endereco Numero Complemento Bairro CEP Municipio_ID Fones Contato email Site "
     "BaseTerritorial SedePropria Logotipo "
     "Presidente AssinaturaPresidente NomeVorsoCart LogoFederacao LogoCentral Logo3 EnderecoCarteirinha "
     "TipoDocumentoCarteirinha "
     "ContaAssociativa_ID LocalPgtoAssociativa InstrucoesAssociativa MostrarVrBoletoAssociativa ControlaAssociativa "
     "ValorAssociativa ValorAdicionalAssociativa ImprimirValorAssociativaBoleto AssociativaAberta "
     "AssociativaDataAdmissao RecebeAssociativaMesCadSocio "
     "ContaConfederativa_ID LocalPgtoConfederativa InstrucoesConfederativa MostrarVrBoletoConfederativa "
     "ControlaConfederativa PercConfederativa "
     "ContaNegocial_ID LocalPgtoNegocial InstrucoesNegocial MostrarVrBoletoNegocial ControlaNegocial "
     "CodBarrasNegocial NegocialAberta "
     "LocalPgtoSindical InstrucoesSindical ControlaSindical Codigo AgenciaSindical FormatarSindical SindicalAberta "
     "ContaSocUsuario_ID LocalPgtoMenSoc InstrucoesMensSoc ValorMensalidade "
     "ContaOutrasGuias_ID LocalPgtoOrcamentaria InstrucoesOrcamentaria MostrarVrBoletoOrcamentaria "
     "ControlaOrcamentaria "
     "ContaAcordos_ID LocalPgtoAcordo InstrucoesAcordo MostrarVrBoletoAcordo "
     "Boletos PreImpresso NomeArquivo NomeContribArq "
     "IdadeExclusao IdadeExclusaoF DiasAlertaBoleto ImprimeCartaCadSoc RotacionaImagem LogotipoCartas "
     "PapelTimbradoGuiaColonia PapelTimbradoCartaSocio AvisoPatronalRepetido AvisoSocioRepetido CTPSObrigatorio "
     "MostrarTotaisRecebimento BuscaCEP EncaixesHomologacao "
     "SocioUsuarioDentista SocioUsuarioAgendaEmergencia EncaixesDentista TelefoneSocioAgenda "
     "CelularObrigatorioDentista MaxEmergenciaDentista CobrarPlanoOdontologico VrPlOdontSocio VrPlOdontDependente "
     "TipoEnvioSMS Usuario_SMS Senha_SMS PortaModem3G VelocidadeModem3G SMSPadraoDentista "
     "TipoEnvio_Email Usuario_Email Senha_Email Porta_Email Host_Email Email_Envio",
     "SindicatoID"},
    {"Usuarios", "Usuario_ID Usuario Senha Nivel AuditoriaDentista AgendaHomologacao", "Usuario_ID"},
    {"Acessos", "Usuario_ID Menu Visivel Ativo", "Usuario_ID Menu"},
    {"UFs", "UF_ID Sigla Nome", "UF_ID"},
    {"Municipios", "Municipio_ID Nome UF_ID", "Municipio_ID"},
    {"EstadoCivil", "EstadoCivil_ID Descricao", "EstadoCivil_ID"},
    {"Parentescos", "Parentesco_ID Descricao CobrarMensalidade", "Parentesco_ID"},
    {"TipoInscricao", "TipoInscricaoID Descricao", "TipoInscricaoID"},
    {"CNAE", "CNAEID Descricao", "CNAEID"},
    {"CfgContrib", "Posicao Campo Descricao Tamanho", "Posicao"},
    {"Categorias", "Categoria_ID Descricao NomeGuia InstrucoesGuia", "Categoria_ID"},
    {"Setores", "Setor_ID Descricao Responsavel Telefone", "Setor_ID"},
    {"Atividades", "AtividadeID Descricao", "AtividadeID"},
    {"Cargos", "Cargo_ID Descricao", "Cargo_ID"},
    {"Escolaridade", "Escolaridade_ID Descricao", "Escolaridade_ID"},
    {"OperadoraCelular", "OperadoraCelular_ID Descricao", "OperadoraCelular_ID"},
    {"Escritorios",
     "Escritorio_ID Nome NomeBusca Endereco Numero Complemento Bairro CEP Municipio_ID TipoInscricao_ID CPF/CNPJ/CEI IE/RG "
     "Contato Setor_ID Telefone FAX email",
     "Escritorio_ID"},
    {"Patronais",
     "Patronal_ID RazaoSocial RazaoSocialBusca Fantasia Endereco Numero Complemento Bairro CEP Municipio_ID TipoInscricao_ID "
     "CNPJ/CEI InscEstadual InicioAtividade Telefone FAX CNAEID AtividadeID Escritorio_ID Setor_ID Categoria_ID "
     "email Contato Ativo DataBaixa BaixaSolicitada Confederativa Sindical Negocial Associativa Orcamentaria "
     "NaoPodeVotar Observacoes",
     "Patronal_ID"},
    {"PeriodosPatronalInativo", "Patronal_ID DataInicio DataFim", "Patronal_ID DataInicio"},
    {"Associacoes",
     "Associacao_ID Nome NomeBusca Endereco Numero Complemento Bairro Municipio_ID CEP Presidente Telefone Celular Fax "
     "email site",
     "Associacao_ID"},
    {"Socios",
     "Tipo_ID Socio_ID Nome NomeBusca DataNascimento EstadoCivil_ID Pai Mae DataCadastro Cargo_ID Afastado Ativo Endereco "
     "Numero Complemento Bairro CEP Municipio_ID Setor_ID TelefoneCelular Telefone Escolaridade_ID "
     "OperadoraCelular_ID EnderecoComercial NumeroComercial ComplementoComercial BairroComercial CEPComercial "
     "MunicipioComercial_ID TelefoneComercial Email CPF RG CTPS Titulo Zona Secao Naturalidade_ID "
     "Nacionalidade_ID Reservista Cancelado DataCancelamento Sexo Foto ViaCarteirinha DataEnvioArq "
     "PossuiPlanoOdontologico PodeAgendarDentista",
     "Tipo_ID Socio_ID"},
    {"Dependentes",
     "Tipo_ID Socio_ID Dependente_ID Nome NomeBusca DataNascimento Parentesco_ID MsgCarteirinha Deficiente Foto "
     "ViaCarteirinha PossuiPlanoOdontologico",
     "Tipo_ID Socio_ID Dependente_ID"},
    {"PatronalSocio", "Tipo_ID Socio_ID Patronal_ID DataAdmissao DataDemissao Observacao", "Tipo_ID Socio_ID Patronal_ID"},
    {"SociosProposta", "Tipo_ID Socio_ID Proposta", "Tipo_ID Socio_ID"},
    {"SocioContribuicao", "Tipo_ID Socio_ID Contribuicao Periodo Patronal_ID Valor Tarifa",
     "Tipo_ID Socio_ID Contribuicao Periodo"},
    {"Desligamentos", "Desligamento_ID Funcionario Empresa Escritorio Contato Telefone DataDesligamento", "Desligamento_ID"},
};

// Amounts of money: whole centavos.
const char* const kMoneyColumns[] = {
    "Sindicato.ValorAssociativa", "Sindicato.ValorAdicionalAssociativa", "Sindicato.ValorMensalidade",
    "Sindicato.VrPlOdontSocio",   "Sindicato.VrPlOdontDependente",       "SocioContribuicao.Valor",
    "SocioContribuicao.Tarifa",
};

// Yes/no columns: never null, false unless the schema says otherwise.
const char* const kFlagColumns[] = {
    "Sindicato.SedePropria",
    "Sindicato.BuscaCEP",
    "Sindicato.CobrarPlanoOdontologico",
    "Sindicato.Boletos",
    "Usuarios.AuditoriaDentista",
    "Usuarios.AgendaHomologacao",
    "Acessos.Visivel",
    "Acessos.Ativo",
    "Parentescos.CobrarMensalidade",
    "Patronais.Ativo",
    "Patronais.Orcamentaria",
    "Patronais.NaoPodeVotar",
    "Socios.Ativo",
    "Socios.Cancelado",
    "Socios.Afastado",
    "Socios.PodeAgendarDentista",
    "Dependentes.Deficiente",
    "Dependentes.PossuiPlanoOdontologico",
};

// Splits on single spaces and drops empty parts, so an empty key list gives no names. The long
// lists are adjacent literals joined by the compiler; each piece ends in a space, and without it
// two column names would run together as one.
QStringList words(const char* text)
{
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

// One row of SQLite's table_info for a column. pk is the column's 1-based place in the primary
// key, or 0 when the column is not part of it.
struct ColumnInfo {
    QString name, type, defaultValue;
    bool notNull = false;
    int pk = 0;
};

QList<ColumnInfo> tableInfo(const QString& table)
{
    QList<ColumnInfo> out;
    QSqlQuery q = db::exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    while (q.next())
        out.append(
            {q.value(1).toString(), q.value(2).toString(), q.value(4).toString(), q.value(3).toBool(), q.value(5).toInt()});
    return out;
}

ColumnInfo column(const QString& qualified)
{
    // Takes "Table.Column" and splits it at the first dot. A missing column records a non-fatal
    // failure and returns an empty ColumnInfo, so the checks on it fail too instead of stopping
    // the test.
    const QString table = qualified.section(u'.', 0, 0), name = qualified.section(u'.', 1);
    for (const ColumnInfo& c : tableInfo(table))
        if (c.name == name)
            return c;
    ADD_FAILURE() << "no column " << qualified.toStdString();
    return {};
}

int count(const QString& sql, const QVariantList& params = {})
{
    // Reads the first column of the first row as an int, and NULL converts to 0. Also used below
    // for single values that are not counts.
    return db::scalar(sql, params).toInt();
}

// Runs a statement that must be refused; returns the error.
db::Error refused(const QString& sql, const QVariantList& params = {})
{
    // db::exec signals a refused statement by throwing db::Error. That error is handed back so the
    // caller can check what kind of refusal it was, for example a foreign-key or a uniqueness one.
    try {
        db::exec(sql, params);
    } catch (const db::Error& e) {
        return e;
    }
    // The statement ran, so the test fails here; the caller's checks on the returned error follow.
    ADD_FAILURE() << "accepted: " << sql.toStdString();
    return db::Error(QString());
}

void insertMember(int tipo, int socio, const QString& nome = QStringLiteral("José da Silva"))
{
    // Writes only the key and the name; every other column takes its default.
    db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome) VALUES (?, ?, ?)"), {tipo, socio, nome});
}

void insertEmployer(int patronal)
{
    // Employer 7 is the one that insertMemberRows and the relation tests link to.
    db::exec(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial) VALUES (?, 'Empresa')"), {patronal});
}

// One row of each table that holds a member key, for member (tipo, socio).
void insertMemberRows(int tipo, int socio)
{
    // Parentesco 4 exists in the reference data of a new database ("Filha"), so the dependant's
    // lookup holds.
    db::exec(QStringLiteral("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome, Parentesco_ID) "
                            "VALUES (?, ?, 1, 'Ana', 4)"),
             {tipo, socio});
    // The link needs employer 7, so callers insert it first.
    db::exec(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao) "
                            "VALUES (?, ?, 7, '2020-03-01')"),
             {tipo, socio});
    db::exec(QStringLiteral("INSERT INTO SociosProposta (Tipo_ID, Socio_ID, Proposta) VALUES (?, ?, ?)"),
             {tipo, socio, QByteArray("%PDF-1.4")});
    // 1250 and 35 are whole centavos, that is 12.50 and 0.35.
    db::exec(QStringLiteral("INSERT INTO SocioContribuicao (Tipo_ID, Socio_ID, Contribuicao, Periodo, Patronal_ID, "
                            "Valor, Tarifa) VALUES (?, ?, 'A', '2024-05-01', 7, 1250, 35)"),
             {tipo, socio});
}

// The four tables insertMemberRows fills, with one row each for the given member.
const char* const kMemberTables[] = {"Dependentes", "PatronalSocio", "SociosProposta", "SocioContribuicao"};

int memberRows(const char* table, int tipo, int socio)
{
    // A table name can't be a bound parameter, so it goes into the text; only fixed names are
    // passed here.
    return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Tipo_ID = ? AND Socio_ID = ?").arg(QLatin1String(table)),
                 {tipo, socio});
}

QString toolPath(const QString& name)
{
    // Tools are looked for in the test program's own folder.
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

} // namespace

TEST(SchemaCoreTables, EveryTableHasItsColumnsAndKey)
{
    TempDatabase t;
    for (const TableShape& shape : kTables) {
        SCOPED_TRACE(shape.table);
        const QList<ColumnInfo> info = tableInfo(QString::fromLatin1(shape.table));
        QStringList names;
        // Keyed by pk position, so values() comes out in key order whatever the column order:
        // "Usuario_ID Menu" for Acessos. An empty expected key matches a table with no pk column,
        // such as Controle.
        QMap<int, QString> keyByPosition;
        for (const ColumnInfo& c : info) {
            names << c.name;
            if (c.pk > 0)
                keyByPosition.insert(c.pk, c.name);
        }
        EXPECT_EQ(names, words(shape.columns));
        EXPECT_EQ(keyByPosition.values(), words(shape.primaryKey));
    }
}

TEST(SchemaCoreTables, MoneyIsIntegerAndFlagsAreNeverNull)
{
    TempDatabase t;
    for (const char* name : kMoneyColumns) {
        SCOPED_TRACE(name);
        // The declared type is compared as text, so a column declared under another integer
        // spelling would fail even where SQLite gives it integer affinity.
        EXPECT_EQ(column(QString::fromLatin1(name)).type, QStringLiteral("INTEGER"));
    }
    for (const char* name : kFlagColumns) {
        SCOPED_TRACE(name);
        const ColumnInfo c = column(QString::fromLatin1(name));
        EXPECT_EQ(c.type, QStringLiteral("INTEGER"));
        EXPECT_TRUE(c.notNull);
        // A default of 0 shows up as the text "0".
        EXPECT_EQ(c.defaultValue, QStringLiteral("0"));
    }
}

TEST(SchemaCoreTables, NamesSortAndCompareTheWayUsersExpect)
{
    TempDatabase t;
    insertMember(0, 1, QStringLiteral("Bruno"));
    insertMember(0, 2, QStringLiteral("Álvaro"));
    insertMember(0, 3, QStringLiteral("álvaro"));
    // The program names its collation where it orders or compares names.
    QSqlQuery q = db::exec(QStringLiteral("SELECT Socio_ID FROM Socios ORDER BY Nome COLLATE PTBR, Socio_ID"));
    QList<int> order;
    while (q.next())
        order << q.value(0).toInt();
    EXPECT_EQ(order, (QList<int>{2, 3, 1}));
    // The town lookup by name and state matches whatever the case.
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT Municipio_ID FROM Municipios M LEFT JOIN UFs U ON M.UF_ID = U.UF_ID "
                                        "WHERE M.Nome = ? COLLATE PTBR AND U.Sigla = ? COLLATE PTBR"),
                         {QStringLiteral("SÃO PAULO"), QStringLiteral("SP")})
                  .toInt(),
              3550308);
}

TEST(SchemaCoreNewDatabase, HoldsOneControlAndOneUnionRowWithTheirDefaults)
{
    TempDatabase t;
    // A new database holds exactly one Controle row, carrying a fixed version text and DataSite.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Controle")), 1);
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT Versao FROM Controle")).toString(), QStringLiteral("8.0.1.9"));
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT DataSite FROM Controle")).toString(), QStringLiteral("2007-01-01"));
    // The Sindicato row must exist before its columns are read below.
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Sindicato")), 1);

    struct Default {
        const char* column;
        QVariant value;
    };
    // Values are compared as text, so a stored 1 and the text "1" both match.
    const Default defaults[] = {
        {"ControlaSindical", 1},
        {"ControlaConfederativa", 1},
        {"ControlaNegocial", 1},
        {"ControlaAssociativa", 1},
        {"ControlaOrcamentaria", 1},
        {"CodBarrasNegocial", 1},
        {"NomeArquivo", QStringLiteral("1")},
        {"TipoEnvioSMS", 0},
        {"TipoEnvio_Email", 0},
        {"DiasAlertaBoleto", 180},
        {"TipoDocumentoCarteirinha", 1},
        {"LocalPgtoSindical", QStringLiteral("CASAS LOTÉRICAS, AGÊNCIAS CAIXA E REDE BANCÁRIA")},
        {"BuscaCEP", 0},
        {"Boletos", 0},
        {"PreImpresso", 0},
        {"CobrarPlanoOdontologico", 0},
    };
    QSqlQuery q = db::exec(QStringLiteral("SELECT * FROM Sindicato"));
    ASSERT_TRUE(q.next());
    // The row has a positive key.
    EXPECT_GT(q.value(QStringLiteral("SindicatoID")).toInt(), 0);
    for (const Default& d : defaults) {
        SCOPED_TRACE(d.column);
        EXPECT_EQ(q.value(QString::fromLatin1(d.column)).toString(), d.value.toString());
    }
    // These start NULL: no account, age limit or fee is set in a new database.
    for (const char* empty : {"ContaNegocial_ID", "ContaSocUsuario_ID", "IdadeExclusao", "ValorMensalidade"})
        EXPECT_TRUE(q.value(QString::fromLatin1(empty)).isNull()) << empty;
}

TEST(SchemaCoreNewDatabase, IsSoundAndKeepsItsRelations)
{
    TempDatabase t;
    // integrity_check answers the single text "ok" when the file is sound.
    EXPECT_EQ(db::scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QSqlQuery q = db::exec(QStringLiteral("PRAGMA foreign_key_check"));
    // foreign_key_check returns one row per broken reference; on failure, the message names the
    // first one's table.
    EXPECT_FALSE(q.next()) << q.value(0).toString().toStdString();
    // Foreign keys are a per-connection setting in SQLite. 1 means this connection enforces them,
    // which the relation tests below depend on.
    EXPECT_EQ(db::scalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
}

TEST(SchemaCoreReferenceData, StatesAndMunicipalitiesOfBrazil)
{
    TempDatabase t;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UFs")), 27);
    // Every state has a distinct two-letter abbreviation.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT Sigla) FROM UFs WHERE length(Sigla) = 2")), 27);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Municipios")), 5570);
    // A LEFT JOIN keeps towns whose state is missing, so the IS NULL test counts them.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Municipios M LEFT JOIN UFs U ON M.UF_ID = U.UF_ID "
                                   "WHERE U.UF_ID IS NULL OR M.Nome IS NULL OR M.Nome = ''")),
              0);
    // The IBGE code starts with the state's code.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Municipios WHERE Municipio_ID / 100000 <> UF_ID")), 0);
    struct Town {
        int id;
        const char* name;
        const char* uf;
    };
    const Town towns[] = {
        {3550308, "São Paulo", "SP"},      {5300108, "Brasília", "DF"},
        {3304557, "Rio de Janeiro", "RJ"}, {1100015, "Alta Floresta D'Oeste", "RO"},
        {4314902, "Porto Alegre", "RS"},
    };
    for (const Town& town : towns) {
        SCOPED_TRACE(town.name);
        // Each town is joined to its state, so name and abbreviation are checked together.
        // Expected names are read as UTF-8 for the accents and the apostrophe.
        QSqlQuery q = db::exec(QStringLiteral("SELECT M.Nome, U.Sigla FROM Municipios M JOIN UFs U ON M.UF_ID = U.UF_ID "
                                              "WHERE M.Municipio_ID = ?"),
                               {town.id});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(town.name));
        EXPECT_EQ(q.value(1).toString(), QString::fromLatin1(town.uf));
    }
    // Per state: São Paulo has 645 towns, the Federal District one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Municipios WHERE UF_ID = 35")), 645);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Municipios WHERE UF_ID = 53")), 1);
}

TEST(SchemaCoreReferenceData, KinshipsInscriptionKindsAndMaritalStatus)
{
    TempDatabase t;
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT Descricao FROM Parentescos WHERE Parentesco_ID = 4")).toString(),
              QStringLiteral("Filha"));
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT Descricao FROM Parentescos WHERE Parentesco_ID = 11")).toString(),
              QStringLiteral("Filho"));
    QSqlQuery charged =
        db::exec(QStringLiteral("SELECT Descricao FROM Parentescos WHERE CobrarMensalidade <> 0 ORDER BY Parentesco_ID"));
    QStringList names;
    while (charged.next())
        names << charged.value(0).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Pai"), QStringLiteral("Mãe"), QStringLiteral("Namorado(a)")}));
    // No kinship name is longer than 15 characters.
    EXPECT_LE(count(QStringLiteral("SELECT MAX(length(Descricao)) FROM Parentescos")), 15);

    QSqlQuery kinds = db::exec(QStringLiteral("SELECT TipoInscricaoID, Descricao FROM TipoInscricao ORDER BY 1"));
    QStringList kindTexts;
    while (kinds.next())
        kindTexts << kinds.value(0).toString() + QStringLiteral(" - ") + kinds.value(1).toString();
    // Kinds are listed by key, each as "key - description".
    EXPECT_EQ(kindTexts, (QStringList{QStringLiteral("1 - CNPJ"), QStringLiteral("2 - CEI"), QStringLiteral("3 - CPF")}));

    // At least four marital states come with a new database.
    EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM EstadoCivil")), 4);
    // Registries a new database leaves empty, members and employers included.
    for (const char* empty : {"Categorias", "Setores", "Atividades", "Cargos", "Escolaridade", "OperadoraCelular", "Usuarios",
                              "Acessos", "Socios", "Patronais"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(empty))), 0) << empty;
    // The slip forms' list columns come with a new database.
    QSqlQuery cols = db::exec(QStringLiteral("SELECT Posicao, Campo, Descricao, Tamanho FROM CfgContrib ORDER BY Posicao"));
    QStringList colTexts;
    while (cols.next())
        colTexts << QStringLiteral("%1 %2 %3 %4")
                        .arg(cols.value(0).toString(), cols.value(1).toString(), cols.value(2).toString(),
                             cols.value(3).toString());
    EXPECT_EQ(colTexts,
              (QStringList{QStringLiteral("1 RazaoSocial Nome 350"), QStringLiteral("2 CNPJ/CEI CNPJ 130"),
                           QStringLiteral("3 Municipio Município 150"), QStringLiteral("4 Escritorio Escritório 250"),
                           QStringLiteral("5 Categoria Grupo 150")}));
}

TEST(SchemaCoreReferenceData, ActivityCodesAreTheGroupsOfTheNationalClassification)
{
    TempDatabase t;
    // "000" (none) and the 285 three-digit groups, so the first employer can be saved.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CNAE")), 286);
    // Every code is three characters with no non-digit (GLOB '*[^0-9]*' matches any text that
    // holds one), and every description has text.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CNAE WHERE length(CNAEID) <> 3 OR CNAEID GLOB '*[^0-9]*' "
                                   "OR Descricao IS NULL OR trim(Descricao) = ''")),
              0);
    struct Group {
        const char* code;
        const char* description;
    };
    // Transcribed from the classification's published structure.
    const Group groups[] = {
        {"011", "Produção de lavouras temporárias"},
        {"016", "Atividades de apoio à agricultura e à pecuária; atividades de pós-colheita"},
        {"081", "Extração de pedra, areia e argila"},
        {"310", "Fabricação de móveis"},
        {"471", "Comércio varejista não-especializado"},
        {"620", "Atividades dos serviços de tecnologia da informação"},
        {"941", "Atividades de organizações associativas patronais, empresariais e profissionais"},
        {"942", "Atividades de organizações sindicais"},
        {"990", "Organismos internacionais e outras instituições extraterritoriais"},
    };
    // Descriptions are compared as UTF-8, with their accents and punctuation.
    for (const Group& g : groups)
        EXPECT_EQ(
            db::scalar(QStringLiteral("SELECT Descricao FROM CNAE WHERE CNAEID = ?"), {QString::fromLatin1(g.code)}).toString(),
            QString::fromUtf8(g.description))
            << g.code;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CNAE WHERE CNAEID = '000'")), 1);
    // Codes that are divisions or classes, not groups, are not there.
    for (const char* absent : {"010", "302", "1011", "94"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CNAE WHERE CNAEID = ?"), {QString::fromLatin1(absent)}), 0)
            << absent;
}

TEST(SchemaCoreRelations, MemberKeyChangeReachesEveryMemberRow)
{
    TempDatabase t;
    insertEmployer(7);
    insertMember(0, 12);
    insertMember(0, 13);
    // Two members with one row in each member table, so the change to one can be told apart from
    // the other.
    insertMemberRows(0, 12);
    insertMemberRows(0, 13);
    // The transfer of a member to the user members gives it a new key.
    db::exec(QStringLiteral("UPDATE Socios SET Tipo_ID = 1, Socio_ID = 40 WHERE Tipo_ID = 0 AND Socio_ID = 12"));
    // The related rows follow the new key in every member table, so the key change cascades.
    // Member 13's rows stay where they were.
    for (const char* table : kMemberTables) {
        SCOPED_TRACE(table);
        EXPECT_EQ(memberRows(table, 0, 12), 0);
        EXPECT_EQ(memberRows(table, 1, 40), 1);
        EXPECT_EQ(memberRows(table, 0, 13), 1); // the other member is untouched
    }
}

TEST(SchemaCoreRelations, DeletingAMemberTakesItsProposalOnlyAndOtherRowsHoldIt)
{
    TempDatabase t;
    insertEmployer(7);
    // A member with only a proposal goes, and its proposal with it.
    insertMember(0, 1);
    // With no other rows, deleting the member takes its proposal with it.
    db::exec(QStringLiteral("INSERT INTO SociosProposta (Tipo_ID, Socio_ID) VALUES (0, 1)"));
    db::exec(QStringLiteral("DELETE FROM Socios WHERE Tipo_ID = 0 AND Socio_ID = 1"));
    EXPECT_EQ(memberRows("SociosProposta", 0, 1), 0);

    // Dependants, employment periods and contribution rows keep their member.
    struct Case {
        const char* table;
        const char* insert;
    };
    const Case cases[] = {
        {"Dependentes", "INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID) VALUES (0, 2, 1)"},
        {"PatronalSocio", "INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID) VALUES (0, 2, 7)"},
        {"SocioContribuicao",
         "INSERT INTO SocioContribuicao (Tipo_ID, Socio_ID, Contribuicao, Periodo) VALUES (0, 2, 'S', '2024-03-01')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // Each case builds member 2 with one blocking row and a proposal.
        insertMember(0, 2);
        db::exec(QString::fromLatin1(c.insert));
        db::exec(QStringLiteral("INSERT INTO SociosProposta (Tipo_ID, Socio_ID) VALUES (0, 2)"));
        // The delete fails as a whole: the member, the blocking row and the proposal all remain.
        const db::Error e = refused(QStringLiteral("DELETE FROM Socios WHERE Tipo_ID = 0 AND Socio_ID = 2"));
        EXPECT_TRUE(e.isForeignKeyViolation()) << e.databaseText().toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Socios WHERE Socio_ID = 2")), 1);
        EXPECT_EQ(memberRows(c.table, 0, 2), 1);
        EXPECT_EQ(memberRows("SociosProposta", 0, 2), 1);
        // Clearing the blocking table first lets the member go, and its proposal follows. Member 2
        // can then be inserted again in the next case without a duplicate key.
        db::exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(c.table)));
        db::exec(QStringLiteral("DELETE FROM Socios"));
        EXPECT_EQ(memberRows("SociosProposta", 0, 2), 0);
    }
}

TEST(SchemaCoreRelations, RowsNeedTheirMemberTownAndLookups)
{
    TempDatabase t;
    insertEmployer(7);
    // Member rows of a member that does not exist, or of the same number under another type.
    insertMember(1, 5);
    // Also refused: a contribution naming employer 99, a town or lookup that is not there
    // (Escolaridade and OperadoraCelular start empty in a new database), and a town in state 99,
    // which does not exist.
    const char* const orphans[] = {
        "INSERT INTO SociosProposta (Tipo_ID, Socio_ID) VALUES (0, 5)",
        "INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID) VALUES (0, 5, 1)",
        "INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID) VALUES (0, 5, 7)",
        "INSERT INTO SocioContribuicao (Tipo_ID, Socio_ID, Contribuicao, Periodo) VALUES (0, 5, 'A', '2024-01-01')",
        "INSERT INTO SocioContribuicao (Tipo_ID, Socio_ID, Contribuicao, Periodo, Patronal_ID) "
        "VALUES (1, 5, 'A', '2024-01-01', 99)",
        "INSERT INTO Socios (Tipo_ID, Socio_ID, Municipio_ID) VALUES (0, 9, 1234567)",
        "INSERT INTO Socios (Tipo_ID, Socio_ID, Naturalidade_ID) VALUES (0, 9, 1)",
        "INSERT INTO Socios (Tipo_ID, Socio_ID, MunicipioComercial_ID) VALUES (0, 9, 1)",
        "INSERT INTO Socios (Tipo_ID, Socio_ID, Escolaridade_ID) VALUES (0, 9, 3)",
        "INSERT INTO Socios (Tipo_ID, Socio_ID, OperadoraCelular_ID) VALUES (0, 9, 3)",
        "INSERT INTO Municipios (Municipio_ID, Nome, UF_ID) VALUES (9999999, 'Nenhures', 99)",
    };
    for (const char* sql : orphans) {
        SCOPED_TRACE(sql);
        EXPECT_TRUE(refused(QString::fromLatin1(sql)).isForeignKeyViolation());
    }
    // Known towns and lookups, and empty ones, are accepted.
    db::exec(QStringLiteral("INSERT INTO Escolaridade (Escolaridade_ID, Descricao) VALUES (3, 'Médio')"));
    // Naturalidade_ID takes a town key (5300108), like Municipio_ID.
    db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Municipio_ID, Naturalidade_ID, Escolaridade_ID) "
                            "VALUES (0, 9, 3550308, 5300108, 3)"));
    // NULL town and lookup columns are not checked.
    db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID) VALUES (0, 10)"));
    // A lookup row in use cannot go, but its code change follows into the members.
    EXPECT_TRUE(refused(QStringLiteral("DELETE FROM Escolaridade WHERE Escolaridade_ID = 3")).isForeignKeyViolation());
    // Changing the key of a used lookup row is accepted, and the member's Escolaridade_ID becomes
    // 4.
    db::exec(QStringLiteral("UPDATE Escolaridade SET Escolaridade_ID = 4 WHERE Escolaridade_ID = 3"));
    // count() reads the value itself here, not a count.
    EXPECT_EQ(count(QStringLiteral("SELECT Escolaridade_ID FROM Socios WHERE Socio_ID = 9")), 4);
    // Codes without a declared relation take any value (0 stands for "none chosen").
    db::exec(QStringLiteral("INSERT INTO Patronais (Patronal_ID, Setor_ID, Categoria_ID, Escritorio_ID, Municipio_ID) "
                            "VALUES (8, 0, 5, 6, 0)"));
}

TEST(SchemaCoreKeys, DuplicateKeysAreRefused)
{
    TempDatabase t;
    insertEmployer(7);
    insertMember(0, 1);
    insertMember(1, 1); // numbers are counted per type
    db::exec(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao) "
                            "VALUES (0, 1, 7, '2020-01-01')"));
    // Usuario_ID is given by the database; in the empty table it is 1, which the Acessos rows use.
    db::exec(QStringLiteral("INSERT INTO Usuarios (Usuario, Nivel) VALUES ('ana', 9)"));
    db::exec(QStringLiteral("INSERT INTO Acessos (Usuario_ID, Menu, Visivel, Ativo) VALUES (1, 'Socios1', 0, 0)"));
    db::exec(QStringLiteral("INSERT INTO PeriodosPatronalInativo (Patronal_ID, DataInicio) VALUES (7, '2023-01-01')"));
    db::exec(QStringLiteral("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID) VALUES (0, 1, 1)"));
    db::exec(QStringLiteral("INSERT INTO SocioContribuicao (Tipo_ID, Socio_ID, Contribuicao, Periodo) "
                            "VALUES (0, 1, 'A', '2024-01-01')"));

    // Each statement repeats a key inserted above: the same member; the same member and employer
    // with another admission date; the same user and menu item; the same employer and start date;
    // and so on. UFs refuses a repeated abbreviation under a new UF_ID, and Parentescos refuses a
    // key already in use.
    const char* const duplicates[] = {
        "INSERT INTO Socios (Tipo_ID, Socio_ID) VALUES (0, 1)",
        "INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao) VALUES (0, 1, 7, '2022-01-01')",
        "INSERT INTO Acessos (Usuario_ID, Menu, Visivel, Ativo) VALUES (1, 'Socios1', 1, 0)",
        "INSERT INTO PeriodosPatronalInativo (Patronal_ID, DataInicio) VALUES (7, '2023-01-01')",
        "INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID) VALUES (0, 1, 1)",
        "INSERT INTO SocioContribuicao (Tipo_ID, Socio_ID, Contribuicao, Periodo) VALUES (0, 1, 'A', '2024-01-01')",
        "INSERT INTO Patronais (Patronal_ID) VALUES (7)",
        "INSERT INTO UFs (UF_ID, Sigla) VALUES (99, 'SP')",
        "INSERT INTO Parentescos (Parentesco_ID, Descricao) VALUES (4, 'Filha')",
    };
    for (const char* sql : duplicates) {
        SCOPED_TRACE(sql);
        EXPECT_TRUE(refused(QString::fromLatin1(sql)).isUniqueViolation());
    }
    // Rights differ by menu item; the same item may be set for another user.
    db::exec(QStringLiteral("INSERT INTO Acessos (Usuario_ID, Menu, Visivel, Ativo) VALUES (1, 'socios1', 1, 0)"));
    db::exec(QStringLiteral("INSERT INTO Acessos (Usuario_ID, Menu, Visivel, Ativo) VALUES (2, 'Socios1', 1, 0)"));
    // A contribution of another kind or month is another row.
    db::exec(QStringLiteral("INSERT INTO SocioContribuicao (Tipo_ID, Socio_ID, Contribuicao, Periodo) "
                            "VALUES (0, 1, 'C', '2024-01-01')"));
    db::exec(QStringLiteral("INSERT INTO SocioContribuicao (Tipo_ID, Socio_ID, Contribuicao, Periodo) "
                            "VALUES (0, 1, 'A', '2024-02-01')"));
}

TEST(SchemaCoreKeys, DatabaseAssignedCodesGoOnFromTheLargest)
{
    TempDatabase t;
    db::exec(QStringLiteral("INSERT INTO Usuarios (Usuario) VALUES ('ana')"));
    db::exec(QStringLiteral("INSERT INTO Usuarios (Usuario) VALUES ('bia')"));
    db::exec(QStringLiteral("DELETE FROM Usuarios WHERE Usuario = 'bia'"));
    // A plain integer key would give 2 here (the largest remaining plus one); 3 shows the number
    // was not reused.
    db::exec(QStringLiteral("INSERT INTO Usuarios (Usuario) VALUES ('caio')"));
    // A deleted user's number is not given to another user (its rights rows were keyed by it).
    EXPECT_EQ(count(QStringLiteral("SELECT Usuario_ID FROM Usuarios WHERE Usuario = 'caio'")), 3);
    db::exec(QStringLiteral("INSERT INTO Parentescos (Descricao, CobrarMensalidade) VALUES ('Avó', 0)"));
    // A new kinship gets the largest key in the table.
    EXPECT_EQ(count(QStringLiteral("SELECT Parentesco_ID FROM Parentescos WHERE Descricao = 'Avó'")),
              count(QStringLiteral("SELECT MAX(Parentesco_ID) FROM Parentescos")));
    db::exec(QStringLiteral("INSERT INTO Setores (Descricao) VALUES ('Centro')"));
    // The first sector gets key 1.
    EXPECT_EQ(count(QStringLiteral("SELECT Setor_ID FROM Setores")), 1);
}

TEST(SchemaCoreCreation, CreateDatabaseRefusesAnExistingFileAndLeavesItAlone)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("Dados.mdb"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A file with content under the database's name. After the refusal, its bytes are still
        // the same.
        f.write("dados antigos");
    }
    EXPECT_THROW(schema::createDatabase(file), db::Error);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("dados antigos"));
}

namespace {

// The making of the database given as the argument, stopped once the whole database is written
// and before it takes its name. Exit status 0 when it was created, 1 when refused.
const testing_support::StoppedRun::Body
    creation("creation", [](const QStringList& args, const testing_support::StoppedRun::Reached& reached) {
        // Runs in a child process. reached("made") is the point the StoppedRun waits for. The exit
        // status tells the parent whether the database was created (0) or refused with db::Error
        // (1).
        try {
            // The creation step passed to the callback is not looked at; each report is the same
            // "made".
            schema::createDatabase(args.at(0), [&](schema::CreationStep) { reached(QStringLiteral("made")); });
            return 0;
        } catch (const db::Error&) {
            return 1;
        }
    });

// A new database made in a process of its own, stopped once the whole database is written and
// before it takes its name. Exit status 0 when it was created, 1 when refused.
std::unique_ptr<testing_support::StoppedRun> creationStoppedWhenMade(const QString& file)
{
    // Starts the creation of the given file in its own process and waits for "made"; stopped()
    // then tells whether the child got there.
    return std::make_unique<testing_support::StoppedRun>(QStringLiteral("made"), creation, QStringList{file});
}

QStringList hiddenFiles(const QString& folder)
{
    // Hidden files are included, so the dot-named work file a creation leaves is listed beside
    // Dados.mdb.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// A creation killed before its database has its name leaves no file under the name, so the next
// creation is not refused; that one removes what the killed one left.
TEST(SchemaCoreCreation, ACreationKilledPartWayLeavesNoDatabaseUnderItsName)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("Dados.mdb"));
    {
        // The end of this scope destroys the StoppedRun after the kill.
        const auto killed = creationStoppedWhenMade(file);
        ASSERT_TRUE(killed->stopped());
        ASSERT_TRUE(killed->kill());
    }
    // The killed creation never gave its database the name.
    EXPECT_FALSE(QFileInfo::exists(file));
    const QStringList left = hiddenFiles(dir.path());
    ASSERT_EQ(left.size(), 1) << left.join(u' ').toStdString();
    // The leftover is a hidden work file named after the database: ".Dados.mdb.novo." plus a
    // suffix.
    EXPECT_TRUE(left.first().startsWith(QLatin1String(".Dados.mdb.novo."))) << left.first().toStdString();

    // A new creation is not refused because of the leftover, and it removes it, so only Dados.mdb
    // remains.
    schema::createDatabase(file);
    EXPECT_TRUE(db::isSqliteFile(file));
    EXPECT_EQ(hiddenFiles(dir.path()), QStringList{QStringLiteral("Dados.mdb")});
}

// Two creations at once in one folder: the first to finish keeps its database whole; the other is
// refused, as it is where a database already stands, and takes nothing of the first one's.
TEST(SchemaCoreCreation, OfTwoCreationsAtOnceTheSecondIsRefusedAndTheFirstsDatabaseKept)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("Dados.mdb"));
    // Both creations stop with their databases written under their own work files.
    const auto first = creationStoppedWhenMade(file);
    const auto second = creationStoppedWhenMade(file);
    ASSERT_TRUE(first->stopped());
    ASSERT_TRUE(second->stopped());
    // The first one finishes, and its file takes the name.
    EXPECT_EQ(first->letGo(), 0);
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    // The bytes of the first database, kept to compare after the second one ends.
    const QByteArray bytes = made.readAll();
    made.close();
    // The second finds a database under the name and is refused. The file keeps the first one's
    // bytes, and the second's work file is gone.
    EXPECT_EQ(second->letGo(), 1);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    EXPECT_EQ(made.readAll(), bytes);
    EXPECT_EQ(hiddenFiles(dir.path()), QStringList{QStringLiteral("Dados.mdb")});
    const QString name = QStringLiteral("segunda");
    // Opened on a connection with its own name and closed after, so the default connection is left
    // alone.
    EXPECT_EQ(db::scalar(db::open(file, name), QStringLiteral("SELECT count(*) FROM Sindicato")).toInt(), 1);
    db::close(name);
}

TEST(SchemaCoreCreation, CriaBancoCreatesANewDatabaseOnlyWhereNoneExists)
{
    const QString program = toolPath(QStringLiteral("CriaBanco"));
    ASSERT_TRUE(QFileInfo::exists(program)) << program.toStdString();
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("Dados.mdb"));

    QProcess first;
    // CriaBanco takes the folder, not the file, and makes Dados.mdb in it. Each run is given
    // 120000 ms, two minutes.
    first.start(program, {dir.path()});
    ASSERT_TRUE(first.waitForFinished(120000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    ASSERT_TRUE(db::isSqliteFile(file));
    // The result of open is not checked; a file that can't be opened reads as empty.
    const auto read = [](const QString& path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray created = read(file);
    // The key that seals the database's secrets, beside it: 32 bytes, read and written by its
    // owner, read by the office's group, by nobody else.
    const QString keyFile = QDir(dir.path()).filePath(QStringLiteral("Dados.key"));
    const QByteArray key = read(keyFile);
    EXPECT_EQ(key.size(), 32);
    // The User bits describe whoever runs the test and, for a file that user made, mirror the
    // owner's; they are masked off. What stays must be exactly owner read and write plus group
    // read.
    EXPECT_EQ(QFileInfo(keyFile).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    QProcess second;
    second.start(program, {dir.path()});
    ASSERT_TRUE(second.waitForFinished(120000));
    // The second run finds the database and exits 1 with "já existe" on stderr. Both files are
    // left as they were.
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("já existe")));
    EXPECT_EQ(read(file), created);
    EXPECT_EQ(read(keyFile), key);

    // A key left in a folder without a database is not replaced either: nothing is made there.
    QTemporaryDir keyOnly;
    // A key with no database beside it: CriaBanco refuses, names Dados.key in its message, makes
    // no database and leaves the key unchanged.
    const QString lone = QDir(keyOnly.path()).filePath(QStringLiteral("Dados.key"));
    {
        QFile f(lone);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(key);
    }
    QProcess third;
    third.start(program, {keyOnly.path()});
    ASSERT_TRUE(third.waitForFinished(120000));
    EXPECT_EQ(third.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(third.readAllStandardError()).contains(QStringLiteral("Dados.key")));
    EXPECT_FALSE(QFileInfo::exists(QDir(keyOnly.path()).filePath(QStringLiteral("Dados.mdb"))));
    EXPECT_EQ(read(lone), key);

    QProcess missing;
    // A folder that does not exist is refused, and it is not created.
    missing.start(program, {QDir(dir.path()).filePath(QStringLiteral("nao-existe"))});
    ASSERT_TRUE(missing.waitForFinished(120000));
    EXPECT_EQ(missing.exitCode(), 1);
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("nao-existe"))));
}

namespace {

// The making of the key of the database given as the argument.
const testing_support::StoppedRun::Body
    keyMaking("keyMaking", [](const QStringList& args, const testing_support::StoppedRun::Reached& reached) {
        // Child-process body. createKey reports "written" once the key is whole in its work file.
        // The exit status is 0 when createKey returns true, the key having taken its name, and 1
        // when it returns false.
        return secrets::createKey(args.at(0), [&] { reached(QStringLiteral("written")); }) ? 0 : 1;
    });

// A making of the database's key in a process of its own, stopped once the key is whole under
// its work file and not yet named. Exit status 0 when the key took its name, 1 when not.
std::unique_ptr<testing_support::StoppedRun> keyMakingStoppedWhenWritten(const QString& file)
{
    // Starts a key making in its own process and waits for "written".
    return std::make_unique<testing_support::StoppedRun>(QStringLiteral("written"), keyMaking, QStringList{file});
}

// The work files of the key in a folder, with their sizes.
QMap<QString, qint64> keyWorkFiles(const QString& folder)
{
    // Work files are hidden files named ".Dados.key-#vorso#" followed by six letters or digits.
    // System entries are listed as well as hidden ones.
    static const QRegularExpression name(QStringLiteral("^\\.Dados\\.key-#vorso#[A-Za-z0-9]{6}$"));
    QMap<QString, qint64> found;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.match(f.fileName()).hasMatch())
            found.insert(f.fileName(), f.size());
    return found;
}

} // namespace

// A making of the key killed before the key took its name (as CriaBanco killed between naming
// Dados.mdb and making Dados.key) leaves the key under a hidden work file; the next making of a
// key, the next CriaBanco in that folder and the next start remove it, and never the work file
// of a making that still runs, which takes nothing when it ends beside a key already there.
TEST(SchemaCoreCreation, KeyMaterialOfAKilledKeyMakingIsRemovedByWhoeverComesNext)
{
    const QString program = toolPath(QStringLiteral("CriaBanco"));
    ASSERT_TRUE(QFileInfo::exists(program)) << program.toStdString();
    // Three parties that can come next. Each is run against a fresh database with the same
    // sequence: one making left running, one killed.
    struct Case {
        const char* who;
        std::function<void(const TempDatabase& database)> comes;
    } cases[] = {
        {"the next making of a key",
         [](const TempDatabase& database) {
             // Case 1: the existing key is removed first, so the new making has no key beside it
             // and succeeds.
             ASSERT_TRUE(QFile::remove(secrets::keyFileOf(database.file())));
             EXPECT_TRUE(secrets::createKey(database.file()));
         }},
        {"the next CriaBanco",
         [&](const TempDatabase& database) {
             QProcess criaBanco;
             criaBanco.start(program, {database.folder()});
             ASSERT_TRUE(criaBanco.waitForFinished(120000));
             // Case 2: CriaBanco is refused because the database exists, and it still removes the
             // dead work file.
             EXPECT_EQ(criaBanco.exitCode(), 1); // the database is there
         }},
        {"the next start", [](const TempDatabase&) { EXPECT_EQ(secrets::prepareKey({}), secrets::KeyState::Ready); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        TempDatabase database;
        // One making stopped while it runs. Its work file, the live one, must survive everything
        // below.
        const auto running = keyMakingStoppedWhenWritten(database.file());
        ASSERT_TRUE(running->stopped());
        const QMap<QString, qint64> live = keyWorkFiles(database.folder());
        ASSERT_EQ(live.size(), 1);
        {
            // A second making, killed while stopped, leaves its work file under another name.
            const auto killed = keyMakingStoppedWhenWritten(database.file());
            ASSERT_TRUE(killed->stopped());
            ASSERT_TRUE(killed->kill());
        }
        QMap<QString, qint64> left = keyWorkFiles(database.folder());
        // Dropping the live name leaves just the killed making's file, holding the whole 32-byte
        // key.
        left.remove(live.firstKey());
        ASSERT_EQ(left.size(), 1);
        EXPECT_EQ(left.first(), 32);

        c.comes(database);
        // After whichever party comes next, only the live making's file remains, with the same
        // size.
        EXPECT_EQ(keyWorkFiles(database.folder()), live);
        // Let go, the live making finds a key already under the name and returns 1. It removes its
        // own work file and leaves the existing 32-byte key.
        EXPECT_EQ(running->letGo(), 1);
        EXPECT_TRUE(keyWorkFiles(database.folder()).isEmpty());
        EXPECT_EQ(QFileInfo(secrets::keyFileOf(database.file())).size(), 32);
    }
}
