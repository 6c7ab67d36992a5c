#include "core/forms/Pesquisa.h"

#include "platform/db/Dataset.h"
#include "platform/dbui/DBGrid.h"
#include "platform/ui/Prompter.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TformPesquisa* formPesquisa = nullptr;

QVariant valorDoFiltro(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() >= 2 && t.startsWith(u'\'') && t.endsWith(u'\''))
        return t.mid(1, t.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return t;
}

TformPesquisa::TformPesquisa(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("formPesquisa"));
    setWindowTitle(QStringLiteral("Escolhe"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    qrProcura = new db::Dataset(this);
    qrProcura->setObjectName(QStringLiteral("qrProcura"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("Digite o início do nome a ser pesquisado"));
    DBGrid1 = new dbui::DBGrid(qrProcura, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1, 0, Qt::AlignLeft);
    layout->addWidget(DBGrid1, 1);
    resize(320, 250);
    connect(Edit1, &QLineEdit::textChanged, this, [this] {
        // A failing search is shown; it must not escape from the typing.
        try {
            Edit1Change();
        } catch (const db::Error& e) {
            ui::error(e.message());
        }
    });
    connect(DBGrid1, &dbui::DBGrid::rowActivated, this, &QDialog::accept);
    connect(qrProcura, &db::Dataset::dataReset, this, &TformPesquisa::qrProcuraAfterOpen);
    Edit1->installEventFilter(this);
    DBGrid1->installEventFilter(this);
}

TformPesquisa::~TformPesquisa()
{
    if (formPesquisa == this)
        formPesquisa = nullptr;
}

void TformPesquisa::abreConsulta(const QString& sql, const QVariantList& params)
{
    qrProcura->close();
    qrProcura->setQuery(sql, params);
    qrProcura->open();
}

void TformPesquisa::Edit1Change()
{
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IS NOT NULL").arg(CamposGrid, Tabela, CampoPesquisa);
    QVariantList params;
    if (!CampoFiltro.isEmpty()) {
        sql += QStringLiteral(" AND %1 = ?").arg(CampoFiltro);
        params << valorDoFiltro(ValorFiltro);
    }
    if (!Edit1->text().isEmpty()) {
        sql += QStringLiteral(" AND %1 LIKE ?").arg(CampoPesquisa);
        params << Edit1->text() + u'%';
    }
    sql += QStringLiteral(" ORDER BY ") + Ordem;
    abreConsulta(sql, params);
}

void TformPesquisa::qrProcuraAfterOpen()
{
    DBGrid1->setFirstColumnVisible(Visivel);
    // Short columns (a state's abbreviation, a code) as wide as what they show; the widest
    // text takes the rest of the grid, so long names can be told apart.
    QHeaderView* header = DBGrid1->horizontalHeader();
    header->setStretchLastSection(false);
    int widest = -1;
    int widestWidth = 0;
    for (int c = 0; c < header->count(); ++c) {
        header->setSectionResizeMode(c, QHeaderView::Interactive);
        if (DBGrid1->isColumnHidden(c))
            continue;
        DBGrid1->resizeColumnToContents(c);
        if (DBGrid1->columnWidth(c) > widestWidth) {
            widestWidth = DBGrid1->columnWidth(c);
            widest = c;
        }
    }
    if (widest >= 0)
        header->setSectionResizeMode(widest, QHeaderView::Stretch);
}

QString TformPesquisa::valorRetorno() const
{
    if (!qrProcura->isOpen() || qrProcura->isEmpty())
        return {};
    QString field = CampoRetorno;
    if (!qrProcura->hasField(field) && field.contains(u'.'))
        field = field.section(u'.', -1);
    return qrProcura->value(field).toString();
}

bool TformPesquisa::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            accept();
            return true;
        }
        // Arrows typed in the search edit move along the list.
        if (watched == Edit1 && (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown
                                 || key == Qt::Key_PageUp)) {
            QCoreApplication::sendEvent(DBGrid1, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TformPesquisa::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TformPesquisa::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Edit1->setFocus();
}
