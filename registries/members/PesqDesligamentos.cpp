#include "registries/members/PesqDesligamentos.h"

#include "core/data/Session.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/DBGrid.h"
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TformPesqDesligamentos* formPesqDesligamentos = nullptr;

namespace {
// The columns the list can be ordered by.
const QStringList kOrdens{QStringLiteral("Funcionario"), QStringLiteral("Empresa"), QStringLiteral("Escritorio"),
                          QStringLiteral("Contato")};
} // namespace

TformPesqDesligamentos::TformPesqDesligamentos(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("formPesqDesligamentos"));
    setWindowTitle(QStringLiteral("Pesquisa de Desligamentos"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    qrPesquisa = new db::Dataset(this);
    qrPesquisa->setObjectName(QStringLiteral("qrPesquisa"));
    txtNome = new QLineEdit(this);
    txtEmpresa = new QLineEdit(this);
    txtEscritorio = new QLineEdit(this);
    txtContato = new QLineEdit(this);
    auto* filtros = new QFormLayout;
    const std::pair<QLineEdit*, const char*> edits[] = {
        {txtNome, "txtNome"}, {txtEmpresa, "txtEmpresa"}, {txtEscritorio, "txtEscritorio"}, {txtContato, "txtContato"}};
    const QString rotulos[] = {QStringLiteral("Nome:"), QStringLiteral("Empresa:"), QStringLiteral("Escritório:"),
                               QStringLiteral("Contato:")};
    for (int i = 0; i < 4; ++i) {
        edits[i].first->setObjectName(QString::fromLatin1(edits[i].second));
        filtros->addRow(rotulos[i], edits[i].first);
        connect(edits[i].first, &QLineEdit::textChanged, this, [this] { Pesquisa(Ordem); });
    }
    DBGrid1 = new dbui::DBGrid(qrPesquisa, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({{QStringLiteral("Funcionario"), QStringLiteral("Funcionário"), 180},
                         {QStringLiteral("Empresa"), QStringLiteral("Empresa"), 140},
                         {QStringLiteral("Escritorio"), QStringLiteral("Escritório"), 100},
                         {QStringLiteral("Contato"), QStringLiteral("Contato"), 100}});
    connect(DBGrid1, &dbui::DBGrid::titleClicked, this, [this](const QString& field) {
        if (kOrdens.contains(field)) {
            Ordem = field;
            Pesquisa(Ordem);
        }
    });
    connect(DBGrid1, &dbui::DBGrid::rowActivated, this, &TformPesqDesligamentos::escolhe);
    Label5 = new QLabel(QStringLiteral("Quantidade de registros encontrados:"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    BitBtn1 = new QPushButton(QStringLiteral("&Refazer Pesquisa"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    btnSair = new QPushButton(QStringLiteral("&Fechar Pesquisa"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        for (QLineEdit* e : {txtNome, txtEmpresa, txtEscritorio, txtContato}) {
            const QSignalBlocker block(e);
            e->clear();
        }
        Pesquisa(Ordem);
        txtNome->setFocus();
    });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(Label5);
    rodape->addWidget(Label6);
    rodape->addStretch();
    rodape->addWidget(BitBtn1);
    rodape->addWidget(btnSair);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filtros);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(rodape);
    resize(580, 420);
    // Enter anywhere in the dialog chooses.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void TformPesqDesligamentos::Pesquisa(const QString& ordem)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString sql = QStringLiteral("SELECT Desligamento_ID, Funcionario, Empresa, Escritorio, Contato "
                                 "FROM Desligamentos WHERE Desligamento_ID IS NOT NULL");
    QVariantList params;
    const std::pair<QLineEdit*, const char*> filtros[] = {
        {txtNome, "Funcionario"}, {txtEmpresa, "Empresa"}, {txtEscritorio, "Escritorio"}, {txtContato, "Contato"}};
    for (const auto& [edit, coluna] : filtros) {
        if (edit->text().isEmpty())
            continue;
        sql += QStringLiteral(" AND %1 LIKE ?").arg(QLatin1String(coluna));
        params << edit->text() + u'%';
    }
    sql += QStringLiteral(" ORDER BY ") + db::portugueseOrder(kOrdens.contains(ordem) ? ordem : QStringLiteral("Funcionario"));
    try {
        qrPesquisa->close();
        qrPesquisa->setQuery(sql, params);
        qrPesquisa->open();
    } catch (const db::Error& e) {
        QApplication::restoreOverrideCursor();
        ui::error(e.message());
        return;
    }
    Label6->setText(QString::number(qrPesquisa->recordCount()));
    QApplication::restoreOverrideCursor();
}

void TformPesqDesligamentos::escolhe()
{
    session().Retorno = qrPesquisa->isOpen() && !qrPesquisa->isEmpty()
        ? qrPesquisa->value(QStringLiteral("Desligamento_ID")).toString()
        : QString();
    accept();
}

bool TformPesqDesligamentos::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            escolhe();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TformPesqDesligamentos::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        escolhe();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TformPesqDesligamentos::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    txtNome->setFocus();
}
