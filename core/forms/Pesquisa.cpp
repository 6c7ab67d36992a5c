#include "core/forms/Pesquisa.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/DBGrid.h"
#include "platform/ui/Prompter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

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
    // A search that answered quickly runs at every keystroke; after a slow one the dialog
    // waits for a pause in the typing before it asks again.
    m_espera = new QTimer(this);
    m_espera->setSingleShot(true);
    m_espera->setInterval(kPausaDigitacao);
    connect(m_espera, &QTimer::timeout, this, &TformPesquisa::pesquisaPendente);
    connect(Edit1, &QLineEdit::textChanged, this, [this] {
        // Only a long list (more than a page) waits: a short one is always answered at once.
        if (m_ultimaDuracao >= kPesquisaLenta && qrProcura->canFetchMore()) {
            m_espera->start();
            return;
        }
        m_espera->stop();
        pesquisaPendente();
    });
    connect(DBGrid1, &dbui::DBGrid::rowActivated, this, &QDialog::accept);
    connect(qrProcura, &db::Dataset::dataReset, this, &TformPesquisa::qrProcuraAfterOpen);
    Edit1->installEventFilter(this);
    DBGrid1->installEventFilter(this);
}

void TformPesquisa::preparaTela(const QString& rotulo, int largura, int altura)
{
    Label1->setText(rotulo);
    resize(largura, altura);
    Edit1->setFixedWidth(qMax(60, largura - 100));
}

void TformPesquisa::abreConsulta(const QString& sql, const QVariantList& params)
{
    QElapsedTimer relogio;
    relogio.start();
    qrProcura->close();
    qrProcura->setPageSize(kLinhasPorPagina);
    qrProcura->setQuery(sql, params);
    qrProcura->open();
    m_ultimaDuracao = relogio.elapsed();
}

void TformPesquisa::pesquisaPendente()
{
    // A failing search is shown; it must not escape from the typing.
    try {
        Edit1Change();
    } catch (const db::Error& e) {
        ui::error(e.message());
    }
}

void TformPesquisa::concluiDigitacao()
{
    if (m_espera->isActive()) {
        m_espera->stop();
        pesquisaPendente();
    }
}

QString TformPesquisa::colunaDobrada(const QString& coluna, const QString& tabela)
{
    // The name columns that have a folded, indexed twin kept by the program.
    static const QList<QPair<QString, QString>> dobradas = {
        {QStringLiteral("Socios"), QStringLiteral("Nome")},           {QStringLiteral("Dependentes"), QStringLiteral("Nome")},
        {QStringLiteral("Patronais"), QStringLiteral("RazaoSocial")}, {QStringLiteral("Escritorios"), QStringLiteral("Nome")},
        {QStringLiteral("Associacoes"), QStringLiteral("Nome")},
    };
    static const QRegularExpression simples(QStringLiteral("^(?:([A-Za-z_][A-Za-z0-9_]*)\\.)?([A-Za-z_][A-Za-z0-9_]*)$"));
    static const QRegularExpression primeira(
        QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)(?:\\s+(?:AS\\s+)?([A-Za-z_][A-Za-z0-9_]*))?"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch c = simples.match(coluna.trimmed());
    const QRegularExpressionMatch t = primeira.match(tabela);
    if (!c.hasMatch() || !t.hasMatch())
        return {};
    const QString nomeTabela = t.captured(1);
    const QString apelido = t.captured(2);
    const QString prefixo = c.captured(1);
    // A qualified column must name the first table of the join (by name or alias).
    if (!prefixo.isEmpty() && prefixo.compare(nomeTabela, Qt::CaseInsensitive) != 0
        && prefixo.compare(apelido, Qt::CaseInsensitive) != 0)
        return {};
    for (const auto& [tab, col] : dobradas)
        if (tab.compare(nomeTabela, Qt::CaseInsensitive) == 0 && col.compare(c.captured(2), Qt::CaseInsensitive) == 0)
            return (prefixo.isEmpty() ? QString() : prefixo + u'.') + col + QStringLiteral("Busca");
    return {};
}

void TformPesquisa::Edit1Change()
{
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IS NOT NULL").arg(CamposGrid, Tabela, CampoPesquisa);
    QVariantList params;
    if (!CampoFiltro.isEmpty()) {
        sql += QStringLiteral(" AND %1 = ?").arg(CampoFiltro);
        params << valorDoFiltro(ValorFiltro);
    }
    const QString dobrada = colunaDobrada(CampoPesquisa, Tabela);
    const QString texto = Edit1->text();
    if (!dobrada.isEmpty()) {
        // The beginning of a name ignoring accents and case: a range over the folded column.
        if (texto.contains(u'%') || texto.contains(u'_')) {
            // Wildcards typed by the user ("%silva"): a scan of the folded column, a page at a time.
            sql += QStringLiteral(" AND %1 LIKE ?").arg(dobrada);
            params << db::foldForSearch(texto) + u'%';
        } else if (!texto.isEmpty()) {
            const QString inicio = db::foldForSearch(texto);
            sql += QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(dobrada);
            params << inicio << inicio + QString::fromUcs4(U"\U0010FFFF");
        }
    } else if (!texto.isEmpty()) {
        sql += QStringLiteral(" AND %1 LIKE ?").arg(CampoPesquisa);
        params << texto + u'%';
    }
    sql += QStringLiteral(" ORDER BY ") + ordemSql();
    abreConsulta(sql, params);
}

QString TformPesquisa::ordemSql() const
{
    // Ordered by the searched name: through its folded column, which has an index, with
    // accents breaking ties.
    const QString dobrada = colunaDobrada(CampoPesquisa, Tabela);
    if (!dobrada.isEmpty() && Ordem.trimmed().compare(CampoPesquisa.trimmed(), Qt::CaseInsensitive) == 0)
        return dobrada + QStringLiteral(", ") + db::portugueseOrder(Ordem);
    return db::portugueseOrder(Ordem);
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

QString TformPesquisa::valorRetorno()
{
    concluiDigitacao();
    if (!qrProcura->isOpen() || qrProcura->isEmpty())
        return {};
    QString field = CampoRetorno;
    if (!qrProcura->hasField(field) && field.contains(u'.'))
        field = field.section(u'.', -1);
    if (!qrProcura->hasField(field)) {
        // The return column shown under a caption of its own ("Patronal_ID AS Código").
        static const QRegularExpression comApelido(QStringLiteral("^\\s*(\\S+)\\s+AS\\s+(.+?)\\s*$"),
                                                   QRegularExpression::CaseInsensitiveOption);
        for (const QString& campo : CamposGrid.split(u',')) {
            const QRegularExpressionMatch m = comApelido.match(campo);
            if (m.hasMatch() && m.captured(1).section(u'.', -1).compare(field, Qt::CaseInsensitive) == 0) {
                QString apelido = m.captured(2);
                if (apelido.size() >= 2 && (apelido.front() == u'"' || apelido.front() == u'[' || apelido.front() == u'`'))
                    apelido = apelido.mid(1, apelido.size() - 2);
                field = apelido;
                break;
            }
        }
    }
    return qrProcura->value(field).toString();
}

bool TformPesquisa::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && watched == Edit1
            && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Down || key == Qt::Key_Up
                || key == Qt::Key_PageDown || key == Qt::Key_PageUp))
            concluiDigitacao();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            accept();
            return true;
        }
        // Arrows typed in the search edit move along the list.
        if (watched == Edit1 && (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown || key == Qt::Key_PageUp)) {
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
