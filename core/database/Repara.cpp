#include "core/database/Repara.h"

#include "core/database/DatabaseMaintenance.h"
#include "core/forms/FormOpener.h"
#include "platform/ui/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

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

// Compacts Dados.mdb into Dados.new with SQLite's VACUUM INTO, checks the new file and puts it
// in place. Other users are kept out from the check until the file is replaced; when someone
// holds the database the file is left as it is.
void TformReparaCompacta::SpeedButton1Click()
{
    const QString database = QDir(m_folder).filePath(QStringLiteral("Dados.mdb"));
    const QString work = database.chopped(3) + QStringLiteral("new");
    QFile::remove(work);
    Gauge1->setValue(15);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    maintenance::FileLock lock;
    const bool ok = lock.exclusive(database) && lock.keepWritersOut() && maintenance::compactInto(database, work)
        && maintenance::isSound(work);
    if (!ok) {
        lock.release();
        QFile::remove(work);
        runGauge(15, 0);
        ui::message(QStringLiteral("Falha na operação!. Se alguém estiver utilizando o programa, peça para sair e "
                                   "tente novamente!"),
                    QStringLiteral("Reparar e Compactar"), ui::Icon::Error, ui::Ok, this);
        return;
    }
    runGauge(15, 100);
    QString why;
    const bool replaced = maintenance::replaceFile(work, database, &why);
    lock.release();
    QFile::remove(work);
    if (!replaced) {
        ui::message(why, QStringLiteral("Reparar e Compactar"), ui::Icon::Error, ui::Ok, this);
        return;
    }
    ui::message(QStringLiteral("Banco de dados reparado com sucesso!"), QStringLiteral("Reparar e Compactar"),
                ui::Icon::Information, ui::Ok, this);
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
