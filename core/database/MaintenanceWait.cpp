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

MaintenanceWait::MaintenanceWait(const QString& text, std::function<bool()> busy, QWidget* parent)
    : QDialog(parent), m_busy(std::move(busy))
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
    if (!m_busy()) {
        m_timer->stop();
        accept();
    }
}

bool waitWhile(const QString& text, const std::function<bool()>& busy, QWidget* parent)
{
    if (!busy())
        return true;
    MaintenanceWait wait(text, busy, parent);
    return ui::execDialog(&wait) == QDialog::Accepted;
}

bool markDatabase(const QString& databaseFile, QWidget* parent)
{
    // Only a desk seen holding the mark is waited for. A file that cannot be marked at all goes on
    // to the opening, which says what is wrong; where the folder itself refuses the mark, the
    // start says so (maintenance::refusedMarkWarning) and goes on without it.
    return waitWhile(QStringLiteral("O banco de dados está sendo reparado ou restaurado em outra estação.\n"
                                    "O programa continuará assim que a operação terminar."),
                     [&databaseFile] { return maintenance::DeskMark::program().share(databaseFile) == maintenance::DeskMark::Busy; },
                     parent);
}
