/*
 * Implements the page-report base. Its constructor adds a progress bar under the options panel and
 * wires Imprimir, Visualizar and PDF to executa. executa runs the descendant's GeraRelatorio under
 * ui::guard, with the toolbar and panel disabled. Inside that routine the descendant checks its
 * input with exigeOrdem and semDados, reports reading with progresso, and sends the result with
 * emite or emiteTexto. executa and closeEvent share m_executando, so a run can be neither
 * restarted nor closed until it ends.
 */
#include "core/forms/RelatorioPagina.h"

#include "platform/report/FileOutput.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QProgressBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TformRelatorioPagina::TformRelatorioPagina(QWidget* parent) : TformRelatorios(parent)
{
    setObjectName(QStringLiteral("formRelatorioPagina"));
    pbProgresso = new QProgressBar(this);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    pbProgresso->setTextVisible(true);
    // A range of 0..1 at 0 shows an empty bar until progresso sets the real total.
    pbProgresso->setRange(0, 1);
    pbProgresso->setValue(0);
    // The bar is added only when the base built a QVBoxLayout, and it then sits below the toolbar
    // and Panel1.
    if (auto* box = qobject_cast<QVBoxLayout*>(layout()))
        box->addWidget(pbProgresso);
    connect(btnImprime, &QToolButton::clicked, this, [this] { executa(Impressora); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { executa(Tela); });
    connect(btnArquivo, &QToolButton::clicked, this, [this] { executa(Pdf); });
}

void TformRelatorioPagina::executa(char saida)
{
    // Guards against starting a run while another is going on.
    if (m_executando)
        return;
    m_executando = true;
    habilita(false);
    // ui::guard runs the report and shows its errors, so the lines after it still run when the
    // report fails.
    ui::guard([this, saida] { GeraRelatorio(saida); });
    // Resets the bar so the next run starts empty.
    pbProgresso->setValue(0);
    habilita(true);
    m_executando = false;
}

void TformRelatorioPagina::habilita(bool sim)
{
    // btnSai is disabled too, and closeEvent also refuses to close while a run is going on.
    for (QToolButton* b : {btnImprime, ToolButton2, btnemail, btnArquivo, btnSai})
        b->setEnabled(sim);
    Panel1->setEnabled(sim);
}

bool TformRelatorioPagina::exigeOrdem(QComboBox* ordem)
{
    // A combo with no current index or with an empty text counts as no order, for example index -1
    // or a blank item.
    if (ordem && ordem->currentIndex() >= 0 && !ordem->currentText().isEmpty())
        return true;
    ui::message(QStringLiteral("Selecione um tipo para ordenar o relatório!"), QStringLiteral("Atenção"), ui::Icon::Information,
                ui::Ok, this);
    if (ordem) {
        ordem->setFocus();
        // Dropping the list down shows the user the choices.
        ordem->showPopup();
    }
    return false;
}

bool TformRelatorioPagina::semDados(bool vazio, const QString& mensagem)
{
    if (!vazio)
        return false;
    ui::message(mensagem.isEmpty() ? QStringLiteral("Dados insuficientes para geração do relatório!") : mensagem,
                QStringLiteral("Atenção"), ui::Icon::Information, ui::Ok, this);
    return true;
}

bool TformRelatorioPagina::emite(const report::Document& documento, char saida, const QString& arquivo,
                                 const report::Listing* listagem, const QList<report::Row>* linhas)
{
    switch (saida) {
    case Tela:
        return report::preview(documento, this, previewMaximizado, previewLarguraPagina).ok;
    case Impressora: {
        // Only a failure that carries error text is shown to the user.
        const report::OutputResult r = report::print(documento, true, this, copias);
        if (!r.ok && !r.error.isEmpty())
            ui::error(r.error, QStringLiteral("Erro"), this);
        return r.ok;
    }
    case Arquivo:
        // The listing writes its own sheet only when both listagem and linhas are given; with
        // either one missing, the document goes to the spreadsheet device.
        if (listagem && linhas)
            return report::saveInChosenFolder(
                       arquivo, [&](const QString& path) { return listagem->writeSheet(*linhas, path); }, this)
                .ok;
        return report::saveInChosenFolder(documento, QStringLiteral("XLSReport"), arquivo, this).ok;
    case Pdf: {
        // Without a name of its own the file is named after the document, as a text report's
        // PDF is named after its title ("Sócios/Usuários" gives "Sócios-Usuários": a name, not a folder).
        QString nome = arquivo;
        if (nome.isEmpty()) {
            nome = documento.name.isEmpty() ? windowTitle() : documento.name;
            nome.replace(u'/', u'-').replace(u'\\', u'-');
            if (!nome.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
                nome += QStringLiteral(".pdf");
        }
        return report::saveInChosenFolder(documento, QStringLiteral("PDF"), nome, this).ok;
    }
    case Email: {
        report::MailRequest pedido;
        pedido.documentName = arquivo.isEmpty() ? documento.name : arquivo;
        // The mail name drops a ".pdf" ending, so "Socios.pdf" becomes "Socios", and the subject
        // falls back to the document name.
        if (pedido.documentName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            pedido.documentName.chop(4);
        pedido.subject = assuntoEmail.isEmpty() ? documento.name : assuntoEmail;
        pedido.recipients = destinatariosEmail;
        const report::OutputResult r = report::mail(documento, pedido);
        if (!r.ok && !r.error.isEmpty())
            ui::error(r.error, QStringLiteral("Erro"), this);
        return r.ok;
    }
    default:
        // Any other character sends nothing and returns false.
        return false;
    }
}

bool TformRelatorioPagina::emiteTexto(char saida, const QString& arquivo)
{
    switch (saida) {
    // The preview and the printer differ only in the preview flag set before close ends the job.
    case Tela:
        rpRelatorio.setPreview(true);
        return rpRelatorio.close();
    case Impressora:
        rpRelatorio.setPreview(false);
        return rpRelatorio.close();
    case Pdf:
        // The job is finished without being sent to a device. For "P", a missing file name falls
        // back to the report's title.
        rpRelatorio.finish();
        return SalvaPdf(arquivo.isEmpty() ? rpRelatorio.title() : arquivo);
    default:
        rpRelatorio.finish();
        return false;
    }
}

void TformRelatorioPagina::progresso(int atual, int total)
{
    // Calls within 100 ms of the last shown step return at once, except the last step (atual >=
    // total). The first call always shows, because the timer is not yet valid.
    if (atual < total && m_progresso.isValid() && m_progresso.elapsed() < 100)
        return;
    m_progresso.start();
    // A total of 0 becomes 1 so the range is never empty, and atual is clamped: 150 of 100 shows
    // 100, and -3 shows 0.
    pbProgresso->setRange(0, std::max(1, total));
    pbProgresso->setValue(std::clamp(atual, 0, std::max(1, total)));
    // Lets the window repaint without taking clicks or keys, so the disabled form stays inert
    // during the run.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TformRelatorioPagina::closeEvent(QCloseEvent* event)
{
    // Closing is refused while GeraRelatorio is still running on the form.
    if (m_executando) {
        event->ignore();
        return;
    }
    TformRelatorios::closeEvent(event);
}
