#pragma once
// The club's data file: the union's active employers, active members and their dependants,
// written as an Access 2000 file for the club's own program. The build reads the union database
// through a connection of its own, in keyset batches, so other desks keep saving meanwhile.
#include <QDateTime>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>

namespace club {

// The three tables of the club file.
extern const char* const kCriaPatronais;
extern const char* const kCriaSocios;
extern const char* const kCriaDependentes;

// Rows read from the union database per query.
constexpr int kLote = 400;

// Pause, resume and stop from another thread; the build checks it between rows.
class Controle {
public:
    void pausa();
    void continua();
    void cancela();
    bool cancelado() const { return m_cancelado; }
    // True while the build waits at a pause.
    bool parado() const { return m_parado; }
    // Waits while paused; throws Cancelado when stopped.
    void ponto();

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_pausado = false;
    std::atomic<bool> m_cancelado{false};
    std::atomic<bool> m_parado{false};
};

class Cancelado : public std::runtime_error {
public:
    Cancelado() : std::runtime_error("cancelado") { }
};

struct Progresso {
    // A source begins: its table name ("Patronais", "Socios", "Dependentes") and row count.
    std::function<void(const QString& tabela, qint64 total)> inicio;
    // After each row (`n` from 1).
    std::function<void(qint64 n, qint64 total)> registro;
    // The rows are written; the file's check begins.
    std::function<void()> conferencia;
};

struct Contagem {
    qint64 patronais = 0;
    qint64 socios = 0;
    qint64 dependentes = 0;
};

struct Opcoes {
    QString banco;   // the union database file
    QString destino; // the club file
    QDateTime agora; // the build's moment (the program's clock): its date decides the ages
    int idadeFilhos = 0;      // IdadeExclusao
    int idadeFilhas = 0;      // IdadeExclusaoF
    qint64 tamanhoMaximo = 0; // 0: the 2 GB Access allows
};

// Builds the club file from nothing under a temporary name beside `destino` (first removing what
// builds that did not end left there), checks the rows each table holds on disk against the rows
// written, and only then gives it the name `destino`: a previous club file stays whole until the
// new one takes its place. `destino` is written as every file for the office is
// (files::ExportFile): a link is written through to the file it leads to and stays a link; a
// read-only file, a folder, a link to a folder or links round in a loop are refused and left as
// they were; in a folder that takes no new file, the club file there is built whole in the
// program's temporary folder and only then copied into it. Throws std::exception on failure
// (Cancelado when stopped), after removing its temporary file.
Contagem geraArquivo(const Opcoes& opcoes, Controle& controle, const Progresso& progresso);

// Archives the club file `clube` as "Vorso.bkp" in the folder `pasta`, under its bare name, with
// the fastest compression, in one file, `andamento` following the percent done. The archive
// takes its name only when whole and on the disk, so one that fails or is cut short leaves the
// Vorso.bkp there before as it was; a Vorso.bkp that may not be written (read-only, a folder, a
// link to a folder or round in a loop) is refused as the backup's archives are, and one that is a
// link is written through. Answers what went wrong (empty: the archive took its name).
QString arquiva(const QString& clube, const QString& pasta, const std::function<void(int percent)>& andamento);

} // namespace club
