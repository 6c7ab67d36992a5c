#include "registries/listings/RelAssociacoes.h"

#include "core/helpers/FuncoesRelatorio.h"
#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"
#include "registries/common/ConsultasRegistros.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QProgressBar>
#include <QSqlRecord>
#include <QToolButton>
#include <QVBoxLayout>

TformRelAssoc* formRelAssoc = nullptr;

TformRelAssoc::TformRelAssoc(QWidget* parent) : TformRelatorios(parent)
{
    setObjectName(QStringLiteral("formRelAssoc"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Relatório de Associações"));
    cbOrdem = new QComboBox(Panel1);
    cbOrdem->setObjectName(QStringLiteral("cbOrdem"));
    cbOrdem->addItems({QStringLiteral("Código"), QStringLiteral("Nome")});
    cbOrdem->setCurrentText(QStringLiteral("Código"));
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    auto* v = new QVBoxLayout(Panel1);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Ordenar por"), cbOrdem);
    v->addLayout(form);
    v->addStretch();
    v->addWidget(ProgressBar1);
    resize(420, 220);
    connect(btnImprime, &QToolButton::clicked, this, [this] { GeraRelatorio(false); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { GeraRelatorio(true); });
}

void TformRelAssoc::rpRelatorioNewPage(int pagina)
{
    TformRelatorios::rpRelatorioNewPage(pagina);
    rpRelatorio.print(5, 1, QStringLiteral("COD  NOME                                         TELEFONE        FAX"));
    rpRelatorio.print(6, 1, QStringLiteral("ENDERECO                             CIDADE                     UF     CEP      "));
    rpRelatorio.print(7, 1, QStringLiteral("BAIRRO                        PRESIDENTE                                        "));
    rpRelatorio.print(8, 1, QStringLiteral("E-MAIL                                  SITE"));
    rpRelatorio.print(9, 1, QString(80, u'='));
    linha = 10;
}

void TformRelAssoc::GeraRelatorio(bool visualizar)
{
    if (cbOrdem->currentText().isEmpty()) {
        ui::message(QStringLiteral("Selecione um tipo para ordenar o relatório!"), QStringLiteral("Atenção"),
                    ui::Icon::Information);
        cbOrdem->setFocus();
        cbOrdem->showPopup();
        return;
    }
    MapeiaImpressoras(rpRelatorio);
    QList<QVariantMap> linhas;
    try {
        const registros::Consulta c = registros::consultaRelatorioAssociacoes(cbOrdem->currentText() == QStringLiteral("Código"));
        QSqlQuery q = db::exec(c.sql, c.params);
        while (q.next()) {
            QVariantMap row;
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                row.insert(r.fieldName(i), q.value(i));
            linhas.append(row);
        }
    } catch (const db::Error& e) {
        ui::error(e.message());
        return;
    }
    if (linhas.isEmpty()) {
        ui::message(QStringLiteral("Dados insuficientes para geração do relatório!"), QStringLiteral("Atenção"),
                    ui::Icon::Information);
        return;
    }
    Titulo = QStringLiteral("Relatório de Associacoes ordenado por ") + cbOrdem->currentText();
    ProgressBar1->setRange(0, int(linhas.size()));
    ProgressBar1->setValue(0);
    MapeiaImpressoras(rpRelatorio);
    rpRelatorio.setTitle(Titulo);
    rpRelatorio.setPreview(visualizar);
    rpRelatorio.open();
    auto texto = [](const QVariantMap& a, const char* campo, int largura) {
        return a.value(QString::fromLatin1(campo)).toString().left(largura);
    };
    for (const QVariantMap& a : linhas) {
        if (linha >= 57)
            rpRelatorio.newPage();
        const int l = linha;
        rpRelatorio.print(
            l, 1, QStringLiteral("%1").arg(a.value(QStringLiteral("Associacao_ID")).toLongLong(), 4, 10, QLatin1Char('0')));
        rpRelatorio.print(l, 6, texto(a, "Nome", 44));
        rpRelatorio.print(l, 51, texto(a, "Telefone", 16));
        rpRelatorio.print(l, 67, texto(a, "FAX", 14));
        // A street without a number is printed alone.
        const QString numero =
            a.value(QStringLiteral("Numero")).isNull() ? QString() : a.value(QStringLiteral("Numero")).toString();
        const QString rua = texto(a, "Endereco", 50);
        rpRelatorio.print(l + 1, 1, (numero.isEmpty() ? rua : rua + QStringLiteral(", ") + numero).left(37));
        rpRelatorio.print(l + 1, 38, texto(a, "Cidade", 27));
        rpRelatorio.print(l + 1, 65, texto(a, "UF", 7));
        rpRelatorio.print(l + 1, 72, texto(a, "CEP", 9));
        rpRelatorio.print(l + 2, 1, texto(a, "Bairro", 29));
        rpRelatorio.print(l + 2, 31, texto(a, "Presidente", 50));
        rpRelatorio.print(l + 3, 1, texto(a, "email", 60), textprint::Compressed17);
        rpRelatorio.print(l + 3, 41, texto(a, "Site", 60), textprint::Compressed17);
        rpRelatorio.print(l + 4, 1, QString(80, u'='));
        linha = l + 5;
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (!rpRelatorio.close() && !visualizar)
        ui::error(QStringLiteral("O relatório não foi impresso."));
}
