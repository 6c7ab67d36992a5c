#include "core/data/DataModulePrincipal.h"

#include "core/config/ConfigBD.h"
#include "core/config/Secrets.h"
#include "core/config/Settings.h"
#include "core/data/ProgramEnd.h"
#include "core/data/StartupSteps.h"
#include "core/database/AtualizaEstrutura.h"
#include "core/database/DatabaseMaintenance.h"
#include "core/database/MaintenanceWait.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/files/CopyRecords.h"
#include "platform/files/ExportFile.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QSqlField>

namespace {
const QString kSection = QStringLiteral("Dados");
const QString kKey = QStringLiteral("Banco");
const QString kDatabaseFile = QStringLiteral("Dados.mdb");
const QString kAskFolder = QStringLiteral("Informe o caminho onde encontra-se o banco de dados!");

QString systemSetting()
{
    QSettings system(QSettings::SystemScope, QStringLiteral("Halvorin Sistemas"), QStringLiteral("Quindral"));
    return system.value(QStringLiteral("Banco")).toString();
}

bool hasDatabase(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(kDatabaseFile)).isFile();
}

QSqlRecord firstRow(const QString& sql)
{
    QSqlQuery q = db::exec(sql);
    if (!q.next())
        return QSqlRecord();
    return q.record();
}
} // namespace

TdmPrincipal::TdmPrincipal(QObject* parent)
    : QObject(parent), pastaPrograma(QCoreApplication::applicationDirPath()), lerBancoSistema(systemSetting)
{
    setObjectName(QStringLiteral("dmPrincipal"));
}

TdmPrincipal::~TdmPrincipal()
{
    if (forms::instance<TdmPrincipal>() == this)
        forms::forget<TdmPrincipal>();
}

QString TdmPrincipal::VersaoSistema() const
{
    return QStringLiteral(VORSO_VERSION);
}

QString TdmPrincipal::arquivoBanco() const
{
    return QDir(Banco).filePath(kDatabaseFile);
}

QSqlDatabase TdmPrincipal::conexao() const
{
    return db::connection();
}

bool TdmPrincipal::conexaoAberta() const
{
    return QSqlDatabase::contains() && db::connection().isOpen();
}

void TdmPrincipal::fechaConexao()
{
    db::close();
    Q_EMIT conexaoFechada();
}

bool TdmPrincipal::marcaBanco()
{
    if (markDatabase(arquivoBanco()))
        return true;
    program::end(0);
    return false;
}

void TdmPrincipal::abreConexao()
{
    // Nothing is opened while another desk repairs or restores the database.
    if (!marcaBanco())
        return;
    db::open(arquivoBanco());
    // An SQLite file of another program holds none of the tables: it is no database of the system.
    if (!schema::holdsProgramTables(db::connection())) {
        db::close();
        throw db::notADatabase(arquivoBanco());
    }
    Q_EMIT conexaoAberta_();
}

bool TdmPrincipal::verificaVersaoBanco()
{
    const QString versao = db::scalar(QStringLiteral("SELECT Versao FROM Controle")).toString().trimmed();
    if (!upgrade::beyondLastStep(versao))
        return true;
    // An office updates its desks one at a time: the first one updated upgraded the database. This
    // program neither upgrades, logs in nor moves the date of the next update check (that desk
    // moved it on): it looks for its update now, and without one it ends.
    ui::message(QStringLiteral("O banco de dados está na versão %1, mais nova que a versão %2, a última que este programa "
                               "conhece: ele já foi atualizado em outra estação por uma versão mais nova do programa. Este "
                               "programa precisa ser atualizado para abri-lo; o sistema vai procurar agora a nova versão.")
                    .arg(versao, upgrade::lastVersion()),
                QStringLiteral("Atualização"), ui::Icon::Warning);
    startupSteps().configuraProxy();
    const bool instalada = startupSteps().verificaAtualizacaoObrigatoria();
    if (program::ending())
        return false;
    if (instalada) {
        program::end(0);
        return false;
    }
    ui::message(QStringLiteral("Erro - Este programa precisa ser atualizado para abrir o banco de dados! Processo interrompido!"),
                QStringLiteral("Erro"), ui::Icon::Error);
    program::end(1);
    return false;
}

void TdmPrincipal::pedePasta()
{
    ui::message(kAskFolder, QStringLiteral("Aviso"), ui::Icon::Error);
    AbreFormulario<TformConfigBD>(true);
    Banco = settings::text(kSection, kKey);
}

void TdmPrincipal::guardaPasta()
{
    // A folder the start found elsewhere is written down for the next start. Where the file
    // cannot be written, the folder is used in this run and found again at the next: no change of
    // the clerk's is lost, so nothing is said.
    settings::setValue(kSection, kKey, Banco);
}

void TdmPrincipal::configuraPasta()
{
    Banco = settings::text(kSection, kKey);
    if (Banco.isEmpty()) {
        if (lerBancoSistema)
            Banco = lerBancoSistema();
        guardaPasta();
    }
    if (!Banco.isEmpty() && !hasDatabase(Banco))
        pedePasta();
    if (Banco.isEmpty()) {
        if (hasDatabase(pastaPrograma)) {
            Banco = QDir::cleanPath(pastaPrograma);
            guardaPasta();
        } else {
            pedePasta();
        }
    }
}

bool TdmPrincipal::somenteLeitura(const QString& folder)
{
    const auto readOnly = [](const QString& path) {
        const QFileInfo info(path);
        if (!info.exists())
            return false;
        // The mode bits, not access(): a file nobody may write is read-only even for the superuser.
        const QFile::Permissions write = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        return !info.isWritable() || !(info.permissions() & write);
    };
    // SQLite writes its journal beside the file, so the folder must be writable too: the folder
    // of the file Dados.mdb leads to, where the system (and SQLite) really writes.
    const QString file = maintenance::databaseTarget(QDir(folder).filePath(kDatabaseFile));
    return readOnly(QFileInfo(file).absolutePath()) || readOnly(file);
}

bool TdmPrincipal::verificaPasta()
{
    Retorno.clear();
    if (Banco.isEmpty())
        Retorno = QStringLiteral("Erro - Banco de dados não configurado!");
    else if (somenteLeitura(Banco))
        Retorno = QStringLiteral("Erro - O banco de dados está atribuído para somente leitura!");
    if (Retorno.isEmpty())
        return true;
    ui::message(Retorno + QStringLiteral(" Processo interrompido!"), QStringLiteral("Erro"), ui::Icon::Error);
    program::end(1);
    return false;
}

QString TdmPrincipal::sqlSindicato()
{
    // Text joins keep the NULL of a missing part, as the columns always did.
    static const struct {
        const char* alias;
        const char* word;
    } accounts[] = {
        {"CN", "Negocial"}, {"CC", "Confederativa"}, {"CA", "Associativa"}, {"CO", "OutrasGuias"}, {"CS", "SocioUsuario"}};
    QString sql =
        QStringLiteral("SELECT S.*, M.Nome AS Municipio, U.Sigla AS Estado, 'CNPJ - ' || S.CNPJ AS DescCNPJ,"
                       " (S.Endereco || ', ' || S.Numero || ' - ' || S.Bairro || ' - ' || S.Cep) AS EndCompleto,"
                       " (S.Endereco || ', ' || S.Numero || ' - ' || S.Bairro || ' -  Tel.: ' || S.Fones) AS EndCompleto1,"
                       " (S.Endereco || ', ' || S.Numero || CASE WHEN S.Complemento IS NULL OR S.Complemento = '' THEN ''"
                       " ELSE ' - ' || S.Complemento END) AS EndCompleto2,"
                       " (S.CEP || ' - ' || S.Bairro) AS CEPBairro,"
                       " ('Fones : ' || S.Fones) AS Fones_1,"
                       " (M.Nome || ' - ' || U.Sigla) AS MunicipioUF");
    for (const auto& a : accounts) {
        const QString alias = QString::fromLatin1(a.alias);
        const QString word = QString::fromLatin1(a.word);
        sql += QStringLiteral(", %1.TipoCobranca AS TipoCobranca%2, %1.Banco_ID AS Banco%2, %1.Carteira AS TipoCarteira%2")
                   .arg(alias, word);
    }
    sql += QStringLiteral(" FROM Sindicato S LEFT JOIN Municipios M ON S.Municipio_ID = M.Municipio_ID"
                          " LEFT JOIN UFs U ON U.UF_ID = M.UF_ID"
                          " LEFT JOIN ContasBancarias CN ON S.ContaNegocial_ID = CN.ContaBancaria_ID"
                          " LEFT JOIN ContasBancarias CC ON S.ContaConfederativa_ID = CC.ContaBancaria_ID"
                          " LEFT JOIN ContasBancarias CA ON S.ContaAssociativa_ID = CA.ContaBancaria_ID"
                          " LEFT JOIN ContasBancarias CO ON S.ContaOutrasGuias_ID = CO.ContaBancaria_ID"
                          " LEFT JOIN ContasBancarias CS ON S.ContaSocUsuario_ID = CS.ContaBancaria_ID");
    return sql;
}

const QStringList& TdmPrincipal::colunasSecretas()
{
    static const QStringList colunas{QStringLiteral("Senha_SMS"), QStringLiteral("Senha_Email")};
    return colunas;
}

void TdmPrincipal::preparaChave()
{
    QStringList guardadas;
    for (const QString& coluna : colunasSecretas())
        guardadas << Sindicato(coluna).toString();
    secrets::prepareKey(guardadas);
    const QString aviso = secrets::unopenedMessage(guardadas);
    if (!aviso.isEmpty())
        ui::message(aviso, QStringLiteral("Atenção"), ui::Icon::Warning);
}

void TdmPrincipal::abreSindicato()
{
    qrySindicato = firstRow(sqlSindicato());
}

void TdmPrincipal::abreControle()
{
    qrControle = firstRow(QStringLiteral("SELECT * FROM Controle"));
}

QVariant TdmPrincipal::Sindicato(const QString& column) const
{
    return qrySindicato.value(column);
}

QVariant TdmPrincipal::Controle(const QString& column) const
{
    return qrControle.value(column);
}

bool TdmPrincipal::DataModuleCreate()
{
    // Dates read and written as dd/MM/yyyy whatever the system's settings.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    configuraPasta();
    if (!verificaPasta())
        return false;
    // From here to its end the program marks the database as open at this desk; while another
    // desk repairs or restores it, the start waits and touches nothing.
    if (!marcaBanco())
        return false;
    // A folder whose locks stay on this desk keeps no desk from another's saves, and one that
    // refuses the mark itself hides this desk from the others' repairs and restores: said at
    // every start, so that the office has it mounted as it should be.
    for (const QString& aviso : {maintenance::localLocksWarning(arquivoBanco()), maintenance::refusedMarkWarning(arquivoBanco())})
        if (!aviso.isEmpty())
            ui::message(aviso, QStringLiteral("Atenção"), ui::Icon::Warning);
    // What a restore interrupted at any desk left beside the database; the work file of a
    // restore running at another desk right now is held by it, and stays.
    maintenance::removeRestoreLeftovers(Banco);
    // What writings in place left in the temporary folders of this user's runs killed before
    // (a copy as large as the file written); those of runs still going are held, and stay.
    files::removeAbandonedCopies();
    // A copy into a file written in place that was cut off (the program killed, the machine
    // stopped) left the file part new, part old: named once, for the clerk to generate it again.
    if (files::CutOffCopies cortadas; cortadas.any()) {
        ui::message(files::cutOffMessage(cortadas.files()), QStringLiteral("Atenção"), ui::Icon::Warning);
        cortadas.settle();
    }

    try {
        abreConexao();
        if (program::ending() || !verificaVersaoBanco())
            return false;
        if (!startupSteps().atualizaEstruturaBanco()) {
            program::end(1);
            return false;
        }
        abreSindicato();
        abreControle();
        preparaChave();
    } catch (const db::Error& e) {
        // A file no desk can open the program on is mended from outside it: said how.
        ui::error(e.message() + maintenance::damagedAdvice(e, arquivoBanco()), QStringLiteral("Erro"));
        program::end(1);
        return false;
    } catch (const std::exception& e) {
        ui::error(QString::fromLocal8Bit(e.what()), QStringLiteral("Erro"));
        program::end(1);
        return false;
    }

    startupSteps().configuraProxy();
    // An empty date counts as long past.
    const QDate dataSite = dates::fromDb(Controle(QStringLiteral("DataSite")));
    if (!dataSite.isValid() || sysclock::today() >= dataSite)
        startupSteps().verificaAtualizacao(true);
    if (program::ending())
        return false;
    startupSteps().configuraSMTP();
    return true;
}
