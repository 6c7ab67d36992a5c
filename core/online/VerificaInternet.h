#pragma once
// Connectivity check: before talking to a web site the program tries a connection to it on
// a worker thread, while a small modal dialog lets the user give up.
#include "platform/net/Http.h"

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;

// Answers whether a site can be reached, and when not, why (in Portuguese, into `why`); runs on the
// worker thread. Tests replace it.
using ReachabilityProbe = std::function<bool(const QString& site, const net::CancelFlag& stop, QString& why)>;
void setReachabilityProbe(ReachabilityProbe probe); // empty = the real one

class TfrmVerificaInternet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmVerificaInternet(QWidget* parent = nullptr);
    ~TfrmVerificaInternet() override;

    QString Site;
    // Once it ended: why the site could not be reached (empty when it could), or that the check
    // was called off.
    QString falha() const;

public Q_SLOTS:
    void lblCancelarClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    net::CancelFlag m_stop;
    bool m_started = false;
    QString m_falha;

    QProgressBar* imgConectando;
    QLabel* lblAviso;
    QLabel* lblCancelar;
};

// True when the site answered; false when not, or when the user cancelled, and then `why` (when
// given) says which, in Portuguese.
bool VerificaConexao(const QString& site);
bool VerificaConexaoSite(const QString& site, QString* why = nullptr);
