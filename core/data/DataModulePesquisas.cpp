/*
 * Holds the program's fixed lookup queries, each with a name, the tables it reads and its SQL, and
 * serves them in two cached forms: QSqlQueryModel models in m_models and db::Dataset lists in
 * m_lists. Table changes announced by db::TableNotifier reach refresh(), which marks the open
 * models that read that table as stale. A stale model reads its rows again on its next use: at
 * once when code asks, on the next idle turn when a view asks. closeAll empties the models and
 * lists and remembers which models were open; refreshAll later marks those stale and reads the
 * open lists again.
 */
#include "core/data/DataModulePesquisas.h"

#include "core/forms/FormRegistry.h"
#include "platform/db/Dataset.h"

#include "platform/db/Database.h"

#include <QMetaMethod>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTimer>

namespace {

// One lookup: the name it is asked for by, the tables whose change makes it stale, and its SQL
// text.
struct Lookup {
    const char* name;
    QStringList tables;
    const char* sql;
};

// Text joins with || keep the NULL of a missing part; ' ' || n stands for Str(n) (a blank
// before a positive number).
const QList<Lookup>& lookups()
{
    // Built once on first call; find() returns pointers into this list, which stay valid for the
    // life of the program. In qrSociosJogos the Matricula is Tipo_ID, then Socio_ID padded to five
    // digits, then Dependente_ID padded to two, with "00" for the member: Tipo 1, Socio 42,
    // Dependente 3 gives "10004203". In qryContasBancarias, NULLIF turns an empty digit into NULL,
    // so its "-" is dropped.
    static const QList<Lookup> all = {
        {"qryCargoLookup", {"Cargos"}, "SELECT * FROM Cargos ORDER BY Descricao COLLATE PTBR"},
        {"qryCategoriaLookup", {"Categorias"}, "SELECT * FROM Categorias ORDER BY Descricao COLLATE PTBR"},
        {"qryCNAELookup", {"CNAE"}, "SELECT * FROM CNAE ORDER BY Descricao COLLATE PTBR"},
        {"qryEstadosLookup", {"UFs"}, "SELECT * FROM UFs ORDER BY Sigla"},
        {"qryPatronalLookup",
         {"Patronais"},
         "SELECT Patronal_ID, RazaoSocial, Fantasia, Escritorio_ID FROM Patronais ORDER BY RazaoSocial COLLATE PTBR, "
         "Patronal_ID"},
        {"qryMunicipiosLookup",
         {"Municipios", "UFs"},
         "SELECT M.Municipio_ID, M.Nome || ' - ' || U.Sigla AS NomeUF FROM Municipios M LEFT JOIN UFs U ON M.UF_ID = U.UF_ID "
         "ORDER BY M.Nome COLLATE PTBR, U.Sigla"},
        {"qryGruposLookup", {"Grupos"}, "SELECT * FROM Grupos ORDER BY Descricao COLLATE PTBR"},
        {"qryTiposLookup", {"Tipos"}, "SELECT * FROM Tipos ORDER BY Descricao COLLATE PTBR"},
        {"qrySetorLookup", {"Setores"}, "SELECT Setor_ID, Descricao FROM Setores ORDER BY Descricao COLLATE PTBR"},
        {"qryEscritorioLookup", {"Escritorios"}, "SELECT * FROM Escritorios ORDER BY Nome COLLATE PTBR"},
        {"qryParentescoLookup", {"Parentescos"}, "SELECT * FROM Parentescos ORDER BY Descricao COLLATE PTBR"},
        {"qryPeriodoLookup", {"Periodos"}, "SELECT * FROM Periodos ORDER BY Periodo"},
        {"qrySociosLookup", {"Socios"}, "SELECT Socio_ID, Nome, Ativo FROM Socios WHERE Tipo_ID = 0 ORDER BY Nome COLLATE PTBR"},
        {"qryTipoInscricaoPatLookup",
         {"TipoInscricao"},
         "SELECT TipoInscricaoID, ' ' || TipoInscricaoID || ' - ' || Descricao AS TipoInscricao FROM TipoInscricao "
         "WHERE TipoInscricaoID IN (1, 2, 3) ORDER BY TipoInscricaoID"},
        {"qryEstadoCivilLookup", {"EstadoCivil"}, "SELECT * FROM EstadoCivil ORDER BY Descricao COLLATE PTBR"},
        {"qryTipoInscricao",
         {"TipoInscricao"},
         "SELECT TipoInscricaoID, ' ' || TipoInscricaoID || ' - ' || Descricao AS TipoInscricao FROM TipoInscricao "
         "ORDER BY TipoInscricaoID"},
        {"qryAtividadeLookup", {"Atividades"}, "SELECT * FROM Atividades ORDER BY Descricao COLLATE PTBR"},
        {"qryDentistasLookup", {"Dentistas"}, "SELECT DentistaID, Nome, Sexo FROM Dentistas ORDER BY Nome COLLATE PTBR"},
        {"qryTurnosLookup", {"Turnos"}, "SELECT * FROM Turnos ORDER BY TurnoID"},
        {"qrySociosUsuariosLookup",
         {"Socios"},
         "SELECT Socio_ID, Nome, Ativo FROM Socios WHERE Tipo_ID = 1 AND Cancelado = 0 ORDER BY Nome COLLATE PTBR"},
        {"qryPatronalAtivo",
         {"Patronais"},
         "SELECT *, (RazaoSocial || ' (' || CAST(Patronal_ID AS TEXT) || ')') AS PatronalCodigo FROM Patronais "
         "WHERE Ativo <> 0 ORDER BY RazaoSocial COLLATE PTBR, Patronal_ID"},
        {"qrSociosJogos",
         {"Socios", "Dependentes"},
         "SELECT * FROM (SELECT Socio_ID, Tipo_ID, Dependente_ID, (CAST(Tipo_ID AS TEXT) || printf('%05d', Socio_ID) || "
         "printf('%02d', Dependente_ID)) AS Matricula, Nome FROM Dependentes "
         "UNION SELECT Socio_ID, Tipo_ID, NULL AS Dependente_ID, (CAST(Tipo_ID AS TEXT) || printf('%05d', Socio_ID) || '00') "
         "AS Matricula, Nome FROM Socios) ORDER BY Nome COLLATE PTBR"},
        {"qryEscolaridade", {"Escolaridade"}, "SELECT * FROM Escolaridade ORDER BY Descricao COLLATE PTBR"},
        {"qryOperadora", {"OperadoraCelular"}, "SELECT * FROM OperadoraCelular ORDER BY Descricao COLLATE PTBR"},
        {"qryFuncionariosLookup",
         {"Socios"},
         "SELECT Socio_ID, Nome, Ativo FROM Socios WHERE Tipo_ID = 2 AND Cancelado = 0 ORDER BY Nome COLLATE PTBR"},
        {"qryContasBancarias",
         {"ContasBancarias"},
         "SELECT * FROM (SELECT ContaBancaria_ID, 'Banco: ' || COALESCE(Banco_ID, '') || ' - Conta: ' || COALESCE(Conta, '') "
         "|| COALESCE('-' || NULLIF(DigitoConta, ''), '') || ' - Agência: ' || COALESCE(Agencia, '') "
         "|| COALESCE('-' || NULLIF(DigitoAgencia, ''), '') || COALESCE(' - Convênio: ' || NULLIF(Convenio, ''), '') "
         "AS Descricao FROM ContasBancarias) ORDER BY Descricao COLLATE PTBR"},
    };
    return all;
}

// A linear search by exact, case-sensitive name; an unknown name gives nullptr, and every public
// entry checks for that first.
const Lookup* find(const QString& name)
{
    for (const Lookup& l : lookups())
        if (QLatin1String(l.name) == name)
            return &l;
    return nullptr;
}

} // namespace

// A lookup's rows, read again on first use after being marked stale. A model that views show
// (something listens to its resets) is read again when the program is next idle, never from
// inside a view's own call for rows.
class TdmPesquisas::Model : public QSqlQueryModel {
public:
    // The model is parented to the owner, which therefore deletes it. Its object name is the
    // lookup name that run() is given.
    Model(TdmPesquisas* owner, const QString& name) : QSqlQueryModel(owner), m_owner(owner) { setObjectName(name); }

    bool stale() const { return m_stale; }
    void setStale()
    {
        // A model already stale has nothing more to do: if it is shown, its idle read is already
        // scheduled.
        if (m_stale)
            return;
        m_stale = true;
        if (shown())
            freshenWhenIdle();
    }
    // Reads the rows again when stale; true when it did.
    bool freshen()
    {
        // m_reading refuses a nested read while run() is under way. m_stale is cleared before
        // running, so calls back into rowCount or data during setQuery do not start another read.
        if (!m_stale || m_reading)
            return false;
        m_reading = true;
        m_stale = false;
        try {
            m_owner->run(objectName(), this);
        } catch (...) {
            m_reading = false;
            m_stale = true;
            throw;
        }
        m_reading = false;
        return true;
    }
    // Clears the stale mark without reading. A timer already scheduled then finds nothing to do,
    // because freshen() returns false.
    void settle() { m_stale = false; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // const_cast, because reading fresh rows is a side effect of asking for them in a const
        // call.
        const_cast<Model*>(this)->freshenOnUse();
        return QSqlQueryModel::rowCount(parent);
    }
    QVariant data(const QModelIndex& item, int role = Qt::DisplayRole) const override
    {
        const_cast<Model*>(this)->freshenOnUse();
        return QSqlQueryModel::data(item, role);
    }

private:
    // A model counts as shown when any receiver is connected to modelReset, as a view attached to
    // it is.
    bool shown() const { return isSignalConnected(QMetaMethod::fromSignal(&QAbstractItemModel::modelReset)); }

    // Rows asked for by code (no view listening) are read now, so the caller sees them; a view
    // asking (also one bound after the change) gets them when the program is next idle.
    void freshenOnUse()
    {
        if (!m_stale)
            return;
        if (shown())
            freshenWhenIdle();
        else
            freshen();
    }

    // m_scheduled folds every change made before the next idle turn into one read. Because the
    // model is the timer's context, the call is dropped if the model is deleted first.
    void freshenWhenIdle()
    {
        if (m_scheduled)
            return;
        m_scheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_scheduled = false;
            // No caller to tell here: an error leaves it stale, and the next use reports it.
            try {
                freshen();
            } catch (const db::Error&) {
                // Only db::Error is caught here. freshen() has already put the stale mark back,
                // and the next use reports the error.
                m_stale = true;
            }
        });
    }

    TdmPesquisas* m_owner;
    // m_stale means the rows must be read again; m_reading means a read is under way; m_scheduled
    // means an idle read is waiting.
    bool m_stale = false;
    bool m_reading = false;
    bool m_scheduled = false;
};

TdmPesquisas::TdmPesquisas(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmPesquisas"));
    // Editors say which table they changed; the open lookups that read it go stale.
    connect(&db::TableNotifier::instance(), &db::TableNotifier::tableChanged, this, &TdmPesquisas::tableChanged);
}

TdmPesquisas::~TdmPesquisas()
{
    // The registry entry is cleared only when it points to this instance, so destroying any other
    // instance leaves the registered one in place.
    if (forms::instance<TdmPesquisas>() == this)
        forms::forget<TdmPesquisas>();
}

QStringList TdmPesquisas::names()
{
    QStringList out;
    for (const Lookup& l : lookups())
        out << QString::fromLatin1(l.name);
    return out;
}

QString TdmPesquisas::sql(const QString& name)
{
    const Lookup* l = find(name);
    // An unknown name gives empty SQL, and tables() gives an empty list.
    return l ? QString::fromUtf8(l->sql) : QString();
}

QStringList TdmPesquisas::tables(const QString& name)
{
    const Lookup* l = find(name);
    return l ? l->tables : QStringList();
}

void TdmPesquisas::run(const QString& name, QSqlQueryModel* model)
{
    QSqlQuery q(db::connection());
    // The model moves back and forth through the result, which a forward-only query cannot do.
    q.setForwardOnly(false);
    if (!q.exec(sql(name))) {
        const db::Error e = db::failure(q.lastError(), db::connection());
        // Another desk holding the database is said as it is; any other failure names the list.
        if (e.isBusy())
            throw e;
        throw db::Error(QStringLiteral("Erro ao abrir a consulta %1: %2").arg(name, e.message()), e.databaseText(), e.code());
    }
    model->setQuery(std::move(q));
    // Every row is fetched now, so rowCount gives the full count at once instead of growing in
    // batches.
    while (model->canFetchMore())
        model->fetchMore();
}

QSqlQueryModel* TdmPesquisas::query(const QString& name)
{
    if (!find(name))
        return nullptr;
    // A reference into the map: the first ask inserts a null entry, which is filled just below.
    Model*& model = m_models[name];
    if (!model)
        model = new Model(this, name);
    // A model that is not open (first ask, or emptied by closeAll) is settled and read at once, so
    // a pending stale mark cannot cause a second read. An open model is read again only when it is
    // stale.
    if (!isOpen(name)) {
        model->settle();
        run(name, model);
    } else {
        model->freshen();
    }
    return model;
}

bool TdmPesquisas::isOpen(const QString& name) const
{
    const QSqlQueryModel* model = m_models.value(name);
    // Open means the model's query is active; clear() in closeAll makes it inactive.
    return model && model->query().isActive();
}

bool TdmPesquisas::isStale(const QString& name) const
{
    const Model* model = m_models.value(name);
    return model && model->stale();
}

bool TdmPesquisas::refreshIfStale(const QString& name)
{
    Model* model = m_models.value(name);
    // False for an unknown name or a model that is not stale.
    return model && model->freshen();
}

void TdmPesquisas::markStale(const QString& name)
{
    if (Model* model = m_models.value(name))
        model->setStale();
}

void TdmPesquisas::refresh(const QString& tableOrQuery)
{
    for (auto it = m_models.cbegin(); it != m_models.cend(); ++it) {
        // Models never opened, or emptied by closeAll, are skipped: they read fresh rows on their
        // next query().
        if (!isOpen(it.key()))
            continue;
        // A model matches by its own name or by any table it reads, without regard to case.
        // refresh("socios") marks qrySociosLookup, qrySociosUsuariosLookup, qrSociosJogos and
        // qryFuncionariosLookup, each only if it is open.
        if (it.key() == tableOrQuery || tables(it.key()).contains(tableOrQuery, Qt::CaseInsensitive))
            markStale(it.key());
    }
}

namespace {

db::Dataset* novaLista(const QString& name, QObject* owner)
{
    auto* list = new db::Dataset(owner);
    list->setObjectName(name);
    list->setQuery(TdmPesquisas::sql(name));
    list->setRefreshOn(TdmPesquisas::tables(name));
    return list;
}

} // namespace

db::Dataset* TdmPesquisas::list(const QString& name)
{
    if (!find(name))
        return nullptr;
    // As with the models, there is one list per name, owned by this module and kept across calls.
    db::Dataset*& list = m_lists[name];
    if (!list)
        list = novaLista(name, this);
    // A closed list is opened; an open one is read again only if it is stale.
    if (!list->isOpen())
        list->open();
    else
        list->refreshIfStale();
    return list;
}

db::Dataset* listaPesquisa(const QString& name, QObject* owner)
{
    // While the shared module exists, its cached list is returned and `owner` is ignored.
    // Otherwise every call makes a new list owned by `owner`.
    if (forms::instance<TdmPesquisas>())
        return forms::instance<TdmPesquisas>()->list(name);
    if (!find(name))
        return nullptr;
    db::Dataset* list = novaLista(name, owner);
    list->open();
    return list;
}

void TdmPesquisas::closeAll()
{
    for (auto it = m_lists.cbegin(); it != m_lists.cend(); ++it)
        it.value()->close();
    for (auto it = m_models.cbegin(); it != m_models.cend(); ++it) {
        // Which models were open is recorded before clear() makes them inactive, because isOpen
        // cannot tell afterwards.
        if (isOpen(it.key()))
            m_reopen.insert(it.key());
        // Settled before clearing, so a read already scheduled finds nothing to do instead of
        // reading against the closed connection.
        it.value()->settle();
        it.value()->clear();
    }
}

void TdmPesquisas::refreshAll()
{
    for (auto it = m_models.cbegin(); it != m_models.cend(); ++it)
        if (m_reopen.contains(it.key()) || isOpen(it.key()))
            markStale(it.key());
    // Emptied here, so a later refreshAll with no closeAll before it touches only the models open
    // at that time.
    m_reopen.clear();
    // A shared list closed with the connection is read again when next asked for.
    for (db::Dataset* list : std::as_const(m_lists))
        if (list->isOpen())
            list->refresh();
}
