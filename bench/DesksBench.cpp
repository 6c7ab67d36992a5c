// Two desks on one database: what a window left open at desk A costs desk B's save. The database
// is made by CriaBanco and filled through the program's own tables and indexes (200,000 members,
// 20,000 employers by default, a month of boletos of one account, one per employer, two months of
// a dentist's appointments); desk A is a second process of this program that opens a list (the
// employer picker as the receipts screen's F2 opens it, the generic lookup over the members, the
// boleto viewer on the boletos' month, the remittance form's waiting boletos, the patient search
// from today on) or the receipts screen on an employer with an agreement, and leaves its first
// page shown, more rows to come; desk B (this process) saves a new member in the member editor. Each save is timed with desk A idle and with each window open, in
// turns, beside a bare SQLite INSERT of a member on a plain connection in the same conditions.
// One of desk A's windows is the generic lookup searching, again and again, a pasted text of
// 10,000 characters that no member matches, so that desk B saves while a search is under way.
// The mode `longos` times that lookup alone: texts of 10 to 10,000 characters pasted into it,
// each beside a bare SQLite scan of the same rows in the same run; the mode `formas` times short
// texts of every shape "%" and "_" make (a run of "_" after a "%", between letters, at both ends,
// longer than 64, with accents), over members whose names have 50 to 88 characters.
//   DesksBench fill <folder> [members] [employers] [longos]
//                                                    fills <folder>/Dados.mdb (made by CriaBanco);
//                                                    "longos": names of 50 to 88 characters
//   DesksBench run <folder> [rounds]                 prints the medians (ms) and the ratios
//   DesksBench longos <folder> [times]               the lookup with long texts (medians, ratios)
//   DesksBench formas <folder> [times]               the lookup with texts of each shape (medians, ratios)
//   DesksBench desk <folder>                         desk A, driven by the run through its input
#include "BenchMain.h"
#include "BenchTiming.h"
#include "SilentPrompter.h"
#include "banking/receipts/Recebimentos.h"
#include "banking/remittance/FrmBoletos.h"
#include "banking/remittance/GeraRemessa.h"
#include "core/config/Settings.h"
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/forms/Pesquisa.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"
#include "registries/employers/PesqPatronal.h"
#include "registries/members/CadSocio.h"
#include "services/dental/ProcPacienteDentista.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <sqlite3.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

QTextStream out(stdout);

const QStringList kFirst = {"José",  "João",   "Maria",  "Ana",       "Antônio", "Francisco", "Carlos",  "Paulo",
                            "Pedro", "Lucas",  "Luís",   "Marcos",    "Gabriel", "Rafael",    "Márcia",  "Josefa",
                            "Cícero", "Fátima", "Édson", "Conceição", "Vânia",   "Benedito",  "Rogério", "Sílvia"};
const QStringList kLast = {"Silva", "Santos", "Oliveira", "Souza",   "Rodrigues", "Ferreira", "Alves",     "Pereira",
                           "Lima",  "Gomes",  "Costa",    "Ribeiro", "Martins",   "Carvalho", "Araújo",    "Melo",
                           "Barbosa", "Cardoso", "Nascimento", "Assunção", "Magalhães", "D'Ávila"};
// The month of the boletos (the boleto viewer and the remittance list show them), and desk A's
// today, before the month of the appointments.
const QDate kMesBoletos(2026, 3, 1);
const QDateTime kAgora(QDate(2026, 6, 10), QTime(9, 30));

const QStringList kTrade = {"Metalúrgica", "Indústria de Plásticos", "Fundição", "Auto Peças", "Ferramentaria",
                            "Estamparia",  "Usinagem",               "Transportes", "Avícola", "Padaria"};

QString cpf(QRandomGenerator& r)
{
    QString d;
    for (int i = 0; i < 9; ++i)
        d += QChar(u'0' + int(r.bounded(10)));
    for (int k = 0; k < 2; ++k) {
        int sum = 0;
        for (int i = 0; i < d.size(); ++i)
            sum += (d.at(i).unicode() - u'0') * (d.size() + 1 - i);
        const int rest = sum % 11;
        d += QChar(u'0' + (rest < 2 ? 0 : 11 - rest));
    }
    return d;
}

// A member's name: a first name and two surnames, or (`longo`) a first name and as many surnames,
// some joined by "de", "da" or "dos", as make 50 to 88 characters.
QString nomeSocio(QRandomGenerator& r, bool longo)
{
    const auto pick = [&r](const QStringList& l) { return l.at(int(r.bounded(quint32(l.size())))); };
    QString nome = pick(kFirst) + u' ' + pick(kLast) + u' ' + pick(kLast);
    if (!longo)
        return nome;
    static const QStringList juntas = {QString(), QString(), QStringLiteral("de "), QStringLiteral("da "),
                                       QStringLiteral("dos ")};
    const int alvo = 50 + int(r.bounded(39u));
    for (;;) {
        const QString mais = u' ' + pick(juntas) + pick(kLast);
        if (nome.size() >= 50 && nome.size() + mais.size() > alvo)
            return nome;
        if (nome.size() + mais.size() <= 88)
            nome += mais;
    }
}

int fill(const QString& folder, int members, int employers, bool longos)
{
    const QString file = QDir(folder).filePath(QStringLiteral("Dados.mdb"));
    if (!QFile::exists(file))
        throw db::Error(QStringLiteral("Crie o banco antes com CriaBanco: %1").arg(file));
    db::open(file);
    QRandomGenerator r(20261213);
    const auto pick = [&r](const QStringList& l) { return l.at(int(r.bounded(quint32(l.size())))); };
    db::Transaction tx;
    QSqlQuery emp(db::connection());
    emp.prepare(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, RazaoSocialBusca, Ativo, Municipio_ID, "
                               "Endereco) VALUES (?, ?, ?, 1, 3550308, 'Rua das Acácias')"));
    for (int i = 1; i <= employers; ++i) {
        const QString razao = pick(kTrade) + u' ' + pick(kLast) + QStringLiteral(" Ltda");
        emp.addBindValue(i);
        emp.addBindValue(razao);
        emp.addBindValue(db::fold(razao)); // as the employer editor keeps it
        if (!emp.exec())
            throw db::failure(emp.lastError());
    }
    QSqlQuery soc(db::connection());
    soc.prepare(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, NomeBusca, DataNascimento, DataCadastro, "
                               "EstadoCivil_ID, Naturalidade_ID, Municipio_ID, CPF, Ativo) VALUES (0, ?, ?, ?, '1970-05-01', "
                               "'2020-01-02', 1, 3550308, 3550308, ?, 1)"));
    for (int i = 1; i <= members; ++i) {
        const QString nome = nomeSocio(r, longos);
        soc.addBindValue(i);
        soc.addBindValue(nome);
        soc.addBindValue(db::fold(nome)); // as the member editor keeps it
        soc.addBindValue(cpf(r));
        if (!soc.exec())
            throw db::failure(soc.lastError());
    }
    // The lists of desk A's other windows: a month of waiting boletos of one account, one per
    // employer; a dentist's appointments in July and August, every half hour of the morning; an
    // agreement of employer 1 in the year, whose months due the receipts screen reads.
    db::exec(QStringLiteral("UPDATE Sindicato SET Boletos = 1, PreImpresso = 0, ControlaNegocial = 1"));
    db::exec(QStringLiteral("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Convenio) VALUES (1, '104', '123456')"));
    QSqlQuery bol(db::connection());
    bol.prepare(
        QStringLiteral("INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, Guia, Periodo, Patronal_ID, Vencimento, Valor) "
                       "VALUES (1, ?, 3, ?, ?, '2026-04-10', 1000)"));
    for (int i = 1; i <= employers; ++i) {
        bol.addBindValue(QStringLiteral("%1").arg(i, 8, 10, QChar(u'0')));
        bol.addBindValue(kMesBoletos.toString(Qt::ISODate));
        bol.addBindValue(i);
        if (!bol.exec())
            throw db::failure(bol.lastError());
    }
    db::exec(QStringLiteral("INSERT INTO Dentistas (DentistaID, Nome, Sexo) VALUES (1, 'Rosa', 0)"));
    db::exec(QStringLiteral("INSERT INTO Turnos (TurnoID, Descricao) VALUES (1, 'Manhã')"));
    for (int dia = 1; dia <= 7; ++dia)
        db::exec(QStringLiteral(
                     "INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni) VALUES (1, ?, 1, '2026-01-01')"),
                 {dia});
    QSqlQuery ag(db::connection());
    ag.prepare(QStringLiteral("INSERT INTO Agenda (DataHora, DentistaID, TurnoID, Tipo_ID, Socio_ID) VALUES (?, 1, 1, 0, ?)"));
    int paciente = 0;
    for (QDate dia(2026, 7, 1); dia < QDate(2026, 9, 1); dia = dia.addDays(1))
        for (QTime hora(8, 0); hora < QTime(12, 0); hora = hora.addSecs(30 * 60)) {
            ag.addBindValue(QDateTime(dia, hora).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            ag.addBindValue(1 + paciente++ % qMax(members, 1));
            if (!ag.exec())
                throw db::failure(ag.lastError());
        }
    db::exec(QStringLiteral("INSERT INTO Acordos (Patronal_ID, Periodo) VALUES (1, '2026-02-01')"));
    db::exec(QStringLiteral("INSERT INTO ParamNegocial (Ano, PeriodoIni, PeriodoFim) VALUES (2026, '2026-01-01', '2026-05-01')"));
    tx.commit();
    out << "Preenchido: " << file << " (" << members << " sócios, " << employers << " patronais)\n";
    return 0;
}

// The machine's load, printed beside the figures.
QString carga()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().trimmed()) : QString();
}

// The generic lookup over the members by name (as the invitations' and the member editor's
// pickers open it), shown with its first page.
TformPesquisa* pesquisaSocios()
{
    auto* p = forms::make<TformPesquisa>();
    p->LabelPesquisa = QStringLiteral("Sócio");
    p->CamposGrid = QStringLiteral("Socio_ID, Nome");
    p->Tabela = QStringLiteral("Socios");
    p->Ordem = QStringLiteral("Nome");
    p->CampoRetorno = QStringLiteral("Socio_ID");
    p->CampoPesquisa = QStringLiteral("Nome");
    p->show();
    p->Edit1Change();
    p->repaint();
    return p;
}

// A text of `length` characters with "%" in it that no member's name matches: a name typed again
// and again after a leading "%" ("%jose da silva jose..."), or "%" and "a" by turns ("%a%a%a...").
// Both end in "k", a letter no generated name has.
QString textoSemSocio(int length, bool alternado)
{
    const QString passo = alternado ? QStringLiteral("%a") : QStringLiteral("jose da silva ");
    QString t = alternado ? QString() : QStringLiteral("%");
    while (t.size() < length - 1)
        t += passo;
    t.truncate(length - 1);
    return t + u'k';
}

// The text pasted into the lookup's box, as a clerk pastes it (the search runs, the list is painted).
void cola(TformPesquisa* p, const QString& texto)
{
    auto* edit = testing_support::child<QLineEdit>(p, "Edit1");
    edit->selectAll();
    edit->insert(texto);
    (void)p->valorRetorno(); // a search waiting for a pause in the typing runs now
    p->repaint();
}

// Closes every window of desk A. A window may take others with it (the receipts screen its own
// windows): each is looked at only while it lives.
void fechaJanelas()
{
    QList<QPointer<QWidget>> janelas;
    for (QWidget* w : QApplication::topLevelWidgets())
        janelas << w;
    for (const QPointer<QWidget>& w : std::as_const(janelas))
        if (w && !w->parentWidget())
            delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Desk A: opens what it is told and leaves it open, its event loop running, until its input ends.
int desk(const QString& folder)
{
    db::open(QDir(folder).filePath(QStringLiteral("Dados.mdb")));
    bench::SilentPrompter silent;
    ui::setPrompter(&silent);
    session().NivelUsuario = 9;
    sysclock::setNow(kAgora);
    QEventLoop loop;
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &loop, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            loop.quit();
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray what = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            fechaJanelas();
            db::Dataset* lista = nullptr;
            QByteArray dito = "nada"; // what desk A answers without a list
            if (what == "patronais") {
                auto* p = new TFormPesqPatronal(nullptr);
                p->show();
                lista = p->qrPesquisa;
            } else if (what == "socios") {
                lista = pesquisaSocios()->qrProcura;
            } else if (what == "boletos") {
                auto* v = forms::create<TfrmBoletos>();
                v->show();
                testing_support::child<QDateEdit>(v, "dtCompetencia")->setDate(kMesBoletos);
                lista = v->qrBoletos;
            } else if (what == "remessa") {
                auto* f = forms::create<TformGeraRemessa>();
                f->show();
                lista = f->findChild<db::Dataset*>(QStringLiteral("qrRemessa"));
            } else if (what == "pacientes") {
                auto* f = forms::create<TformProcPacienteDentista>();
                f->show();
                testing_support::child<QPushButton>(f, "btnHojeDe")->click();
                lista = f->qrPesquisa;
            } else if (what == "recebimentos") {
                auto* f = forms::create<TformRecebimentos>();
                f->show();
                if (f->posicionaPatronal(1))
                    dito = QByteArray::number(f->patronal()) + '/' + QByteArray::number(f->ano());
            } else if (what == "longo") {
                // The long text pasted, then searched again as soon as each search ends, so that
                // desk B's save finds a search under way.
                TformPesquisa* p = pesquisaSocios();
                cola(p, textoSemSocio(10000, false));
                auto* deNovo = new QTimer(p);
                QObject::connect(deNovo, &QTimer::timeout, p, [p] { p->Edit1Change(); });
                deNovo->start(0);
                lista = p->qrProcura;
            }
            QApplication::processEvents();
            const QByteArray answer =
                lista ? QByteArray::number(lista->recordCount()) + (lista->canFetchMore() ? " mais" : " fim") : dito;
            std::fwrite(answer.constData(), 1, size_t(answer.size()), stdout);
            std::fwrite("\n", 1, 1, stdout);
            std::fflush(stdout);
        }
    });
    loop.exec();
    fechaJanelas();
    return 0;
}

int run(const QString& folder, int rounds)
{
    const QString file = QDir(folder).filePath(QStringLiteral("Dados.mdb"));
    db::open(file);
    bench::SilentPrompter silent;
    ui::setPrompter(&silent);
    session().NivelUsuario = 9;
    QTemporaryDir conf;
    settings::setFile(QDir(conf.path()).filePath(QStringLiteral("Vorso.conf")));
    out << QStringLiteral("Sócios: %1, patronais: %2; carga da máquina: %3\n")
               .arg(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Socios")).toLongLong())
               .arg(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Patronais")).toLongLong())
               .arg(carga());

    // Desk A.
    QProcess a;
    a.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    a.start(QCoreApplication::applicationFilePath(), {QStringLiteral("desk"), folder});
    if (!a.waitForStarted(30000))
        throw db::Error(QStringLiteral("A estação A não abriu."));
    const auto deskA = [&a](const QByteArray& what) {
        a.write(what + '\n');
        while (!a.canReadLine())
            if (!a.waitForReadyRead(120000))
                throw db::Error(QStringLiteral("A estação A não respondeu."));
        return QString::fromUtf8(a.readLine().trimmed());
    };

    // Desk B's save: a new member in the editor, as a clerk saves it.
    auto* editor = forms::create<TformCadSocio>(nullptr, 0);
    editor->show();
    QApplication::processEvents();
    QRandomGenerator r(4242);
    int novo = 0;
    const auto grava = [&] {
        editor->btnNovoClick();
        editor->qrCadastro->setValue(QStringLiteral("Nome"), QStringLiteral("Sócio Novo %1").arg(++novo));
        editor->qrCadastro->setValue(QStringLiteral("EstadoCivil_ID"), 1);
        editor->qrCadastro->setValue(QStringLiteral("CPF"), cpf(r));
        editor->qrCadastro->setValue(QStringLiteral("Naturalidade_ID"), 3550308);
        const qint64 antes = db::scalar(QStringLiteral("SELECT MAX(Socio_ID) FROM Socios WHERE Tipo_ID = 0")).toLongLong();
        const double t = bench::ms([&] { editor->gravar(); });
        if (editor->qrCadastro->isEditing()) {
            editor->qrCadastro->cancel();
            return -1.0; // not saved
        }
        if (db::scalar(QStringLiteral("SELECT MAX(Socio_ID) FROM Socios WHERE Tipo_ID = 0")).toLongLong() != antes + 1)
            return -1.0;
        return t;
    };
    // The bare baseline: the member row written by a plain SQLite connection, the same wait.
    sqlite3* bare = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &bare, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(bare, 10000);
    int nu = 0;
    const auto insereNu = [&] {
        const QByteArray sql = QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, NomeBusca, DataCadastro, "
                                              "EstadoCivil_ID, Naturalidade_ID, Ativo) VALUES (2, %1, 'Nu %1', 'nu %1', "
                                              "'2026-06-10', 1, 3550308, 1)")
                                   .arg(900000 + ++nu)
                                   .toUtf8();
        double t = 0;
        int rc = SQLITE_OK;
        t = bench::ms([&] { rc = sqlite3_exec(bare, sql.constData(), nullptr, nullptr, nullptr); });
        return rc == SQLITE_OK ? t : -1.0;
    };

    struct Condicao {
        const char* nome;
        QByteArray janela; // what desk A opens ("" nothing)
        QList<double> programa, nu;
        int falhas = 0;
        QString pagina;
    };
    std::vector<Condicao> condicoes = {{"A sem janela aberta", "nada", {}, {}, 0, {}},
                                       {"A com o seletor de patronais aberto", "patronais", {}, {}, 0, {}},
                                       {"A com a pesquisa de sócios aberta", "socios", {}, {}, 0, {}},
                                       {"A com os boletos do mês abertos", "boletos", {}, {}, 0, {}},
                                       {"A com a remessa aberta", "remessa", {}, {}, 0, {}},
                                       {"A com a pesquisa de pacientes aberta", "pacientes", {}, {}, 0, {}},
                                       {"A com os recebimentos abertos", "recebimentos", {}, {}, 0, {}},
                                       {"A pesquisando 10.000 caracteres", "longo", {}, {}, 0, {}}};
    for (int round = 0; round < rounds; ++round)
        for (Condicao& c : condicoes) {
            c.pagina = deskA(c.janela);
            const double p = grava();
            const double n = insereNu();
            if (p < 0 || n < 0)
                ++c.falhas;
            if (p >= 0)
                c.programa.push_back(p);
            if (n >= 0)
                c.nu.push_back(n);
        }
    a.closeWriteChannel();
    a.waitForFinished(30000);
    sqlite3_close(bare);
    delete editor;

    out << QStringLiteral("Estação B grava um sócio novo no cadastro (mediana de %1 vezes), ao lado do INSERT nu\n").arg(rounds);
    const double sozinho = bench::median(condicoes.front().programa);
    for (const Condicao& c : condicoes) {
        out << QStringLiteral("  %1 %2 ms   nu %3 ms   x%4   (A mostra: %5%6)\n")
                   .arg(QString::fromUtf8(c.nome), -40)
                   .arg(bench::median(c.programa), 8, 'f', 2)
                   .arg(bench::median(c.nu), 7, 'f', 2)
                   .arg(bench::median(c.nu) > 0 ? bench::median(c.programa) / bench::median(c.nu) : 0, 0, 'f', 2)
                   .arg(c.pagina)
                   .arg(c.falhas > 0 ? QStringLiteral("; %1 gravações falharam").arg(c.falhas) : QString());
    }
    for (std::size_t i = 1; i < condicoes.size(); ++i) {
        // A window left open costs nothing; a search under way, at most its own time.
        const double mediana = bench::median(condicoes[i].programa);
        out << QStringLiteral("  %1 / sem janela: x%2 (%3)\n")
                   .arg(QString::fromUtf8(condicoes[i].nome), -40)
                   .arg(sozinho > 0 ? mediana / sozinho : 0, 0, 'f', 2)
                   .arg(condicoes[i].janela == "longo"
                            ? QStringLiteral("+%1 ms: a pesquisa de A em curso; meta: < 1 s").arg(mediana - sozinho, 0, 'f', 0)
                            : QStringLiteral("meta: <= x1,5"));
    }
    out.flush();
    return 0;
}

// The generic lookup over the members of a database, shown, and a bare SQLite connection to the
// same file: each text pasted into the lookup is timed beside a bare scan of the same rows (the
// members by their folded name, in its order, none matching a short "%...%" text), both in this
// run; medians of `times`.
class Bancada {
public:
    Bancada(const QString& folder, int times) : m_times(times)
    {
        const QString file = QDir(folder).filePath(QStringLiteral("Dados.mdb"));
        db::open(file);
        ui::setPrompter(&m_silent);
        session().NivelUsuario = 9;
        out << QStringLiteral("Sócios: %1 (nomes de %2 a %3 caracteres); carga da máquina: %4\n")
                   .arg(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Socios")).toLongLong())
                   .arg(db::scalar(QStringLiteral("SELECT MIN(LENGTH(Nome)) FROM Socios")).toLongLong())
                   .arg(db::scalar(QStringLiteral("SELECT MAX(LENGTH(Nome)) FROM Socios")).toLongLong())
                   .arg(carga());
        sqlite3_open_v2(file.toUtf8().constData(), &m_bare, SQLITE_OPEN_READONLY, nullptr);
        m_lookup = pesquisaSocios();
    }
    ~Bancada()
    {
        delete m_lookup;
        sqlite3_close(m_bare);
        ui::setPrompter(nullptr);
    }

    // The medians of the text pasted into the lookup and of the bare scan (ms); says so when the
    // text found members.
    std::pair<double, double> mede(const QString& texto)
    {
        QList<double> programa, nu;
        for (int i = 0; i < m_times; ++i) {
            cola(m_lookup, QString()); // back to the whole list
            programa << bench::ms([&] { cola(m_lookup, texto); });
            nu << bench::ms([this] { varredura(); });
        }
        if (m_lookup->qrProcura->recordCount() != 0)
            out << "  (o texto encontrou sócios)\n";
        return {bench::median(programa), bench::median(nu)};
    }

private:
    void varredura()
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(m_bare,
                           "SELECT Socio_ID, Nome FROM Socios WHERE Nome IS NOT NULL AND NomeBusca LIKE '%k%' "
                           "ORDER BY NomeBusca LIMIT 101",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            (void)sqlite3_column_value(st, 1);
        sqlite3_finalize(st);
    }

    int m_times;
    bench::SilentPrompter m_silent;
    sqlite3* m_bare = nullptr;
    TformPesquisa* m_lookup = nullptr;
};

// The lookup with long texts pasted into it (10 to 10,000 characters, with "%" in them, matching
// no member).
int longos(const QString& folder, int times)
{
    Bancada bancada(folder, times);
    out << QStringLiteral("Pesquisa genérica de sócios: texto colado que nenhum sócio tem, ao lado da varredura nua "
                          "das mesmas linhas (mediana de %1 vezes)\n")
               .arg(times);
    for (const bool alternado : {false, true})
        for (const int tamanho : {10, 100, 1000, 10000}) {
            const auto [programa, nu] = bancada.mede(textoSemSocio(tamanho, alternado));
            bench::beside(out,
                          QStringLiteral("  %1 caracteres, %2")
                              .arg(tamanho, 6)
                              .arg(alternado ? QStringLiteral("\"%a%a...k\"") : QStringLiteral("\"%jose da silva ...k\"")),
                          programa, nu, 44, 1, QStringLiteral("meta: <= x5"));
        }
    return 0;
}

// The lookup with short texts of each shape that "%" and "_" make, none matching a member (no
// generated name has "k", "w" or "zq"), each beside the bare scan and beside the plain "%k".
int formas(const QString& folder, int times)
{
    Bancada bancada(folder, times);
    const QString u30(30, u'_');
    const QStringList textos = {
        QStringLiteral("%k"),
        QStringLiteral("%silva%k"),
        QStringLiteral("%") + u30 + QStringLiteral("zq%"),
        QStringLiteral("%") + u30 + QStringLiteral("zq"),
        QStringLiteral("%z") + u30 + QStringLiteral("q%"),
        QStringLiteral("%a") + u30 + QStringLiteral("k"),
        QStringLiteral("%a_a_a_a_a_a_a_a_k"),
        QStringLiteral("%a%a%a%a%a%a%a%a%k"),
        QStringLiteral("_%zq%_"),
        QStringLiteral("%_%_%_%_%_%k"),
        QStringLiteral("%") + QString(70, u'_') + u'k',
        QStringLiteral("%s") + QString(70, u'_') + u'k',
        QStringLiteral("%CONCEIÇÃO") + QString(20, u'_') + QStringLiteral("W%"),
        QStringLiteral("%ção%ÇÃO%k"),
    };
    out << QStringLiteral("Pesquisa genérica de sócios: textos de cada forma que nenhum sócio tem, ao lado da varredura "
                          "nua das mesmas linhas e de \"%k\" (mediana de %1 vezes)\n")
               .arg(times);
    double simples = 0;
    for (const QString& texto : textos) {
        const auto [programa, nu] = bancada.mede(texto);
        if (simples == 0)
            simples = programa;
        const QString mostrado =
            texto.size() > 24 ? texto.left(10) + QStringLiteral("…(%1)…").arg(texto.size()) + texto.right(4) : texto;
        bench::beside(out, QStringLiteral("  %1").arg(u'"' + mostrado + u'"', -30), programa, nu, 32, 1,
                      QStringLiteral("meta: <= x5; / \"%k\": x%1").arg(simples > 0 ? programa / simples : 0, 0, 'f', 2));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::runCommand(
        app.arguments(),
        {{QStringLiteral("fill"), 2,
          [](const QStringList& w) {
              return fill(w.at(1), bench::valueAt(w, 2, 200000), bench::valueAt(w, 3, 20000), w.value(4) == QLatin1String("longos"));
          }},
         {QStringLiteral("desk"), 2, [](const QStringList& w) { return desk(w.at(1)); }},
         {QStringLiteral("run"), 2, [](const QStringList& w) { return run(w.at(1), bench::valueAt(w, 2, 15)); }},
         {QStringLiteral("longos"), 2, [](const QStringList& w) { return longos(w.at(1), bench::valueAt(w, 2, 5)); }},
         {QStringLiteral("formas"), 2, [](const QStringList& w) { return formas(w.at(1), bench::valueAt(w, 2, 5)); }}},
        QStringLiteral("Uso: DesksBench fill <pasta> [sócios] [patronais] [longos] | run <pasta> [vezes] | "
                       "longos <pasta> [vezes] | formas <pasta> [vezes] | desk <pasta>"));
}
