#pragma once
// "Geração do arquivo para o Clube": builds the club's Access file (Vorso.mdb, beside the union
// database) on a worker thread while the rest of the program stays usable, and on closing
// archives it as Vorso.bkp into a folder the user chooses.
#include "services/club/ClubeArquivo.h"

#include <QElapsedTimer>
#include <QString>
#include <QThread>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class QTimer;
class QToolButton;
class QFrame;

// The build's worker: its own database connection, progress through queued signals.
class TThreadClube : public QThread {
    Q_OBJECT
public:
    explicit TThreadClube(const club::Opcoes& opcoes, QObject* parent = nullptr);
    void pausa() { m_controle.pausa(); }
    void continua() { m_controle.continua(); }
    void cancela() { m_controle.cancela(); }
    // True while the build waits at a pause.
    bool parado() const { return m_controle.parado(); }
    // Rows written by the finished build.
    club::Contagem contagem() const { return m_contagem; }
    // Told on the build's thread of each row copied (see TformClube::OnRegistro); set before start().
    std::function<void(const QString& tabela, qint64 n)> OnRegistro;

Q_SIGNALS:
    void inicioTabela(const QString& tabela, qint64 total);
    void registro(qint64 n, qint64 total);
    void compactando();
    // ok false: `erro` holds what failed (empty when the build was cancelled).
    void terminou(bool ok, const QString& erro);

protected:
    void run() override;

private:
    club::Opcoes m_opcoes;
    club::Controle m_controle;
    club::Contagem m_contagem;
    QElapsedTimer m_ultimo;
};

class TformClube : public QWidget {
    Q_OBJECT
public:
    explicit TformClube(QWidget* parent = nullptr);
    ~TformClube() override;

    void FormCreate();
    void btnSalvarClick();
    void btnSairClick();
    // The archive step: Vorso.bkp in a folder the user chooses.
    void Salva(const QString& caminho);
    void CompactarProgress(const QString& fileName, int percent, bool& cont);
    // True while a build runs.
    bool gerando() const { return GeraClube != nullptr; }

    QString Caminho;
    bool FechaForm = true;
    bool IniciouThread = false;
    TThreadClube* GeraClube = nullptr;
    // Largest club file allowed; 0 is the 2 GB an Access file can hold.
    qint64 TamanhoMaximo = 0;
    // Told on the build's thread of each row the build copied (the club table's name and the row's
    // number in it, from 1) before the build goes on: tests hold a build at a row there.
    std::function<void(const QString& tabela, qint64 n)> OnRegistro;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void inicioTabela(const QString& tabela, qint64 total);
    void registro(qint64 n, qint64 total);
    void compactando();
    void terminou(bool ok, const QString& erro);
    void mostraAndamento(bool visivel);
    // Stops a running build and waits for its thread; its unfinished file goes with it.
    void paraGeracao();

    QTimer* m_pisca;
    qint64 m_escala = 1;

    QToolButton* btnSalvar;
    QToolButton* btnSair;
    QFrame* Panel1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QProgressBar* ProgressBar1;
    QLabel* RzLabel1;
};
