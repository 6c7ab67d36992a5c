#pragma once
// Update check and download from the maker's site. A package is installed only after it was
// downloaded whole over a verified (https) connection and its SHA-256 digest matches the one
// published beside it ("<package>.sha256"); entries with absolute paths or ".." are refused.
// Every file of the package is written whole beside the file it replaces before renames switch
// them in, the program last; an installation that stops half-way (the program killed, the power
// cut) is finished at the next start, or undone when it cannot be: the folder holds the whole old
// program or the whole new one.
#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QTimer;

namespace atualizacao {

// The digits of a version text as a number ("8.0.0.1" -> 8001); nullopt without digits or
// with too many to form a number.
std::optional<qint64> numeroVersao(const QString& text);

// True when a package entry name would land outside the program's folder.
bool entradaProibida(const QString& name);

// The program's folder and file that an update replaces (tests point them elsewhere); before the
// application object exists, those of the running program.
QString pastaPrograma();
QString arquivoPrograma();
void setPrograma(const QString& folder, const QString& programFile); // empty = the running program

// Installs a downloaded package into the program's folder: "" on success, otherwise the
// Portuguese reason (and the folder is as it was). `passo` hears each step of the installation
// (each file written, each rename; the tests stop it there).
QString instalaPacote(const QByteArray& pacote, const std::function<void(const QString& passo)>& passo = {});

// The first step of every start, before anything is loaded from the program's folder: an update
// that stopped half-way there is finished, or undone when it cannot be finished. When that put
// another file under the program's name, the program under that name is started in this
// process's place with the same arguments (`argv`, as main() has it) and this never returns.
// Answers what the clerk must be told ("" when nothing). `passo` hears each of its steps.
// A restart script that a run ended without starting (killed once the script had its name) is
// removed too: the program it would start is the one this start runs.
QString retomaNaPartida(char* argv[], const std::function<void(const QString& passo)>& passo = {});

// Writes the restart script beside the program ("Vorso.sh"), whole under a work file before it
// takes its name; returns its path or "". This run holds the script until it ends, so that no
// start meanwhile takes it for one a run left. `passo` hears when it is written and not yet
// named, and when it is named.
QString escreveScriptReinicio(qint64 processId, const std::function<void(const QString& passo)>& passo = {});

// What happens once a package is installed: by default the program ends and the restart
// script starts the new one. Tests replace it.
void setAoInstalar(std::function<void(const QString& script)> action);
// True once an update was installed in this run: the program must end.
bool instalada();
void esqueceInstalacao(); // tests

// The SHA-256 digest published for a package ("<hex>  name" or "<hex>"), lower case; "" when absent.
QString digestPublicado(const QByteArray& text);

} // namespace atualizacao

// Values of one check.
struct ParametrosAtualizacao {
    QString produto = QStringLiteral("Vorso");
    QString site; // scheme and host, no trailing slash
    QString caminho = QStringLiteral("/pub/vorso/");
    int cliente = 0;
    bool falante = false;   // talkative: from the menu
    QString versaoPrograma; // the program's own version text
    QString pacote = QStringLiteral("vorso.zip");
    QString tabela = QStringLiteral("Controle");
    bool adiaProxima = true;  // a check that read the version file moves DataSite 25 days on
    bool obrigatoria = false; // a program older than its database: a site it cannot reach is said, and why
};

// The check as the program runs it: at start-up quiet, from the menu talkative.
void VerificaAtualizacao(bool falante);
// Start-up: runs the quiet check when today has reached Controle.DataSite (an empty date
// counts as long past). True when an update was installed and the program must end.
bool VerificaAtualizacaoNaPartida();
// Start-up of a program older than its database: the quiet check at once, whatever DataSite
// says, writing nothing to the database (DataSite stays: another desk moved it on); a site it
// cannot reach is said, with why, since the program cannot go on without its update. True when
// an update was installed and the program must end.
bool VerificaAtualizacaoObrigatoria();
void ChecarVersao(const ParametrosAtualizacao& p);

class TfrmDownloadNovaVersao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDownloadNovaVersao(QWidget* parent = nullptr);

    QString arquivoAtualizacao; // path followed by the package name
    int IDCliente = 0;

    QTimer* Timer1;

    // The transfer and installation; true when the update was installed.
    bool Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void mostraProgresso(qint64 recebidos, qint64 total);
    QString unidade = QStringLiteral("kb");
    qint64 qtdDiv = 1024;
    qint64 Inicio = 0;
    bool m_comecou = false;
    QString m_host;

    QLabel* Label1;
    QLabel* lblStatus2;
    QProgressBar* ProgressBar2;
    QLabel* lblTempoEstimado;
};
