/*
 * Runs the connectivity check behind a small frameless modal dialog. Showing the dialog starts one
 * worker thread that calls the probe, and the probe's outcome closes the dialog as Accepted or
 * Rejected. The worker never touches the dialog directly: it queues each change to the main
 * thread, where the change is applied only while the shared cancel flag is still clear and the
 * dialog still exists. Cancelling, by clicking the label or by destroying the dialog, sets that
 * flag, so a late result is dropped. The probe is the download client's canConnect unless a test
 * installed another through setReachabilityProbe.
 */
#include "core/online/VerificaInternet.h"

#include "core/forms/FormOpener.h"
#include "platform/ui/Prompter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>

namespace {

// Empty until a test sets it. FormShow reads it once at start, so a probe set later does not
// change a check that is already running.
ReachabilityProbe g_probe;

bool realProbe(const QString& site, const net::CancelFlag& stop, QString& why)
{
    return net::download().canConnect(site, 20000, stop, &why);
}

bool runCheck(const QString& site, QString* why)
{
    // A fresh dialog for each call, so falha() is read from the dialog that just closed, before it
    // is deleted.
    auto* dialog = new TfrmVerificaInternet;
    dialog->Site = site;
    const bool reachable = ui::execDialog(dialog) == QDialog::Accepted;
    if (!reachable && why)
        *why = dialog->falha();
    delete dialog;
    return reachable;
}

} // namespace

void setReachabilityProbe(ReachabilityProbe probe)
{
    g_probe = std::move(probe);
}

TfrmVerificaInternet::TfrmVerificaInternet(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_stop(net::newCancelFlag())
{
    setObjectName(QStringLiteral("frmVerificaInternet"));
    setModal(true);
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Box);
    panel->setStyleSheet(QStringLiteral("QFrame { background: white; }"));
    lblAviso = new QLabel(QStringLiteral("Verificando conectividade com o site..."), panel);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    imgConectando = new QProgressBar(panel);
    imgConectando->setObjectName(QStringLiteral("imgConectando"));
    imgConectando->setRange(0, 0); // the moving bar stands for the animation
    imgConectando->setTextVisible(false);
    lblCancelar = new QLabel(QStringLiteral("Clique aqui  para cancelar verificação"), panel);
    lblCancelar->setObjectName(QStringLiteral("lblCancelar"));
    lblCancelar->setAlignment(Qt::AlignRight);
    lblCancelar->setCursor(Qt::PointingHandCursor);
    lblCancelar->setVisible(false);
    lblCancelar->installEventFilter(this);
    auto* inner = new QVBoxLayout(panel);
    inner->addWidget(lblAviso);
    inner->addWidget(imgConectando);
    inner->addWidget(lblCancelar);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    resize(340, 110);
}

TfrmVerificaInternet::~TfrmVerificaInternet()
{
    // A worker still running touches nothing of this dialog any more.
    m_stop->store(true);
}

void TfrmVerificaInternet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmVerificaInternet::FormShow()
{
    // showEvent can arrive more than once, for example when the dialog is hidden and shown again.
    // The flag keeps it to one worker per dialog.
    if (m_started)
        return;
    m_started = true;
    // Copies are taken so the worker holds the flag, the site and the probe by value and never
    // reads the dialog's members from its own thread.
    const net::CancelFlag stop = m_stop;
    const QString site = Site;
    const ReachabilityProbe probe = g_probe ? g_probe : ReachabilityProbe(realProbe);
    QPointer<TfrmVerificaInternet> self(this);
    // Every change to the dialog is made on the main thread, and only while it still waits.
    auto onMain = [stop, self](std::function<void(TfrmVerificaInternet*)> change) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [stop, self, change] {
                // The call is posted to the application object rather than to the dialog, so it
                // still runs after the dialog is gone, and the QPointer test then skips the
                // change.
                if (!stop->load() && self)
                    change(self.data());
            },
            Qt::QueuedConnection);
    };
    QThread* worker = QThread::create([stop, site, probe, onMain] {
        // The cancel label appears only once the worker has actually begun.
        onMain([](TfrmVerificaInternet* d) { d->lblCancelar->setVisible(true); });
        QString why;
        const bool reachable = probe(site, stop, why);
        // A cancel during the probe leaves the dialog as the cancel left it; no result is posted.
        if (stop->load())
            return;
        onMain([reachable, why](TfrmVerificaInternet* d) {
            // m_falha is set before done(), so falha() already has the reason when exec returns to
            // the caller.
            d->m_falha = reachable ? QString() : why;
            d->done(reachable ? QDialog::Accepted : QDialog::Rejected);
        });
    });
    // The QThread object frees itself once its function returns, whichever way it returned.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

QString TfrmVerificaInternet::falha() const
{
    // Closed before the site answered: the clerk called the check off.
    if (m_falha.isEmpty() && result() != QDialog::Accepted)
        return QStringLiteral("A verificação da conexão com o site foi cancelada.");
    return m_falha;
}

void TfrmVerificaInternet::lblCancelarClick()
{
    // The flag is set first, so a result the worker has already queued is dropped instead of
    // overriding this Rejected.
    m_stop->store(true);
    done(QDialog::Rejected);
}

bool TfrmVerificaInternet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblCancelar) {
        // Hovering underlines the label like a link. A left-button release cancels the check and
        // is consumed; other buttons pass through.
        QFont font = lblCancelar->font();
        switch (event->type()) {
        case QEvent::Enter:
            font.setUnderline(true);
            lblCancelar->setFont(font);
            break;
        case QEvent::Leave:
            font.setUnderline(false);
            lblCancelar->setFont(font);
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                lblCancelarClick();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool VerificaConexao(const QString& site)
{
    // Uses the single registered instance, creating it when there is none. Unlike
    // VerificaConexaoSite, no reason is passed back.
    if (!forms::instance<TfrmVerificaInternet>())
        forms::create<TfrmVerificaInternet>();
    TfrmVerificaInternet* dialog = forms::instance<TfrmVerificaInternet>();
    dialog->Site = site;
    const bool reachable = ui::execDialog(dialog) == QDialog::Accepted;
    delete dialog; // empties forms::instance<TfrmVerificaInternet>()
    return reachable;
}

bool VerificaConexaoSite(const QString& site, QString* why)
{
    // The site is cut to its first 255 characters before the check.
    return runCheck(site.left(255), why);
}
