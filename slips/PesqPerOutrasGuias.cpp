#include "slips/PesqPerOutrasGuias.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/DBGrid.h"
#include "platform/ui/Prompter.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPesqPerOutrasGuias* frmPesqPerOutrasGuias = nullptr;

TfrmPesqPerOutrasGuias::TfrmPesqPerOutrasGuias(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPesqPerOutrasGuias"));
    setWindowTitle(QStringLiteral("Pesquisa de Periodos - Outras Guias"));
    qrPesquisa = new db::Dataset(this);
    qrPesquisa->setObjectName(QStringLiteral("qrPesquisa"));
    edCategoria = new QLineEdit(this);
    edCategoria->setObjectName(QStringLiteral("edCategoria"));
    edPeriodo = new QLineEdit(this);
    edPeriodo->setObjectName(QStringLiteral("edPeriodo"));
    auto* filtros = new QFormLayout;
    filtros->addRow(QStringLiteral("Categoria"), edCategoria);
    filtros->addRow(QStringLiteral("Período"), edPeriodo);
    for (QLineEdit* e : {edCategoria, edPeriodo})
        connect(e, &QLineEdit::textChanged, this, [this] { btPesquisaClick(); });
    DBGrid1 = new dbui::DBGrid(qrPesquisa, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({{QStringLiteral("PeriodoOrcamentaria_ID"), QStringLiteral("Código"), 60},
                         {QStringLiteral("PeriodoTexto"), QStringLiteral("Período"), 90},
                         {QStringLiteral("Categoria"), QStringLiteral("Categoria"), 220}});
    connect(DBGrid1, &dbui::DBGrid::titleClicked, this, [this](const QString& campo) {
        Ordem = campo == QLatin1String("Categoria") ? QStringLiteral("Descricao") : QStringLiteral("Periodo");
        btPesquisaClick();
    });
    connect(DBGrid1, &dbui::DBGrid::rowActivated, this, &QDialog::accept);
    btPesquisa = new QPushButton(QStringLiteral("&Pesquisar"), this);
    btPesquisa->setObjectName(QStringLiteral("btPesquisa"));
    btPesquisa->setAutoDefault(false);
    btFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    btFechar->setAutoDefault(false);
    connect(btPesquisa, &QPushButton::clicked, this, [this] { btPesquisaClick(); });
    connect(btFechar, &QPushButton::clicked, this, &QDialog::accept);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btPesquisa);
    botoes->addWidget(btFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filtros);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(botoes);
    resize(420, 360);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    btPesquisaClick();
}

void TfrmPesqPerOutrasGuias::btPesquisaClick()
{
    QString sql =
        QStringLiteral("SELECT PO.PeriodoOrcamentaria_ID, PO.Periodo, strftime('%d/%m/%Y', PO.Periodo) AS PeriodoTexto, "
                       "substr(C.Descricao, 1, 30) AS Categoria "
                       "FROM PeriodosOrcamentaria PO "
                       "LEFT JOIN CategPeriodoOrcament CPO ON PO.PeriodoOrcamentaria_ID = CPO.PeriodoOrcamentaria_ID "
                       "LEFT JOIN Categorias C ON CPO.Categoria_ID = C.Categoria_ID "
                       "WHERE PO.PeriodoOrcamentaria_ID IS NOT NULL");
    QVariantList params;
    if (!edCategoria->text().isEmpty()) {
        sql += QStringLiteral(" AND C.Descricao LIKE ?");
        params << edCategoria->text() + u'%';
    }
    if (!edPeriodo->text().isEmpty()) {
        // The period as the clerk sees it.
        sql += QStringLiteral(" AND strftime('%d/%m/%Y', PO.Periodo) LIKE ?");
        params << edPeriodo->text() + u'%';
    }
    // Only the two orders of this dialog reach the statement.
    const QString ordem = Ordem == QLatin1String("Descricao") ? QStringLiteral("C.Descricao, PO.Periodo")
                                                              : QStringLiteral("PO.Periodo, C.Descricao");
    sql += QStringLiteral(" ORDER BY ") + ordem;
    try {
        qrPesquisa->close();
        qrPesquisa->setQuery(sql, params);
        qrPesquisa->open();
    } catch (const db::Error& e) {
        ui::error(e.message());
    }
}

bool TfrmPesqPerOutrasGuias::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Escape) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
