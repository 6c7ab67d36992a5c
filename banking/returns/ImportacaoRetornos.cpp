/*
 * Dialog that lists every file of a chosen folder and runs each one, in list order, through a
 * RetornoBancario reader into a single write-off report. The folder button fills the list and
 * marks each entry NaoLido. The import button calls TrataRetorno per file, advances the progress
 * bar, and stores Lido or NaoReportado in each item's data, which status() reads back. While
 * importing, m_importando refuses the folder button, a second import, closing and reject. The
 * reader is the one given by setRetorno, or else one the dialog creates on first use and deletes
 * in its destructor.
 */
#include "banking/returns/ImportacaoRetornos.h"

#include "banking/returns/TrataRetorno.h"
#include "core/data/UnionRecord.h"
#include "core/forms/FormOpener.h"
#include "core/helpers/FuncoesGerais.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlRecord>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Item data role holding a file's TStatus value, kept apart from the display and foreground roles
// that marca also sets.
constexpr int kStatusRole = Qt::UserRole + 1;
}

TfrmImportacaoRetornos::TfrmImportacaoRetornos(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportacaoRetornos"));
    setWindowTitle(QStringLiteral("Importação de vários arquivos de Retorno"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The dialog deletes itself once closed, which runs the destructor and frees any reader it
    // created.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(520, 420);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Caminho dos arquivos de retorno"), this));
    auto* linha = new QHBoxLayout;
    txtCaminho = new QLineEdit(this);
    txtCaminho->setObjectName(QStringLiteral("txtCaminho"));
    txtCaminho->setReadOnly(true);
    btnCaminho = new QToolButton(this);
    btnCaminho->setObjectName(QStringLiteral("btnCaminho"));
    btnCaminho->setText(QStringLiteral("..."));
    linha->addWidget(txtCaminho);
    linha->addWidget(btnCaminho);
    layout->addLayout(linha);

    lbArquivos = new QListWidget(this);
    lbArquivos->setObjectName(QStringLiteral("lbArquivos"));
    layout->addWidget(lbArquivos, 1);

    cbMoverArquivos = new QCheckBox(QStringLiteral("Mover os arquivos para a pasta \"Baixados\" após a importação"), this);
    cbMoverArquivos->setObjectName(QStringLiteral("cbMoverArquivos"));
    cbMoverArquivos->setChecked(true);
    layout->addWidget(cbMoverArquivos);

    barProgresso = new QProgressBar(this);
    barProgresso->setObjectName(QStringLiteral("barProgresso"));
    // A 0..1 range at value 0 shows an empty bar before a folder is chosen, because QProgressBar
    // shows a busy indicator when minimum equals maximum.
    barProgresso->setRange(0, 1);
    barProgresso->setValue(0);
    layout->addWidget(barProgresso);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnImportar = new QPushButton(QStringLiteral("&Importar"), this);
    btnImportar->setObjectName(QStringLiteral("btnImportar"));
    // Enabled only after a folder with at least one file has been listed.
    btnImportar->setEnabled(false);
    btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnImportar);
    botoes->addWidget(btnFechar);
    layout->addLayout(botoes);

    connect(btnCaminho, &QToolButton::clicked, this, ui::guarded([this] { txtCaminhoButtonClick(); }, this));
    connect(btnImportar, &QPushButton::clicked, this, ui::guarded([this] { btnImportarClick(); }, this));
    connect(btnFechar, &QPushButton::clicked, this, [this] { reject(); });
}

TfrmImportacaoRetornos::~TfrmImportacaoRetornos()
{
    // Only the reader created by retorno() is deleted; a reader passed through setRetorno stays
    // with the caller.
    delete m_proprio;
}

retornos::RetornoBancario& TfrmImportacaoRetornos::retorno()
{
    // A reader given by setRetorno takes precedence; otherwise one is created on the first call
    // and reused by later calls.
    if (m_retorno)
        return *m_retorno;
    if (!m_proprio)
        m_proprio = new retornos::RetornoBancario;
    return *m_proprio;
}

TStatus TfrmImportacaoRetornos::status(int linha) const
{
    TStatus s;
    // A row out of range gives the default NaoLido.
    if (const QListWidgetItem* item = lbArquivos->item(linha))
        s.Importado = quint8(item->data(kStatusRole).toInt());
    return s;
}

void TfrmImportacaoRetornos::marca(int linha, quint8 importado)
{
    QListWidgetItem* item = lbArquivos->item(linha);
    if (!item)
        return;
    item->setData(kStatusRole, int(importado));
    // Blue means read and red means not read; any other status clears the foreground so the list's
    // default colour shows again.
    if (importado == TStatus::Lido)
        item->setForeground(Qt::blue);
    else if (importado == TStatus::NaoReportado)
        item->setForeground(Qt::red);
    else
        item->setData(Qt::ForegroundRole, QVariant());
}

void TfrmImportacaoRetornos::txtCaminhoButtonClick()
{
    // The method is public, so it checks the flag itself as well as relying on the disabled
    // button.
    if (m_importando)
        return;
    QString pasta;
    if (!SelecionaPasta(QStringLiteral("Selecione o local onde estão os arquivos de Retorno"), QString(), pasta))
        return;
    txtCaminho->setText(QDir::toNativeSeparators(pasta));
    // Choosing a folder replaces the whole list, so the statuses of a previous import are lost.
    lbArquivos->clear();
    // Every file of the folder, hidden ones too; sub-folders are left out.
    const QStringList nomes = QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString& nome : nomes) {
        auto* item = new QListWidgetItem(nome, lbArquivos);
        item->setData(kStatusRole, int(TStatus::NaoLido));
    }
    btnImportar->setEnabled(lbArquivos->count() > 0);
    // At least 1, so an empty folder still shows a determinate, empty bar rather than a busy one.
    barProgresso->setRange(0, qMax(1, lbArquivos->count()));
    barProgresso->setValue(0);
}

void TfrmImportacaoRetornos::btnImportarClick()
{
    if (m_importando || lbArquivos->count() == 0)
        return;
    const QSqlRecord sindicato = registroSindicato();
    // When both flags of the union record are set, the import is refused with a warning before any
    // button is locked or any file is read.
    if (sindicato.value(QStringLiteral("Boletos")).toBool() && sindicato.value(QStringLiteral("PreImpresso")).toBool()) {
        ui::warning(QStringLiteral("Em fase de desenvolvimento. Aguarde."), QStringLiteral("Atenção"), this);
        return;
    }
    m_importando = true;
    btnImportar->setEnabled(false);
    btnCaminho->setEnabled(false);
    btnFechar->setEnabled(false);
    // On every exit, including an exception thrown by TrataRetorno, the guard clears the flag and
    // re-enables the folder and close buttons; the import button stays disabled until a folder is
    // chosen again.
    const auto fim = qScopeGuard([this] {
        m_importando = false;
        btnCaminho->setEnabled(true);
        btnFechar->setEnabled(true);
    });

    retornos::RetornoBancario& r = retorno();
    // The window stays responsive while a long file is read and posted.
    r.progresso = [](qint64, qint64) { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    {
        forms::WaitCursor espera;
        barProgresso->setRange(0, lbArquivos->count());
        barProgresso->setValue(0);
        // The report is opened once before the loop so every file writes into it; the total and
        // the close come after the completion message.
        r.abreRelatorio();
        // The field shows native separators, so they are turned back into Qt's form before paths
        // are joined.
        const QString pasta = QDir::fromNativeSeparators(txtCaminho->text());
        for (int i = 0; i < lbArquivos->count(); ++i) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            lbArquivos->setCurrentRow(i);
            // Each file gets its full path and the state of the move option; only the Lido result
            // marks the row blue, and any other result marks it red.
            const int resultado = r.TrataRetorno(QDir(pasta).filePath(lbArquivos->item(i)->text()), cbMoverArquivos->isChecked());
            barProgresso->setValue(i + 1);
            marca(i, resultado == retornos::RetornoBancario::Lido ? TStatus::Lido : TStatus::NaoReportado);
        }
        // The normal cursor comes back before the message box appears.
        espera.restore();
    }
    // The callback is cleared so that a shared reader used later does not keep pumping events
    // through this dialog's lambda.
    r.progresso = {};
    ui::message(QStringLiteral("Operação concluída! Clique em OK para visualizar o relatório de Baixas. ") + r.avisoArquivos(),
                QStringLiteral("Recebimentos"), ui::Icon::Information, ui::Ok, this);
    r.imprimeTotal();
    r.RDprint1.close();
    lbArquivos->setCurrentRow(-1);
    lbArquivos->clearSelection();
    m_importando = false;
    accept();
}

void TfrmImportacaoRetornos::closeEvent(QCloseEvent* event)
{
    // The window close is refused during an import; Escape goes through reject, which is refused
    // as well.
    if (m_importando) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmImportacaoRetornos::reject()
{
    if (m_importando)
        return;
    QDialog::reject();
}
