#include "core/database/Repara.h"

#include "core/database/DatabaseMaintenance.h"
#include "core/forms/FormOpener.h"
#include "platform/files/WorkFile.h"
#include "platform/ui/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <sqlite3.h>

TformReparaCompacta::TformReparaCompacta(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("formReparaCompacta"));
    setWindowTitle(QStringLiteral("Reparação e Compactação do Banco"));
    setWindowModality(Qt::ApplicationModal);
    SpeedButton1 = new QPushButton(QStringLiteral("&Reparar"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = new QPushButton(QStringLiteral("&Sair"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButton1);
    buttons->addStretch(1);
    buttons->addWidget(SpeedButton2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(Gauge1);
    resize(360, 90);

    connect(SpeedButton1, &QPushButton::clicked, this, &TformReparaCompacta::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &QDialog::reject);
}

void TformReparaCompacta::runGauge(int from, int to)
{
    const int step = from <= to ? 1 : -1;
    for (int v = from; v != to + step; v += step) {
        Gauge1->setValue(v);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(10);
    }
}

namespace {

RepairResult failed(const QString& what)
{
    return {RepairResult::Failed, what + QStringLiteral("\nO banco de dados não foi alterado.")};
}

} // namespace

RepairResult repairDatabase(const QString& folder, const RepairObserver& observer)
{
    const auto step = [&observer](RepairStep s) {
        if (observer)
            observer(s);
    };
    const QString name = QDir(folder).filePath(QStringLiteral("Dados.mdb"));

    // No other desk's program may have the database open while it is replaced: each holds its
    // mark from its start to its end. Declared before the lock, so that it goes after it. Where
    // the mark cannot be taken at all, nobody can tell whether another desk has the file open:
    // nothing is replaced.
    const maintenance::DeskMark::Alone alone(name);
    if (alone.outcome() == maintenance::DeskMark::Busy)
        return {RepairResult::Busy,
                maintenance::busyMessage(alone, name, QStringLiteral("repará-lo"),
                                         QStringLiteral("O banco de dados não foi alterado."))};
    if (alone.outcome() == maintenance::DeskMark::Unavailable)
        return {RepairResult::Failed, maintenance::unmarkedMessage(alone.reason())};
    // A Dados.mdb that is a link is repaired where it leads, and stays a link.
    const QString database = maintenance::databaseTarget(name);
    // A program without the mark (or a tool) may still be in the middle of using the file.
    maintenance::FileLock lock;
    lock.onWait([&step] { step(RepairStep::Waiting); });
    QString why;
    if (!lock.exclusive(database, &why) || !lock.keepWritersOut(&why)) {
        if (lock.wasBusy())
            return {RepairResult::Busy, QString::fromUtf8(maintenance::kInUse)};
        return failed(why);
    }
    step(RepairStep::Locked);
    // The copy is a work file beside the database: a repair that does not end leaves it to the
    // next start's sweep.
    files::WorkFile work(files::workPatternBeside(database));
    if (!work.open())
        return failed(QStringLiteral("Não foi possível gravar a cópia reparada do banco de dados:\n") + work.errorString());
    int code = 0;
    if (!maintenance::vacuumInto(database, work.fileName(), &why, &code, [&step] { step(RepairStep::Copying); })) {
        if ((code & 0xFF) == SQLITE_FULL)
            return failed(QStringLiteral("Não há espaço no disco para a cópia reparada do banco de dados."));
        return failed(QStringLiteral("Não foi possível gravar a cópia reparada do banco de dados:\n") + why);
    }
    if (!maintenance::isSound(work.fileName(), &why))
        return failed(QStringLiteral("A cópia reparada do banco de dados não ficou íntegra:\n") + why);
    step(RepairStep::Compacted);
    QString notice;
    if (!maintenance::putInPlace(work, database, &notice))
        return failed(QStringLiteral("Não foi possível substituir o arquivo \"%1\": %2").arg(database, work.errorString()));
    step(RepairStep::Replaced);
    return {RepairResult::Repaired, QStringLiteral("Banco de dados reparado com sucesso!"), notice};
}

// Runs the repair with the gauge at 15 during the copy, up to 100 before the copy takes the
// database's place, down to 0 after a failure.
void TformReparaCompacta::SpeedButton1Click()
{
    Gauge1->setValue(15);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const RepairResult result = repairDatabase(m_folder, [this](RepairStep s) {
        if (s == RepairStep::Compacted)
            runGauge(15, 100);
        if (OnStep)
            OnStep(s);
    });
    if (result.outcome != RepairResult::Repaired) {
        runGauge(15, 0);
        ui::message(result.message, QStringLiteral("Reparar e Compactar"), ui::Icon::Error, ui::Ok, this);
        return;
    }
    if (result.notice.isEmpty())
        ui::message(result.message, QStringLiteral("Reparar e Compactar"), ui::Icon::Information, ui::Ok, this);
    else
        ui::message(result.message + QStringLiteral("\n\n") + result.notice, QStringLiteral("Reparar e Compactar"),
                    ui::Icon::Warning, ui::Ok, this);
    accept();
}

void runRepairDialog(const QString& databaseFolder, QWidget* parent)
{
    if (!forms::instance<TformReparaCompacta>())
        forms::create<TformReparaCompacta>(parent);
    TformReparaCompacta* form = forms::instance<TformReparaCompacta>();
    form->setDatabaseFolder(databaseFolder);
    ui::execDialog(form);
    delete form; // empties forms::instance<TformReparaCompacta>()
}
