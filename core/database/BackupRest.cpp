#include "core/database/BackupRest.h"

#include "core/database/DatabaseMaintenance.h"
#include "core/database/MaintenanceWait.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/files/WorkFile.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const kDatabaseName = "Dados.mdb";
// Volume size of a backup to floppy disks.
constexpr qint64 kFloppyVolume = 1450000;

// Size of the medium in drive A; -1 when there is no drive or no disk (this system has no
// drive letters, so a path on drive A never has a medium).
qint64 floppyDriveSize()
{
    return -1;
}

QString initialFolder()
{
    return QDir::homePath();
}

} // namespace

QString proposedBackupName()
{
    return QStringLiteral("Vorso - ") + sysclock::today().toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(".bkp");
}

TformBackupRest::TformBackupRest(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("formBackupRest"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setWindowModality(Qt::ApplicationModal);

    btnCopia = new QPushButton(QStringLiteral("&Copia"), this);
    btnCopia->setObjectName(QStringLiteral("btnCopia"));
    btnRestaura = new QPushButton(QStringLiteral("&Restaurar"), this);
    btnRestaura->setObjectName(QStringLiteral("btnRestaura"));
    btnRestaura->setVisible(false);
    SpeedButton2 = new QPushButton(QStringLiteral("&Sair"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    Label1 = new QLabel(QStringLiteral("Nome do Arquivo:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // The file list and the archive name live below the visible area.
    lbArquivos = new QListWidget(this);
    lbArquivos->setObjectName(QStringLiteral("lbArquivos"));
    lbArquivos->setVisible(false);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCopia);
    buttons->addWidget(btnRestaura);
    buttons->addStretch(1);
    buttons->addWidget(SpeedButton2);
    auto* name = new QHBoxLayout;
    name->addWidget(Label1);
    name->addWidget(Label2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(name);
    layout->addWidget(ProgressBar1);
    layout->addWidget(lbArquivos);
    layout->addWidget(ListBox1);
    resize(420, 142);

    Backup.setCompressionLevel(TBackupFile::clDefault);
    Backup.setBackupMode(TBackupFile::bmAll);
    Backup.setRestoreMode(TBackupFile::rmAll);
    Backup.setMaxSize(kFloppyVolume);
    Backup.setSetArchiveFlag(false);
    Backup.setRestoreFullPath(false);
    Backup.setSaveFileID(false);
    Backup.OnProgress = [this](const QString& f, int p, bool& c) { BackupProgress(f, p, c); };
    Backup.OnNeedDisk = [this](int d, bool& c) { BackupNeedDisk(d, c); };
    // A restore whose archive another backup is writing waits for it in a window of its own, which
    // the clerk may leave (the restore then changes nothing).
    Backup.OnNamingWait = [this](const std::function<bool()>& naming) {
        return waitWhile(QStringLiteral("Outro backup está gravando este mesmo arquivo neste momento.\n"
                                        "A restauração continuará assim que ele terminar."),
                         naming, this);
    };

    connect(btnCopia, &QPushButton::clicked, this, &TformBackupRest::btnCopiaClick);
    connect(btnRestaura, &QPushButton::clicked, this, &TformBackupRest::btnRestauraClick);
    connect(SpeedButton2, &QPushButton::clicked, this, &TformBackupRest::reject);
}

QString TformBackupRest::databaseFile() const
{
    return QDir(m_folder).filePath(QString::fromLatin1(kDatabaseName));
}

void TformBackupRest::reject()
{
    // Closing while the archive is being written or read stops it after the current block.
    if (Backup.Busy()) {
        Backup.Stop();
        return;
    }
    QDialog::reject();
}

void TformBackupRest::BackupProgress(const QString& fileName, int percent, bool&)
{
    ProgressBar1->setValue(percent);
    Label2->setText(percent >= 100 ? QString() : QFileInfo(fileName).fileName());
    QCoreApplication::processEvents();
}

void TformBackupRest::BackupNeedDisk(int disk, bool&)
{
    ui::message(QStringLiteral("Coloque o disco %1\ne pressione Ok para continuar.").arg(disk), QStringLiteral("Confirmação"),
                ui::Icon::Question, ui::Ok, this);
}

void TformBackupRest::btnCopiaClick()
{
    if (m_restore)
        return;
    ProgressBar1->setValue(0);
    lbArquivos->clear();
    ListBox1->clear();
    // The question about an existing backup is the program's own, asked once below.
    QString file = ui::prompter().saveFileWithoutOverwriteQuestion(this, QStringLiteral("Gravar Backup como"),
                                                                   QDir(initialFolder()).filePath(proposedBackupName()),
                                                                   QStringLiteral("Backup (*.bkp)"));
    if (file.isEmpty()) {
        QDialog::reject();
        return;
    }
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".bkp");

    // Writing the archive over the database itself would destroy the database before it is read,
    // whatever names (links) lead the two to the one file.
    if (files::followLinks(file) == maintenance::databaseTarget(databaseFile())) {
        ui::message(QStringLiteral("O backup não pode ser gravado sobre o próprio banco de dados.\n"
                                   "Escolha outro nome de arquivo."),
                    QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
        return;
    }

    qint64 maxSize = 0;
    if (file.startsWith(u'A', Qt::CaseInsensitive)) {
        if (floppyDriveSize() <= 0) {
            QApplication::beep();
            ui::message(QStringLiteral("Insira um disquete no drive e \n pressione Copia novamente"), QStringLiteral("Atenção"),
                        ui::Icon::Information, ui::Ok, this);
            return;
        }
        maxSize = kFloppyVolume;
    }
    Backup.setMaxSize(maxSize);

    if (QFileInfo::exists(file)
        && ui::message(QStringLiteral("Este backup já existe,\nDeseja sobrescrevê-lo?"), QStringLiteral("Atenção"),
                       ui::Icon::None, ui::Yes | ui::No, this)
            != ui::Yes) {
        QDialog::reject();
        return;
    }

    ListBox1->addItem(file);
    lbArquivos->addItem(databaseFile());
    try {
        // The copy reads the database through this descriptor, opened once the lock is held and
        // closed only after it is released (it is made before the lock, so it goes after it):
        // closing any descriptor of the file drops every lock this program holds on it.
        QFile database(databaseFile());
        // Nobody writes to the database while it is copied, so the copy is a consistent file.
        maintenance::FileLock lock;
        QString why;
        if (!QFileInfo::exists(databaseFile())) {
            ui::message(QStringLiteral("O banco de dados \"%1\" não foi encontrado.").arg(databaseFile()), QStringLiteral("Erro"),
                        ui::Icon::Error, ui::Ok, this);
        } else if (!lock.shared(databaseFile(), &why) && lock.wasBusy()) {
            ui::message(QString::fromUtf8(maintenance::kInUse), QStringLiteral("Backup"), ui::Icon::Error, ui::Ok, this);
        } else {
            QStringList files;
            for (int i = 0; i < lbArquivos->count(); ++i)
                files << lbArquivos->item(i)->text();
            Backup.OpenSources.clear();
            if (database.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
                Backup.OpenSources.insert(database.fileName(), &database);
            const bool ok = Backup.Backup(files, ListBox1->item(0)->text());
            Backup.OpenSources.clear();
            lock.release();
            if (ok)
                ui::message(QStringLiteral("Cópia efetuada com Sucesso!"), QStringLiteral("Backup"), ui::Icon::Information,
                            ui::Ok, this);
        }
    } catch (const std::exception&) {
        ui::message(QStringLiteral("Erro no Backup! Tente novamente com outro disco!"), QStringLiteral("Erro"), ui::Icon::Error,
                    ui::Ok, this);
    }
    QDialog::reject();
}

void TformBackupRest::btnRestauraClick()
{
    if (!m_restore)
        return;
    QString file = ui::prompter().openFile(this, QStringLiteral("Selecione o arquivo de backup"), initialFolder(),
                                           QStringLiteral("Arquivos de Backup (*.bkp);;Todos Arquivos (*)"));
    if (file.isEmpty())
        return;
    if (!QFileInfo::exists(file) && QFileInfo(file).suffix().isEmpty() && QFileInfo::exists(file + QStringLiteral(".bkp")))
        file += QStringLiteral(".bkp");
    if (!QFileInfo(file).isFile()) {
        ui::message(QStringLiteral("Arquivo não encontrado\nEspecifique o local"), QStringLiteral("Erro"), ui::Icon::Error,
                    ui::Ok, this);
        return;
    }
    if (ui::message(QStringLiteral("Este processo restaura os arquivos de um\n   \"backup\" para o seu disco rígido,\n"
                                   "    Deseja continuar?"),
                    QStringLiteral("Atenção"), ui::Icon::Information, ui::Yes | ui::No, this)
        != ui::Yes)
        return;
    restoreDatabase(file);
    // The program ends whatever the outcome, so that it starts again on the file in place.
    m_mustEnd = true;
    QDialog::reject();
}

void TformBackupRest::restoreDatabase(const QString& archive)
{
    ::restoreDatabase(Backup, archive, m_folder, this, OnStep);
}

bool restoreDatabase(TBackupFile& backup, const QString& archive, const QString& folder, QWidget* parent,
                     const RestoreObserver& observer)
{
    const QString name = QDir(folder).filePath(QString::fromLatin1(kDatabaseName));
    const QString unchanged = QStringLiteral("O banco de dados atual (Dados.mdb) não foi alterado.");
    const auto error = [parent](const QString& text) {
        ui::message(text, QStringLiteral("Erro"), ui::Icon::Error, ui::Ok, parent);
    };
    // No other desk's program may have the database open while it is replaced: each holds its
    // mark from its start to its end. Declared before the lock, so that it goes after it.
    // Where the mark cannot be taken at all, nobody can tell whether another desk has the file
    // open: nothing is replaced.
    const maintenance::DeskMark::Alone alone(name);
    if (alone.outcome() == maintenance::DeskMark::Unavailable) {
        ui::message(maintenance::unmarkedMessage(alone.reason()), QStringLiteral("Restaurar Backup"), ui::Icon::Error, ui::Ok,
                    parent);
        return false;
    }
    // A Dados.mdb that is a link is restored where it leads, and stays a link.
    const QString target = maintenance::databaseTarget(name);
    maintenance::FileLock lock;
    // A file that is not a database at all (the reason for many restores) needs no lock.
    if (alone.outcome() == maintenance::DeskMark::Busy) {
        ui::message(maintenance::busyMessage(alone, name, QStringLiteral("restaurá-lo"), unchanged),
                    QStringLiteral("Restaurar Backup"), ui::Icon::Error, ui::Ok, parent);
        return false;
    }
    if (QFileInfo::exists(target) && !lock.exclusive(target) && lock.wasBusy()) {
        ui::message(QString::fromUtf8(maintenance::kInUse), QStringLiteral("Restaurar Backup"), ui::Icon::Error, ui::Ok, parent);
        return false;
    }
    // What a restore interrupted before (a power cut, the program killed) left beside the
    // database goes now; a restore running at another desk holds its work file, which stays.
    maintenance::removeRestoreLeftovers(folder);
    files::WorkFile work(maintenance::restoreWorkFileTemplate(folder));
    // The archive's database could not be written beside the file Dados.mdb leads to: the
    // message names that folder, the one that refused, and a full disk is said as such (the
    // partial copy removed, the disk still has less room than the database needs).
    const auto notWritten = [&](qint64 needed) {
        const QString targetFolder = QFileInfo(target).absolutePath();
        const qint64 written = work.fileName().isEmpty() ? 0 : QFileInfo(work.fileName()).size();
        const qint64 free = files::freeBytes(targetFolder);
        const bool full = free >= 0 && needed > 0 && free + written < needed;
        error((full ? QStringLiteral("O disco da pasta do banco de dados (\"%1\") está cheio: não há espaço para o banco de "
                                     "dados restaurado.")
                    : QStringLiteral("Não foi possível gravar o banco de dados restaurado na pasta do banco de dados (\"%1\")."))
                  .arg(QDir::toNativeSeparators(targetFolder))
              + u'\n' + unchanged);
    };
    if (!work.open()) {
        notWritten(QFileInfo(target).size());
        return false;
    }

    bool found = false;
    bool writeFailed = false;
    backup.OnRestoreFile = [&](QString& name, const QDateTime&, bool& restore) {
        // Only the database is taken from the archive, and only once, into the work file.
        restore = !found && QFileInfo(name).fileName().compare(QLatin1String(kDatabaseName), Qt::CaseInsensitive) == 0;
        if (restore) {
            name = work.fileName();
            found = true;
        }
    };
    backup.OnError = [&](int number, const QString& text) {
        if (found && number == TBackupFile::ErrReadFile)
            writeFailed = true;
        else
            ui::message(text, QStringLiteral("Erro"), ui::Icon::Error, ui::Ok);
    };
    const bool ok = backup.Restaurar(archive, folder);
    backup.OnRestoreFile = nullptr;
    backup.OnError = nullptr;
    if (!ok) {
        if (writeFailed)
            notWritten(backup.SizeTotal);
        return false;
    }
    if (!found) {
        error(QStringLiteral("O arquivo de backup não contém o banco de dados Dados.mdb.\n"
                             "O banco de dados atual não foi alterado."));
        return false;
    }
    if (observer)
        observer(RestoreStep::Checking);
    QString why;
    if (!maintenance::isSound(work.fileName(), &why)) {
        // The backup of an old installation holds its Access database, which is not damaged.
        if (db::isAccessDatabase(work.fileName())) {
            error(QStringLiteral("O banco de dados do backup é um banco de dados do Access (de uma instalação antiga ou de "
                                 "outro programa), que este programa não abre, e não foi restaurado.\n"
                                 "O banco de dados atual não foi alterado.\n"
                                 "Os dados de uma instalação antiga precisam ser migrados à parte para um banco de dados "
                                 "deste programa."));
            return false;
        }
        error(QStringLiteral("O banco de dados do backup está danificado e não foi restaurado.\n"
                             "O banco de dados atual não foi alterado.\n%1")
                  .arg(why));
        return false;
    }
    QString notice;
    if (!maintenance::putInPlace(work, target, &notice)) {
        error(QStringLiteral("Não foi possível substituir o arquivo \"%1\": %2").arg(target, work.errorString()) + u'\n'
              + unchanged);
        return false;
    }
    lock.release();
    const QString done = QStringLiteral("Restauração efetuada com sucesso! O programa será fechado para que as "
                                        "atualizações produzam efeito!");
    // A file the system would not give the database's group is in place all the same: the clerk
    // is told what it still needs.
    ui::message(notice.isEmpty() ? done : done + QStringLiteral("\n\n") + notice, QString(),
                notice.isEmpty() ? ui::Icon::Information : ui::Icon::Warning, ui::Ok, parent);
    return true;
}

void TformBackupRest::modoRestauracao()
{
    setWindowTitle(QStringLiteral("Restaurar Backup"));
    m_restore = true;
    btnCopia->setVisible(false);
    btnRestaura->setVisible(true);
}

namespace {

bool runDialog(const QString& databaseFolder, QWidget* parent, bool restore)
{
    delete forms::instance<TformBackupRest>();
    forms::create<TformBackupRest>(parent);
    TformBackupRest* form = forms::instance<TformBackupRest>();
    form->setDatabaseFolder(databaseFolder);
    if (restore) {
        form->modoRestauracao();
    } else {
        form->setWindowTitle(QStringLiteral("Gravar Backup"));
    }
    form->resize(form->width(), 142);
    ui::execDialog(form);
    const bool mustEnd = form->programMustEnd();
    delete form; // empties forms::instance<TformBackupRest>()
    return mustEnd;
}

} // namespace

void runBackupDialog(const QString& databaseFolder, QWidget* parent)
{
    runDialog(databaseFolder, parent, false);
}

bool runRestoreDialog(const QString& databaseFolder, QWidget* parent)
{
    return runDialog(databaseFolder, parent, true);
}
