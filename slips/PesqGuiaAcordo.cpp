#include "slips/PesqGuiaAcordo.h"

#include "platform/db/Dataset.h"
#include "platform/dbui/DBGrid.h"
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TfrmPesqGuiaAcordo* frmPesqGuiaAcordo = nullptr;

namespace {
// Grid field -> ORDER BY expression; nothing else reaches the query.
QString ordemDaColuna(const QString& field)
{
    if (field == QLatin1String("RazaoSocial"))
        return QStringLiteral("P.RazaoSocial");
    if (field == QLatin1String("Patronal_ID"))
        return QStringLiteral("G.Patronal_ID");
    if (field == QLatin1String("Data"))
        return QStringLiteral("G.Data");
    if (field == QLatin1String("DescCancelado"))
        return QStringLiteral("G.Cancelado");
    return {};
}
} // namespace

TfrmPesqGuiaAcordo::TfrmPesqGuiaAcordo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPesqGuiaAcordo"));
    setWindowTitle(QStringLiteral("Pesquisa de Guias - Acordos"));
    qrPesquisa = new db::Dataset(this);
    qrPesquisa->setObjectName(QStringLiteral("qrPesquisa"));

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), Edit1));
    Edit1->setMaximumWidth(90);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setMaximumWidth(110);
    ckCancelados = new QCheckBox(QStringLiteral("Mostrar acordos cancelados"), this);
    ckCancelados->setObjectName(QStringLiteral("ckCancelados"));
    btPesquisa = new QPushButton(QStringLiteral("&Pesquisar"), this);
    btPesquisa->setObjectName(QStringLiteral("btPesquisa"));
    btPesquisa->setAutoDefault(false);
    btFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    btFechar->setAutoDefault(false);

    auto* filtros = new QGridLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Código")), 0, 0);
    filtros->addWidget(new QLabel(QStringLiteral("Nome")), 0, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Data")), 0, 2);
    filtros->addWidget(Edit1, 1, 0);
    filtros->addWidget(Edit2, 1, 1);
    filtros->addWidget(Edit3, 1, 2);
    filtros->addWidget(btPesquisa, 1, 3);
    filtros->setColumnStretch(1, 1);

    DBGrid1 = new dbui::DBGrid(qrPesquisa, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({{QStringLiteral("Patronal_ID"), QStringLiteral("Código"), 70},
                         {QStringLiteral("RazaoSocial"), QStringLiteral("Razão Social"), 320},
                         {QStringLiteral("Data"), QStringLiteral("Data"), 90},
                         {QStringLiteral("DescCancelado"), QStringLiteral("Cancelado"), 80}});
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(ckCancelados);
    rodape->addStretch();
    rodape->addWidget(btFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filtros);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(rodape);
    resize(640, 420);

    for (QLineEdit* e : {Edit1, Edit2, Edit3})
        connect(e, &QLineEdit::textChanged, this, &TfrmPesqGuiaAcordo::Pesquisa);
    connect(btPesquisa, &QPushButton::clicked, this, &TfrmPesqGuiaAcordo::Pesquisa);
    connect(ckCancelados, &QCheckBox::clicked, this, &TfrmPesqGuiaAcordo::Pesquisa);
    connect(DBGrid1, &dbui::DBGrid::titleClicked, this, &TfrmPesqGuiaAcordo::DBGrid1TitleClick);
    connect(DBGrid1, &dbui::DBGrid::rowActivated, this, &QDialog::accept);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
    // The form sees the keys first.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    Pesquisa();
}

void TfrmPesqGuiaAcordo::DBGrid1TitleClick(const QString& field)
{
    const QString ordem = ordemDaColuna(field);
    if (ordem.isEmpty())
        return;
    Ordem = ordem;
    Pesquisa();
}

void TfrmPesqGuiaAcordo::Pesquisa()
{
    QString sql = QStringLiteral("SELECT G.GuiaAcordo_ID, G.Patronal_ID, P.RazaoSocial, G.Data, "
                                 "CASE WHEN G.Cancelado <> 0 THEN 'Sim' ELSE 'Não' END AS DescCancelado "
                                 "FROM GuiasAcordo G LEFT JOIN Patronais P ON G.Patronal_ID = P.Patronal_ID "
                                 "WHERE G.Patronal_ID IS NOT NULL");
    QVariantList params;
    if (!Edit1->text().isEmpty()) {
        sql += QStringLiteral(" AND G.Patronal_ID = ?");
        params << Edit1->text().toLongLong();
    }
    if (!Edit2->text().isEmpty()) {
        sql += QStringLiteral(" AND P.RazaoSocial LIKE ?");
        params << Edit2->text() + u'%';
    }
    if (!Edit3->text().isEmpty()) {
        // Matched against the date as the clerk reads it.
        sql += QStringLiteral(" AND strftime('%d/%m/%Y', G.Data) LIKE ?");
        params << Edit3->text() + u'%';
    }
    sql += ckCancelados->isChecked() ? QStringLiteral(" AND G.Cancelado <> 0")
                                     : QStringLiteral(" AND (G.Cancelado = 0 OR G.Cancelado IS NULL)");
    sql += QStringLiteral(" ORDER BY ") + Ordem + QStringLiteral(", G.GuiaAcordo_ID");
    try {
        qrPesquisa->close();
        qrPesquisa->setQuery(sql, params);
        qrPesquisa->open();
    } catch (const db::Error& e) {
        ui::error(e.message());
    }
}

bool TfrmPesqGuiaAcordo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
