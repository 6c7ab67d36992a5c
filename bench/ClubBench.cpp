// Measures the club data file built through its form on a large union (200,000 active members
// with photos, 300,000 dependants and 20,000 employers by default), beside the bare statements
// reading the same rows in the same run. While the form builds, the window's event loop is
// watched (longest gap between 10 ms ticks) and a clerk's save runs every 100 ms on the program's
// connection (each one timed). With "fechada", the club file is written in place: into a file
// already there, in a folder that takes no new file, as any desk's user (the new file built first
// in the program's temporary folder, then copied into it).
//   ClubBench [members] [dependants] [photo bytes] [runs] [fechada]
// Prints the medians in milliseconds and the ratios.
#include "BenchTiming.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"
#include "schema/Schema.h"
#include "services/club/Clube.h"
#include "tests/support/FilePermissions.h"
#include "tests/support/Widgets.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

QTextStream out(stdout);

using bench::median;
using bench::ms;

void linha(const QString& medida, double programa, double bare)
{
    bench::beside(out, medida, programa, bare);
}

// Answers every box with its first button (the end message is an Ok box).
class AutoPrompter : public ui::WidgetPrompter {
public:
    int message(const ui::Message& m, QWidget*) override
    {
        shown << m.text;
        return m.buttons & ui::Ok ? ui::Ok : ui::Yes;
    }
    QStringList shown;
};

void gera(int socios, int dependentes, int fotoBytes)
{
    QRandomGenerator rng(41);
    QByteArray foto(fotoBytes, '\0');
    for (char& c : foto)
        c = char(rng.bounded(256));
    db::Transaction t;
    for (int p = 1; p <= 20000; ++p)
        db::exec(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Telefone, Ativo) VALUES (?, ?, ?, ?)"),
                 {p, QStringLiteral("Empresa Brasileira de Calçados e Confecções Número %1 Ltda").arg(p),
                  QStringLiteral("(11) 5555-%1").arg(p % 10000, 4, 10, QLatin1Char('0')), p % 10 ? 1 : 0});
    for (int s = 1; s <= socios; ++s) {
        foto[0] = char(s);
        db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, Foto) VALUES (?, ?, ?, ?, ?)"),
                 {s % 20 == 0 ? 1 : 0, s, QStringLiteral("Sócio José da Conceição %1").arg(s), 1, foto});
        db::exec(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao) VALUES (?, ?, ?, ?)"),
                 {s % 20 == 0 ? 1 : 0, s, 1 + s % 20000, dates::toIso(QDate(2000, 1, 1).addDays(s % 7000))});
    }
    const int parentescos[] = {1, 4, 11, 11, 4};
    for (int d = 0; d < dependentes; ++d) {
        const int s = d % socios + 1;
        db::exec(QStringLiteral("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome, DataNascimento, "
                                "Parentesco_ID, Deficiente, Foto) VALUES (?, ?, ?, ?, ?, ?, 0, ?)"),
                 {s % 20 == 0 ? 1 : 0, s, d / socios + 1, QStringLiteral("Dependente %1").arg(d),
                  dates::toIso(QDate(1950, 1, 1).addDays(rng.bounded(27000))), parentescos[d % 5],
                  d % 10 == 0 ? QVariant(foto.left(fotoBytes / 2)) : QVariant()});
    }
    t.commit();
}

// The same rows read with the statements written out by hand, in one pass each.
qint64 bare()
{
    qint64 bytes = 0;
    const char* sqls[] = {
        "SELECT Patronal_ID, RazaoSocial, Telefone FROM Patronais WHERE Ativo = 1",
        "SELECT S.Socio_ID, S.Tipo_ID, S.Nome, (SELECT P.Patronal_ID FROM PatronalSocio P WHERE P.Tipo_ID = S.Tipo_ID AND "
        "P.Socio_ID = S.Socio_ID ORDER BY P.DataAdmissao DESC LIMIT 1), S.Foto FROM Socios S WHERE S.Ativo = 1",
        "SELECT D.Dependente_ID, D.Socio_ID, D.Tipo_ID, D.Nome, D.DataNascimento, P.Descricao, D.Foto FROM Dependentes D "
        "JOIN Socios S ON S.Tipo_ID = D.Tipo_ID AND S.Socio_ID = D.Socio_ID AND S.Ativo = 1 "
        "LEFT JOIN Parentescos P ON P.Parentesco_ID = D.Parentesco_ID"};
    for (const char* sql : sqls) {
        QSqlQuery q = db::exec(QString::fromUtf8(sql));
        while (q.next())
            for (int c = 0; c < q.record().count(); ++c)
                bytes += q.value(c).toByteArray().size();
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int socios = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;
    const int dependentes = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 300000;
    const int fotoBytes = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 3000;
    const int vezes = argc > 4 ? QString::fromLocal8Bit(argv[4]).toInt() : 3;
    const bool noLugar = argc > 5 && QString::fromLocal8Bit(argv[5]) == u"fechada";
    QTemporaryDir dir;
    const QString file = dir.filePath(QString::fromLatin1(schema::kDatabaseFile));
    schema::createDatabase(file);
    db::open(file);
    const double geracao = ms([&] { gera(socios, dependentes, fotoBytes); });
    out << QStringLiteral("Sócios %1, dependentes %2, patronais 20000, fotos de %3 bytes (banco gerado em %4 s)\n")
               .arg(socios)
               .arg(dependentes)
               .arg(fotoBytes)
               .arg(geracao / 1000, 0, 'f', 1);

    // Written in place: a club file there before, in a folder this user may not add files to,
    // and file permissions binding the program (its worker included) even for the superuser.
    QTemporaryDir fechada;
    const QString clube = fechada.filePath(QStringLiteral("Vorso.mdb"));
    std::unique_ptr<testing_support::UnderFilePermissions> comoQualquerEstacao;
    if (noLugar) {
        QFile anterior(clube);
        if (!anterior.open(QIODevice::WriteOnly)
            || !anterior.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                        | QFileDevice::WriteOther | QFileDevice::ReadGroup | QFileDevice::WriteGroup)
            || !QFile::setPermissions(fechada.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner)) {
            out << "A pasta fechada não pôde ser preparada.\n";
            return 1;
        }
        comoQualquerEstacao = std::make_unique<testing_support::UnderFilePermissions>();
        out << QStringLiteral("Vorso.mdb gravado no lugar, numa pasta que não aceita arquivo novo\n");
    }

    AutoPrompter prompter;
    ui::setPrompter(&prompter);
    QList<double> construcao, geraArquivo, leitura, pausas, gravacoes;
    double maiorPausa = 0, maiorGravacao = 0;
    qint64 tamanho = 0;
    for (int i = 0; i < vezes; ++i) {
        TformClube* form = nullptr;
        construcao << ms([&] {
            form = forms::create<TformClube>(nullptr);
            if (noLugar)
                form->Caminho = clube;
            form->show();
            QApplication::processEvents();
        });
        // The event loop's longest gap and a clerk's save every 100 ms while the form builds.
        QElapsedTimer tick;
        double pausa = 0;
        QTimer relogio;
        relogio.setInterval(10);
        QObject::connect(&relogio, &QTimer::timeout, [&] {
            if (tick.isValid())
                pausa = std::max(pausa, double(tick.nsecsElapsed()) / 1e6 - 10);
            tick.restart();
        });
        QTimer balcao;
        balcao.setInterval(100);
        int n = 0;
        QObject::connect(&balcao, &QTimer::timeout, [&] {
            const double t = ms([&] {
                db::Transaction tx(db::connection(), db::Transaction::Immediate);
                db::exec(QStringLiteral("UPDATE Socios SET Nome = ? WHERE Tipo_ID = 0 AND Socio_ID = 1"),
                         {QStringLiteral("Balcão %1").arg(++n)});
                tx.commit();
            });
            gravacoes << t;
            maiorGravacao = std::max(maiorGravacao, t);
        });
        geraArquivo << ms([&] {
            testing_support::child<QToolButton>(form, "btnSalvar")->click();
            relogio.start();
            balcao.start();
            while (form->gerando())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            relogio.stop();
            balcao.stop();
        });
        pausas << pausa;
        maiorPausa = std::max(maiorPausa, pausa);
        tamanho = QFileInfo(form->Caminho).size();
        if (prompter.shown.value(prompter.shown.size() - 1)
            != QStringLiteral("Importação finalizada! Clique em sair para "
                              "selecionar onde deseja salvar esta cópia.")) {
            out << "A geração falhou: " << prompter.shown.join(QStringLiteral(" | ")) << "\n";
            return 1;
        }
        form->IniciouThread = false;
        delete form;
        leitura << ms([] { bare(); });
    }
    ui::setPrompter(nullptr);
    comoQualquerEstacao.reset();
    QFile::setPermissions(fechada.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    out << QStringLiteral("Vorso.mdb: %1 MB\n").arg(double(tamanho) / (1024 * 1024), 0, 'f', 1);
    linha(QStringLiteral("form opened (construction, FormCreate, show)"), median(construcao), 0);
    linha(QStringLiteral("club file built through the form"), median(geraArquivo), median(leitura));
    out << QStringLiteral("window while building: longest event-loop stall median %1 ms, worst %2 ms\n")
               .arg(median(pausas), 0, 'f', 1)
               .arg(maiorPausa, 0, 'f', 1);
    out << QStringLiteral("clerk's save during the build: median %1 ms, worst %2 ms (%3 saves)\n")
               .arg(median(gravacoes), 0, 'f', 1)
               .arg(maiorGravacao, 0, 'f', 1)
               .arg(gravacoes.size());
    db::close();
    return 0;
}
