/*
 * Checks the site for a newer version, downloads it, checks its SHA-256, installs it into the
 * program's folder and restarts. ChecarVersao reads versao.txt and opens the dialog. The dialog's
 * timer fetches the package and its digest and calls instalaPacote, which writes every entry
 * through a journaled files::Replacement with the program file last. It then writes a restart
 * script that waits for this process. At the next start retomaNaPartida finishes or undoes a
 * stopped replacement, clears stale scripts and execs a changed program. Shared state lives in
 * file-scope globals.
 */
#include "core/online/Atualizacao.h"

#include "core/forms/FormOpener.h"
#include "core/helpers/FuncoesTexto.h"

#include "core/data/ProgramEnd.h"
#include "core/online/FuncoesRede.h"
#include "core/online/VerificaInternet.h"
#include "platform/db/Database.h"
#include "platform/files/Replacement.h"
#include "platform/net/Http.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Processes.h"
#include "platform/ui/Prompter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace atualizacao {

namespace {

// Empty means the running program's folder; set only through setPrograma.
QString g_folder;
QString g_program;
// When set, it is called with the restart script path instead of starting the script and ending
// the program.
std::function<void(const QString&)> g_aoInstalar;
// Set after a successful install. It stays true until esqueceInstalacao, so later checks in the
// same run still report it.
bool g_instalada = false;

// The name of the change an update makes in the program's folder: its journals are
// ".atualizacao.pastas", ".atualizacao.trocas" and ".atualizacao.desfazer", its work files
// ".<file>.atualizacao-XXXXXX".
const QString kTroca = QStringLiteral("atualizacao");
// The package as downloaded, beside the program while it is unpacked.
const QString kPacote = QStringLiteral("atualizacao.zip");

QString shellQuote(const QString& text)
{
    QString t = text;
    // Each quote closes the quoting, is escaped and reopens it: it's becomes 'it'\''s'.
    t.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + t + u'\'';
}

// Owns the opened archive; zip_discard closes it without writing anything back, which fits a
// read-only archive.
struct ZipCloser {
    zip_t* z;
    ~ZipCloser()
    {
        if (z)
            zip_discard(z);
    }
};

// The restart script beside the program ("Vorso.sh").
QString scriptReinicio()
{
    const QFileInfo program(arquivoPrograma());
    // Example: /opt/app/prog gives /opt/app/prog.sh.
    return program.dir().filePath(program.completeBaseName() + QStringLiteral(".sh"));
}

// The restart script as this program writes it for the run `processId`: it waits for that run to
// end, removes itself and starts the program.
QByteArray textoScript(qint64 processId)
{
    const QString program = arquivoPrograma();
    QString text = QStringLiteral("#!/bin/sh\n");
    // kill -0 only tests whether the process exists, so the loop polls once a second until that
    // run is gone.
    text += QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 1; done\n").arg(processId);
    text += QStringLiteral("rm -f -- %1\n").arg(shellQuote(scriptReinicio()));
    text += QStringLiteral("cd %1 && exec %2\n").arg(shellQuote(QFileInfo(program).absolutePath()), shellQuote(program));
    return text.toUtf8();
}

// True when `bytes` are the restart script this program writes, for whatever run.
bool ehScriptReinicio(const QByteArray& bytes)
{
    // At most 18 digits keeps toLongLong within 64 bits. The whole text must then equal, byte for
    // byte, what textoScript writes for that pid.
    static const QRegularExpression run(QStringLiteral("^while kill -0 ([0-9]{1,18}) "), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = run.match(QString::fromUtf8(bytes));
    return m.hasMatch() && bytes == textoScript(m.captured(1).toLongLong());
}

// The restart script this run wrote, held until the run ends: its lock tells every start meanwhile
// that the script still has a run to restart.
std::unique_ptr<files::WorkFile> g_script;

// Removes what runs that ended left of the restart script: the work files of a writing killed
// half-way, and the script of a run that ended (killed) before it started it, which would restart
// nothing; never the script of a run still alive (which holds it), nor a file of that name that
// this program did not write.
void removeAbandonedScript()
{
    const QString script = scriptReinicio();
    const QString folder = QFileInfo(script).absolutePath();
    // The first pass clears leftover work files of a script write. The second looks at the file
    // under the script's exact name and removes it only when the predicate recognises it as this
    // program's script.
    files::removeAbandoned(folder, files::workNamesBeside(script));
    files::removeAbandoned(folder, QRegularExpression::escape(QFileInfo(script).fileName()), [](const QString& path) {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) && ehScriptReinicio(in.readAll());
    });
}

// The program file of this run, also before the application object exists.
QString programaEmExecucao()
{
    // /proc/self/exe resolves to the running executable on Linux, for use before QCoreApplication
    // exists.
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                        : QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

// Why a file of `bytes` bytes could not be written into the program's folder: a full disk said
// as such, anything else in the system's words.
QString motivoGravacao(const QString& reason, qint64 bytes)
{
    const qint64 free = files::freeBytes(pastaPrograma());
    // A negative count is not taken as a full disk. The threshold is at least 4096, so a failure
    // with bytes 0 still reads as a full disk when under 4 KiB remain.
    if (free >= 0 && free < qMax<qint64>(bytes, 4096))
        return QStringLiteral("não há espaço livre no disco");
    return reason;
}

// An entry of the package: its file, or its folder when the name ends with a slash.
struct Entrada {
    zip_uint64_t indice;
    QString nome; // relative to the program's folder, with forward slashes
    bool pasta;
};

bool leEntrada(zip_t* archive, zip_uint64_t index, QByteArray* data)
{
    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (!entry)
        return false;
    char buffer[65536];
    zip_int64_t n;
    // zip_fread returns -1 on error and 0 at the end; only a loop that ends at 0 counts as read
    // whole.
    while ((n = zip_fread(entry, buffer, sizeof buffer)) > 0)
        data->append(buffer, qsizetype(n));
    zip_fclose(entry);
    return n == 0;
}

QFileDevice::Permissions permissoes(zip_t* archive, zip_uint64_t index, bool programa)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    QFileDevice::Permissions permissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // For Unix-made entries the mode sits in the high 16 bits of the external attributes. Any
    // execute bit (0111) makes the file executable for owner, group and others. The program file
    // gets those bits whatever its entry says.
    const bool executavel = zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) == 0
        && opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0111);
    if (executavel || programa)
        permissions |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    return permissions;
}

} // namespace

std::optional<qint64> numeroVersao(const QString& text)
{
    // All the digits of the text, joined: "2.10.3" gives 2103. No digit, or more than fit in 64
    // bits, gives no version.
    const QString digits = ExtraiDigitos(text);
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    if (digits.isEmpty() || !ok)
        return std::nullopt;
    return n;
}

bool entradaProibida(const QString& name)
{
    // Refuses absolute paths in either slash style, drive-letter paths and any ".." segment, so
    // every entry lands under the program's folder. "a/..b" passes; "a/../b" does not.
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\'))
        return true;
    if (name.size() >= 2 && name.at(1) == u':')
        return true; // "C:..."
    const QStringList parts = QString(name).replace(u'\\', u'/').split(u'/');
    return parts.contains(QStringLiteral(".."));
}

QString pastaPrograma()
{
    return g_folder.isEmpty() ? QFileInfo(programaEmExecucao()).absolutePath() : g_folder;
}

QString arquivoPrograma()
{
    return g_program.isEmpty() ? programaEmExecucao() : g_program;
}

void setPrograma(const QString& folder, const QString& programFile)
{
    g_folder = folder;
    g_program = programFile;
}

void setAoInstalar(std::function<void(const QString&)> action)
{
    g_aoInstalar = std::move(action);
}

bool instalada()
{
    return g_instalada;
}

void esqueceInstalacao()
{
    g_instalada = false;
}

QString digestPublicado(const QByteArray& text)
{
    // Only the first whitespace-separated word counts, so a line "<hex>  file" works. It must be
    // exactly 64 hex digits and is returned lowercase to compare with QByteArray::toHex.
    const QString first = QString::fromLatin1(text).trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
    return hex.match(first).hasMatch() ? first.toLower() : QString();
}

QString instalaPacote(const QByteArray& pacote, const std::function<void(const QString&)>& passo)
{
    const QString pasta = pastaPrograma();
    const QDir folder(pasta);
    const QString program = arquivoPrograma();
    // Relative name of the program in the folder, e.g. "prog"; ant is "prog.ant" beside it.
    const QString nomePrograma = folder.relativeFilePath(program);
    const QString ant = folder.relativeFilePath(
        QFileInfo(program).dir().filePath(QFileInfo(program).completeBaseName() + QStringLiteral(".ant")));
    const QString mantida = QStringLiteral(" A versão anterior foi mantida.");

    // An update that stopped half-way in this folder is finished, or undone, before another.
    const files::ReplacementEnd anterior = files::finishReplacement(pasta, kTroca);
    if (anterior.state == files::ReplacementEnd::Busy)
        return QStringLiteral("O programa já está sendo atualizado nesta pasta por outro computador (ou por outra "
                              "janela do programa). A atualização foi cancelada; tente novamente em alguns minutos.");
    if (anterior.state == files::ReplacementEnd::Failed)
        return QStringLiteral("Uma atualização anterior, interrompida, não pôde ser concluída nem desfeita (%1: %2).")
                   .arg(anterior.file, anterior.reason)
            + mantida;

    zip_error_t zipError;
    zip_error_init(&zipError);
    // With freep 0 libzip does not free the buffer, so pacote must outlive the archive, which it
    // does within this function.
    zip_source_t* source = zip_source_buffer_create(pacote.constData(), zip_uint64_t(pacote.size()), 0, &zipError);
    // ZIP_CHECKCONS asks libzip for extra consistency checks when the archive is opened.
    ZipCloser archive{source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError) : nullptr};
    zip_error_fini(&zipError);
    if (!archive.z) {
        // After a failed open the source is not owned by any archive, so it is freed here; after a
        // successful one the archive owns it.
        if (source)
            zip_source_free(source);
        return QStringLiteral("O pacote de atualização não é um arquivo ZIP válido.");
    }
    QList<Entrada> entradas;
    // The folders to prepare for the replacement. "." is the program's folder itself, which
    // QFileInfo gives as the path of a top-level file.
    QStringList pastas{QStringLiteral(".")};
    bool temPrograma = false;
    const zip_int64_t count = zip_get_num_entries(archive.z, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive.z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (entradaProibida(name))
            return QStringLiteral("O pacote de atualização contém um arquivo fora da pasta do programa (%1). "
                                  "A atualização foi cancelada.")
                .arg(name);
        // Backslashes become slashes before cleanPath, so "bin\x" and "bin/x" name the same file.
        // cleanPath drops a folder's trailing slash, so ehPasta is judged from the raw name.
        const QString nome = QDir::cleanPath(QString(name).replace(u'\\', u'/'));
        const bool ehPasta = name.endsWith(u'/') || name.endsWith(u'\\');
        const QString suaPasta = ehPasta ? nome : QFileInfo(nome).path();
        if (!pastas.contains(suaPasta))
            pastas << suaPasta;
        // The package must carry the program file under the same relative name, or nothing is
        // written.
        temPrograma = temPrograma || (!ehPasta && nome == nomePrograma);
        entradas.append({zip_uint64_t(i), nome, ehPasta});
    }
    if (!temPrograma)
        return QStringLiteral("O pacote de atualização não contém o programa %1.").arg(QFileInfo(program).fileName()) + mantida;
    // The program takes its new file last: until then the program under its name is the old one.
    std::stable_partition(entradas.begin(), entradas.end(), [&](const Entrada& e) { return e.nome != nomePrograma; });

    // Every new file is written whole beside the one it replaces before any takes its name.
    files::Replacement troca(pasta, kTroca, passo);
    const auto naoGravou = [&](qint64 bytes) {
        // A failed file of "." stands for the update as a whole rather than one file.
        const QString arquivo = troca.failedFile() == QLatin1String(".") ? QStringLiteral("a atualização") : troca.failedFile();
        return QStringLiteral("Não foi possível gravar %1 na pasta do programa (%2): %3.")
                   .arg(arquivo, pasta, motivoGravacao(troca.reason(), bytes))
            + mantida;
    };
    // begin prepares the folders and reserves the package name; place then writes the downloaded
    // package under atualizacao.zip.
    if (!troca.begin(pastas, {kPacote}))
        return naoGravou(0);
    if (!troca.place(kPacote, pacote))
        return naoGravou(pacote.size());
    for (const Entrada& e : std::as_const(entradas)) {
        if (e.pasta) {
            // Folder entries are made directly with mkpath; only files go through the replacement.
            QDir().mkpath(folder.filePath(e.nome));
            continue;
        }
        QByteArray data;
        if (!leEntrada(archive.z, e.indice, &data))
            return QStringLiteral("O arquivo %1 do pacote de atualização está danificado.").arg(e.nome) + mantida;
        // Each file is staged with its mode; the program's entry, last, also gets the execute
        // bits.
        if (!troca.add(e.nome, data, permissoes(archive.z, e.indice, e.nome == nomePrograma)))
            return naoGravou(data.size());
    }
    troca.keepReplaced(nomePrograma, ant);
    // A commit failure reports the size of the file that failed, for the disk-space test.
    if (!troca.commit())
        return naoGravou(QFileInfo(folder.filePath(troca.failedFile())).size());

    const files::ReplacementEnd fim = troca.finish();
    // An empty text is the only success result.
    if (fim.state == files::ReplacementEnd::Finished)
        return {};
    if (fim.state == files::ReplacementEnd::Undone)
        return QStringLiteral("Não foi possível substituir %1 na pasta do programa (%2).").arg(fim.file, fim.reason) + mantida;
    return QStringLiteral("A atualização não pôde ser concluída nem desfeita (%1: %2). Feche o programa e abra-o "
                          "novamente: ao abrir, ele conclui ou desfaz a atualização.")
        .arg(fim.file, fim.reason);
}

QString retomaNaPartida(char* argv[], const std::function<void(const QString&)>& passo)
{
    const QByteArray program = QFile::encodeName(arquivoPrograma());
    struct stat antes = {};
    // The program file's identity before the journal is finished, to tell afterwards whether its
    // name now points at another file.
    const bool havia = ::stat(program.constData(), &antes) == 0;
    const files::ReplacementEnd fim = files::finishReplacement(pastaPrograma(), kTroca, passo);
    removeAbandonedScript();
    QString aviso;
    // Undone and Failed build a warning and Finished gives none. Any other state returns an empty
    // text at once, without exec.
    if (fim.state == files::ReplacementEnd::Undone)
        aviso = QStringLiteral("A atualização do programa foi interrompida e não pôde ser concluída");
    else if (fim.state == files::ReplacementEnd::Failed)
        aviso = QStringLiteral("A atualização do programa foi interrompida e não pôde ser concluída nem desfeita");
    else if (fim.state != files::ReplacementEnd::Finished)
        return {};
    if (!aviso.isEmpty()) {
        if (!fim.file.isEmpty())
            aviso += QStringLiteral(" (%1: %2)").arg(fim.file, fim.reason);
        aviso += fim.state == files::ReplacementEnd::Undone
            ? QStringLiteral(". A versão anterior do programa foi mantida.")
            : QStringLiteral(". O programa tentará de novo na próxima vez que for aberto; se não abrir, instale-o "
                             "novamente.");
    }
    // The new program took its name under this run: it starts in this run's place. (An update
    // undone leaves the program this run was started from: the program takes its new file last.)
    struct stat depois = {};
    // Inode and device are compared because the path stays the same while the file behind it
    // changes. execv replaces this process with the same arguments and returns only on failure, in
    // which case the warning is returned.
    if (fim.switched && ::stat(program.constData(), &depois) == 0
        && (!havia || depois.st_ino != antes.st_ino || depois.st_dev != antes.st_dev))
        ::execv(program.constData(), argv);
    return aviso;
}

QString escreveScriptReinicio(qint64 processId, const std::function<void(const QString&)>& passo)
{
    const QString script = scriptReinicio();
    // What a run killed while it wrote the script left goes first.
    removeAbandonedScript();
    // The script text carries this pid, so it waits for exactly this run.
    const QByteArray bytes = textoScript(processId);
    // Whole or not at all: a script killed half-way never stands under its name.
    auto out = std::make_unique<files::WorkFile>(files::workPatternBeside(script));
    // Owner-only read, write and execute are set before the bytes go in; any failure returns an
    // empty path.
    if (!out->open()
        || !QFile::setPermissions(out->fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
        || !out->write(bytes.constData(), bytes.size()))
        return {};
    if (passo)
        passo(QStringLiteral("writing ") + QFileInfo(script).fileName());
    // publish gives the finished work file the script's name.
    if (!out->publish(script))
        return {};
    g_script = std::move(out);
    if (passo)
        passo(QStringLiteral("named ") + QFileInfo(script).fileName());
    return script;
}

} // namespace atualizacao

namespace {
ParametrosAtualizacao parametrosDoPrograma(bool falante)
{
    ParametrosAtualizacao p;
    p.site = servicos::siteFabricante();
    // The client number later decides whether the mirror or the main site serves the package.
    p.cliente = db::scalar(QStringLiteral("SELECT ClienteID FROM Controle")).toInt();
    p.falante = falante;
    p.versaoPrograma = QStringLiteral(VORSO_VERSION);
    return p;
}
} // namespace

void VerificaAtualizacao(bool falante)
{
    ChecarVersao(parametrosDoPrograma(falante));
}

bool VerificaAtualizacaoObrigatoria()
{
    ParametrosAtualizacao p = parametrosDoPrograma(false);
    // A required check never postpones the next one, and it warns when the site cannot be reached.
    p.adiaProxima = false;
    p.obrigatoria = true;
    ChecarVersao(p);
    // True also when an earlier check in this run installed, unless esqueceInstalacao cleared it.
    return atualizacao::instalada();
}

bool VerificaAtualizacaoNaPartida()
{
    const QDate dataSite = dates::fromDb(db::scalar(QStringLiteral("SELECT DataSite FROM Controle")));
    // A missing or invalid DataSite, or a date already reached, lets the check run. Each check
    // that reads a version sets DataSite 25 days ahead.
    if (!dataSite.isValid() || sysclock::today() >= dataSite)
        VerificaAtualizacao(false);
    return atualizacao::instalada();
}

namespace {
QString joinUrl(QString base, const QString& path)
{
    while (base.endsWith(u'/'))
        base.chop(1);
    return path.startsWith(u'/') ? base + path : base + u'/' + path;
}
} // namespace

void ChecarVersao(const ParametrosAtualizacao& p)
{
    QString semConexao;
    if (!VerificaConexaoSite(p.site, &semConexao)) {
        // A quiet check passes an office without internet by; a program that cannot open its
        // database without the update says why it could not look for it.
        if (p.obrigatoria)
            ui::message(
                QStringLiteral("Não foi possível procurar a nova versão do programa no site %1.\n%2").arg(p.site, semConexao),
                QStringLiteral("Atualização"), ui::Icon::Warning);
        return;
    }
    QString primeiraLinha;
    try {
        const net::Response reply =
            net::download().get(joinUrl(p.site, p.caminho + QStringLiteral("versao.txt")), servicos::tempoLimiteMs());
        if (!reply.ok())
            throw net::Error(QStringLiteral("HTTP %1").arg(reply.status));
        // Only the first line of the reply, trimmed, holds the version.
        primeiraLinha = QString::fromLatin1(reply.body).section(u'\n', 0, 0).trimmed();
    } catch (const net::Error&) {
        ui::message(QStringLiteral("O sistema não conseguiu checar novas versões! Tente novamente mais tarde ou verifique as "
                                   "configurações do Proxy!"),
                    QStringLiteral("Erro"), ui::Icon::Warning);
        return;
    }
    const std::optional<qint64> site = atualizacao::numeroVersao(primeiraLinha);
    const std::optional<qint64> nossa = atualizacao::numeroVersao(p.versaoPrograma);
    // A version text without digits on either side stops here, before the postponement below, so
    // the next start checks again.
    if (!site || !nossa) {
        ui::error(
            QStringLiteral("O arquivo de versão do site não informa uma versão válida (\"%1\").").arg(primeiraLinha.left(40)));
        return;
    }
    // Versions are compared as the integers of their joined digits.
    if (*site > *nossa) {
        if (ui::message(QStringLiteral("Existe uma nova versão disponível. Deseja atualizar agora?"),
                        QStringLiteral("Atualização"), ui::Icon::Question, ui::Yes | ui::No)
            == ui::Yes) {
            // The dialog runs modally and is deleted once it closes; the download starts from its
            // timer.
            auto* dialog = forms::create<TfrmDownloadNovaVersao>();
            dialog->arquivoAtualizacao = p.caminho + p.pacote;
            dialog->IDCliente = p.cliente;
            ui::execDialog(dialog);
            delete dialog;
        }
    } else if (p.falante) {
        ui::message(QStringLiteral("A sua versão do ") + p.produto + QStringLiteral(" está atualizada!"),
                    QStringLiteral("Versão atualizada"), ui::Icon::Information);
    }
    // The table name is one of the program's own, never typed by anyone.
    if (p.adiaProxima)
        db::exec(QStringLiteral("UPDATE %1 SET DataSite = ?").arg(p.tabela), {dates::toDb(sysclock::today().addDays(25))});
}

TfrmDownloadNovaVersao::TfrmDownloadNovaVersao(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("frmDownloadNovaVersao"));
    setWindowTitle(QStringLiteral("Baixando nova versão"));
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));
    Label1 = new QLabel(QStringLiteral("Aguarde. Baixando nova versão."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lblStatus2 = new QLabel(this);
    lblStatus2->setObjectName(QStringLiteral("lblStatus2"));
    ProgressBar2 = new QProgressBar(this);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    lblTempoEstimado = new QLabel(this);
    lblTempoEstimado->setObjectName(QStringLiteral("lblTempoEstimado"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // A 400 ms single shot, started on the first show, so the window is on screen before the
    // download begins.
    Timer1->setInterval(400);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(lblStatus2);
    layout->addWidget(ProgressBar2);
    layout->addWidget(lblTempoEstimado);
    resize(380, 140);
}

void TfrmDownloadNovaVersao::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_comecou keeps a second show event from starting another download.
    if (!m_comecou) {
        m_comecou = true;
        Timer1->start();
    }
}

void TfrmDownloadNovaVersao::mostraProgresso(qint64 recebidos, qint64 total)
{
    // A call with nothing received shows the host being contacted and an empty bar.
    if (recebidos <= 0) {
        lblStatus2->setText(QStringLiteral("Conectando ao site ") + m_host + QStringLiteral("..."));
        ProgressBar2->setValue(0);
        return;
    }
    if (total > 0) {
        // Range and value are in KiB. The floor of 1 keeps the range from becoming 0..0, which Qt
        // shows as a busy bar.
        ProgressBar2->setRange(0, int(qMax<qint64>(total / 1024, 1)));
        ProgressBar2->setValue(int(qMin(recebidos, total) / 1024));
    } else {
        ProgressBar2->setRange(0, 0); // size unknown: a moving bar
    }
    lblStatus2->setText(QStringLiteral("Baixando %1 %2 de %3 %4")
                            .arg(recebidos / 1024)
                            .arg(QStringLiteral("kb"))
                            .arg(total / qtdDiv)
                            .arg(unidade));
    const qint64 decorrido = QDateTime::currentMSecsSinceEpoch() - Inicio;
    // Elapsed time is scaled by the part still to come. Example: 10 s for 250 of 1000 KiB gives 40
    // s in all, so 30 s left. An unknown size gives -1.
    const qint64 restante = total > 0 ? decorrido * total / recebidos - decorrido : -1;
    // Estimates of a day or more are not shown, which also keeps the value within the int that
    // addMSecs takes.
    if (restante < 0 || restante >= 24LL * 3600 * 1000)
        lblTempoEstimado->setText(QStringLiteral("Aguarde alguns instantes"));
    else
        lblTempoEstimado->setText(QStringLiteral("Tempo Restante : ")
                                  + QLocale().toString(QTime(0, 0).addMSecs(int(restante)), QLocale::LongFormat));
}

bool TfrmDownloadNovaVersao::Timer1Timer()
{
    Timer1->stop();
    // Odd client numbers download from the mirror and even ones from the main site.
    const QString base = (IDCliente % 2 != 0) ? servicos::espelhoFabricante() : servicos::siteFabricante();
    QString root = base;
    while (root.endsWith(u'/'))
        root.chop(1);
    const QString url = arquivoAtualizacao.startsWith(u'/') ? root + arquivoAtualizacao : root + u'/' + arquivoAtualizacao;
    m_host = QUrl(url).host();
    // A URL other than https is refused before any request is made.
    if (!url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        ui::error(QStringLiteral("A nova versão só pode ser baixada por conexão segura (https). Verifique o endereço do site "
                                 "de atualização na configuração."));
        return false;
    }
    QByteArray pacote;
    QString digest;
    try {
        net::Request request;
        request.url = url;
        request.timeoutMs = 0;
        Inicio = QDateTime::currentMSecsSinceEpoch();
        mostraProgresso(0, 0);
        const net::Response reply = net::download().perform(request, [this](qint64 r, qint64 t) { mostraProgresso(r, t); });
        if (!reply.ok())
            throw net::Error(QStringLiteral("O site respondeu com erro ao baixar a nova versão (HTTP %1).").arg(reply.status));
        pacote = reply.body;
        // The digest is read from the package URL plus ".sha256". A failed or malformed reply
        // leaves it empty, and the update is cancelled below.
        const net::Response sum = net::download().get(url + QStringLiteral(".sha256"), servicos::tempoLimiteMs());
        if (sum.ok())
            digest = atualizacao::digestPublicado(sum.body);
    } catch (const net::Error& e) {
        lblStatus2->clear();
        ui::error(e.message());
        return false;
    }
    lblStatus2->clear();
    if (digest.isEmpty()) {
        ui::error(QStringLiteral("O site não publicou a assinatura (SHA-256) da nova versão. A atualização foi cancelada."));
        return false;
    }
    // toHex gives lowercase hex and digestPublicado lowercases, so the texts are equal only when
    // the hashes are.
    const QString calculado = QString::fromLatin1(QCryptographicHash::hash(pacote, QCryptographicHash::Sha256).toHex());
    if (calculado != digest) {
        ui::error(QStringLiteral("O pacote da nova versão está danificado ou foi alterado (a assinatura SHA-256 não confere). "
                                 "A atualização foi cancelada."));
        return false;
    }
    // Nothing is installed before the digest matches.
    const QString falha = atualizacao::instalaPacote(pacote);
    if (!falha.isEmpty()) {
        ui::error(falha);
        return false;
    }
    // The script waits on this process id; it is written only after the install succeeded.
    const QString script = atualizacao::escreveScriptReinicio(QCoreApplication::applicationPid());
    atualizacao::g_instalada = true;
    if (atualizacao::g_aoInstalar) {
        // The callback gets the script path, which is empty if writing the script failed, and
        // decides how to restart.
        atualizacao::g_aoInstalar(script);
    } else {
        // The script waits for this run to end, then starts the new program.
        ui::processes().startDetached(QStringLiteral("/bin/sh"), {script});
        program::end(0);
    }
    // Each failure above returns false with the dialog still open; only success closes it.
    accept();
    return true;
}
