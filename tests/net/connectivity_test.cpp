// The connectivity check: worker thread, modal dialog and cancel.
#include "core/forms/FormRegistry.h"
#include "net_helpers.h"

#include "core/online/VerificaInternet.h"
#include "support/FakePrompter.h"
#include "support/Widgets.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QSemaphore>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>

using testing_support::child;

using namespace nettest;

namespace {

// Fixture for the checks. TearDown passes an empty probe to setReachabilityProbe, so a probe
// installed by one test does not carry over into the next.
struct ConnectivityCheck : ::testing::Test {
    testing_support::FakePrompter prompter;
    void TearDown() override { setReachabilityProbe({}); }
    // Queues count handlers on the prompter. Each handler runs the dialog it is given in that
    // dialog's own modal loop with exec.
    void runDialogs(int count)
    {
        for (int i = 0; i < count; ++i)
            prompter.onDialog([](QDialog* d) { return d->exec(); });
    }
};

TEST_F(ConnectivityCheck, AnswersWhetherTheSiteCanBeReached)
{
    // A real HTTP server from the shared pool, so the reachability check goes over the network
    // here.
    PyServer server(QStringLiteral("http"));
    // Three handlers are queued, one per check that could show the waiting dialog.
    runDialogs(3);
    EXPECT_TRUE(VerificaConexao(server.url()));
    // Once a check returns, no TfrmVerificaInternet instance is left registered.
    EXPECT_EQ(forms::instance<TfrmVerificaInternet>(), nullptr);
    // closedPort gives a loopback port with no listener, so this check must answer false.
    EXPECT_FALSE(VerificaConexao(QStringLiteral("http://127.0.0.1:%1").arg(closedPort())));
    EXPECT_TRUE(VerificaConexaoSite(server.url()));
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(ConnectivityCheck, ShowsTheCancelLinkWhileWaiting)
{
    // The probe blocks on this semaphore until the test has seen the cancel label visible. This
    // guarantees the dialog is showing while the worker waits.
    QSemaphore release;
    std::atomic_bool done{false};
    setReachabilityProbe([&](const QString&, const net::CancelFlag&, QString&) {
        release.acquire();
        done = true;
        return true;
    });
    bool cancelShown = false;
    prompter.onDialog([&](QDialog* d) {
        auto* dialog = static_cast<TfrmVerificaInternet*>(d);
        EXPECT_EQ(child<QLabel>(dialog, "lblAviso")->text(), QStringLiteral("Verificando conectividade com o site..."));
        EXPECT_EQ(child<QLabel>(dialog, "lblCancelar")->text(), QStringLiteral("Clique aqui  para cancelar verificação"));
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, dialog, [&] {
            // Polls every 10 ms inside the dialog's modal loop and releases the probe only once,
            // on the first poll that finds the label visible.
            if (child<QLabel>(dialog, "lblCancelar")->isVisible() && !cancelShown) {
                cancelShown = true;
                release.release();
            }
        });
        poll.start(10);
        return dialog->exec();
    });
    // The probe replaces the real request, so port 1 is never contacted and the result is the
    // probe's true.
    EXPECT_TRUE(VerificaConexao(QStringLiteral("http://127.0.0.1:1")));
    EXPECT_TRUE(cancelShown);
}

TEST_F(ConnectivityCheck, ACancelledCheckReturnsFalseAndTheLateAnswerIsDropped)
{
    QSemaphore release;
    std::atomic_bool sawStop{false};
    std::atomic_bool finished{false};
    setReachabilityProbe([&](const QString&, const net::CancelFlag& stop, QString&) {
        release.acquire();
        sawStop = stop->load();
        finished = true;
        return true;
    });
    // singleShot with 0 fires as soon as exec starts the dialog's loop, so cancel is clicked
    // before the probe is released.
    prompter.onDialog([](QDialog* d) {
        auto* dialog = static_cast<TfrmVerificaInternet*>(d);
        QTimer::singleShot(0, dialog, [dialog] { dialog->lblCancelarClick(); });
        return dialog->exec();
    });
    EXPECT_FALSE(VerificaConexao(QStringLiteral("http://127.0.0.1:1")));
    EXPECT_EQ(forms::instance<TfrmVerificaInternet>(), nullptr); // the dialog is gone

    // The worker answers only now, after the dialog was freed.
    release.release();
    // Waits up to 30 s for the worker to finish, then runs 20 more short event rounds so anything
    // the late answer queued is delivered with the dialog already freed.
    QDeadlineTimer deadline(30000);
    while (!finished && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(finished);
    // The worker saw the stop flag set by the cancel click.
    EXPECT_TRUE(sawStop);

    // A new check afterwards has its own dialog and works.
    setReachabilityProbe([](const QString&, const net::CancelFlag&, QString&) { return true; });
    // One handler for the fresh dialog of this new check.
    runDialogs(1);
    EXPECT_TRUE(VerificaConexao(QStringLiteral("http://127.0.0.1:1")));
}

} // namespace
