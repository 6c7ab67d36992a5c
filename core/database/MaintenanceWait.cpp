#include "core/database/MaintenanceWait.h"

#include "core/database/DatabaseMaintenance.h"
#include "platform/ui/Prompter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// How often the work is looked at again while it goes on.
constexpr int kRetryMs = 250;

} // namespace

MaintenanceWait::MaintenanceWait(const QString& text, std::function<QString()> why, QWidget* parent)
    : QDialog(parent), m_why(std::move(why))
{
    setObjectName(QStringLiteral("formAguardaManutencao"));
    setWindowTitle(QStringLiteral("Aguarde"));
    setWindowModality(Qt::ApplicationModal);
    lblAviso = new QLabel(text, this);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSair);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblAviso);
    layout->addLayout(buttons);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);

    m_timer = new QTimer(this);
    m_timer->setInterval(kRetryMs);
    connect(m_timer, &QTimer::timeout, this, &MaintenanceWait::tryAgain);
    m_timer->start();
}

void MaintenanceWait::tryAgain()
{
    const QString text = m_why();
    if (text.isEmpty()) {
        m_timer->stop();
        accept();
    } else if (text != lblAviso->text()) {
        lblAviso->setText(text);
    }
}

bool waitWhile(const std::function<QString()>& why, QWidget* parent)
{
    const QString text = why();
    if (text.isEmpty())
        return true;
    MaintenanceWait wait(text, why, parent);
    return ui::execDialog(&wait) == QDialog::Accepted;
}

bool waitWhile(const QString& text, const std::function<bool()>& busy, QWidget* parent)
{
    return waitWhile([&] { return busy() ? text : QString(); }, parent);
}

bool markDatabase(const QString& databaseFile, QWidget* parent)
{
    // Only a holder seen is waited for. A file that cannot be marked at all goes on to the
    // opening, which says what is wrong; where the folder itself refuses the mark, the start says
    // so (maintenance::refusedMarkWarning) and goes on without it.
    return waitWhile(
        [&databaseFile]() -> QString {
            maintenance::DeskMark& mark = maintenance::DeskMark::program();
            if (mark.share(databaseFile) != maintenance::DeskMark::Busy)
                return {};
            if (mark.heldByAnotherProgram())
                return maintenance::usedByAnotherProgram(databaseFile, QStringLiteral("abri-lo"))
                    + QStringLiteral("\nO programa continuará assim que o outro programa liberar o banco de dados.");
            return QStringLiteral("O banco de dados está sendo reparado ou restaurado em outra estação.\n"
                                  "O programa continuará assim que a operação terminar.");
        },
        parent);
}
