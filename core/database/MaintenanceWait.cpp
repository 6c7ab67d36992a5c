#include "core/database/MaintenanceWait.h"

#include "core/database/DatabaseMaintenance.h"
#include "platform/ui/Prompter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// How often the mark is tried again while the other desk works.
constexpr int kRetryMs = 250;

} // namespace

MaintenanceWait::MaintenanceWait(const QString& databaseFile, QWidget* parent) : QDialog(parent), m_file(databaseFile)
{
    setObjectName(QStringLiteral("formAguardaManutencao"));
    setWindowTitle(QStringLiteral("Aguarde"));
    setWindowModality(Qt::ApplicationModal);
    lblAviso = new QLabel(QStringLiteral("O banco de dados está sendo reparado ou restaurado em outra estação.\n"
                                         "O programa continuará assim que a operação terminar."),
                          this);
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
    // A file that cannot be marked at all goes on to the opening, which says what is wrong.
    if (maintenance::DeskMark::program().share(m_file) != maintenance::DeskMark::Busy) {
        m_timer->stop();
        accept();
    }
}

bool markDatabase(const QString& databaseFile, QWidget* parent)
{
    if (maintenance::DeskMark::program().share(databaseFile) != maintenance::DeskMark::Busy)
        return true;
    MaintenanceWait wait(databaseFile, parent);
    return ui::execDialog(&wait) == QDialog::Accepted;
}
