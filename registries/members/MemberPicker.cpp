/*
 * Builds and runs the picker dialog for members and dependants. The constructor makes one widget
 * per filter in the description, plus the grid's columns. Every change to a widget calls
 * filtroMudou, which runs Pesquisa unless a reset is under way. Pesquisa asks the subclass's
 * consultas() for a page query and a count query, and loads the page into the model. It then shows
 * the count at once, or starts a single-shot timer that counts in the background. Pesquisa, refaz
 * and filtroMudou share the m_pesquisando flag, so changes made during a search or a reset start
 * no further search.
 */
#include "registries/members/MemberPicker.h"

#include "core/forms/FormOpener.h"
#include "platform/db/BackgroundQuery.h"
#include "platform/db/Database.h"
#include "platform/dbui/DataControls.h"
#include "platform/ui/Layouting.h"
#include "platform/ui/Prompter.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTimer>

MemberPickerForm::MemberPickerForm(QWidget* parent, const QString& name, const QString& title, QSize size,
                                   entidade::Consulta consulta)
    : QDialog(parent), m_consulta(std::move(consulta))
{
    setObjectName(name);
    setWindowTitle(title);
    resize(size);
    // Each widget takes the filter's name as its object name, so caixa<W>() can find it later.
    // Each widget is also connected to filtroMudou, so any edit searches again.
    for (const entidade::Filtro& f : m_consulta.filtros) {
        QWidget* box = nullptr;
        switch (f.busca) {
        case entidade::Busca::Codigo:
        case entidade::Busca::CodigoNaoZero:
            box = caixaDeTexto(f.nome, true);
            box->setMaximumWidth(90);
            break;
        case entidade::Busca::Igual: {
            auto* data = new dbui::DBDateEdit(nullptr, QString(), this);
            data->setObjectName(f.nome);
            data->setMaximumWidth(130);
            connect(data, &dbui::DBDateEdit::dateChanged, this, [this] { filtroMudou(); });
            box = data;
            break;
        }
        case entidade::Busca::Somente:
        case entidade::Busca::Marcado: {
            auto* marca = new QCheckBox(f.rotulo, this);
            marca->setObjectName(f.nome);
            connect(marca, &QCheckBox::toggled, this, [this] { filtroMudou(); });
            box = marca;
            break;
        }
        case entidade::Busca::Prefixo:
        case entidade::Busca::PrefixoDobrado:
            box = caixaDeTexto(f.nome, false);
            break;
        }
        m_caixas.insert(f.nome, box);
    }
    // These are the boxes made above for the filters of these names. qobject_cast gives nullptr
    // when there is no such box or when it is not a line edit.
    TxtCodigo = caixa<QLineEdit>(QStringLiteral("TxtCodigo"));
    TxtNome = caixa<QLineEdit>(QStringLiteral("TxtNome"));
    BitBtn1 = new QPushButton(QStringLiteral("&Refazer Pesquisa"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Turning off autoDefault keeps Enter from pressing a button, so keyPressEvent and eventFilter
    // can turn Enter into a choice.
    BitBtn1->setAutoDefault(false);
    btnSair = new QPushButton(QStringLiteral("&Fechar Pesquisa"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setAutoDefault(false);
    connect(btnSair, &QPushButton::clicked, this, [this] { reject(); });
    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    m_contagem = new QTimer(this);
    m_contagem->setSingleShot(true);
    m_contador = new db::BackgroundQuery(this);
    // The first lambda reads m_conta when it is called, so it yields the count query of the latest
    // Pesquisa. Before any search it yields an empty SqlPart.
    members::countInBackground(
        m_contagem, m_contador, [this] { return m_conta ? m_conta() : members::SqlPart{}; },
        [this](int n) {
            m_quantidade = n;
            Label6->setText(QString::number(n));
        });

    QList<members::PickerModel::Column> columns;
    for (const entidade::Coluna& c : m_consulta.colunas)
        columns.append({c.campo, c.titulo});
    qrPesquisa = new members::PickerModel(columns, this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(qrPesquisa);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    // A width of 0: the column takes what is left.
    for (int c = 0; c < m_consulta.colunas.size(); ++c)
        if (m_consulta.colunas[c].largura > 0)
            DBGrid1->setColumnWidth(c, m_consulta.colunas[c].largura);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
}

QLineEdit* MemberPickerForm::caixaDeTexto(const QString& name, bool digits)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    // The validator accepts at most nine digits, so "999999999" is the largest number that can be
    // typed.
    if (digits)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), e));
    connect(e, &QLineEdit::textChanged, this, [this] { filtroMudou(); });
    // The dialog watches this box's keys, so eventFilter can pass arrows and Enter to the grid.
    e->installEventFilter(this);
    return e;
}

QString MemberPickerForm::rotulo(const QString& nome) const
{
    for (const entidade::Filtro& f : m_consulta.filtros)
        if (f.nome == nome)
            return f.rotulo;
    return {};
}

QString MemberPickerForm::ordemDaColuna(int coluna) const
{
    // A column outside the description, such as -1, gives an empty string, which means no order.
    return coluna >= 0 && coluna < m_consulta.colunas.size() ? m_consulta.colunas[coluna].ordem : QString();
}

void MemberPickerForm::monta(QLayout* filtros)
{
    using namespace layouting;
    Column{
        filtros,
        Stretched(DBGrid1, 1),
        Row{QStringLiteral("Quantidade de registros encontrados:"), Label6, Stretch{}, BitBtn1, btnSair},
    }
        .attachTo(this);
}

void MemberPickerForm::Pesquisa(const QString& ordem)
{
    // The order is stored so that filtroMudou and refaz can repeat it.
    Ordem = ordem;
    m_pesquisou = true;
    forms::WaitCursor wait;
    // While the page loads, any filtroMudou call returns at once instead of starting a nested
    // search.
    m_pesquisando = true;
    const Consultas c = consultas();
    try {
        qrPesquisa->setQuery(c.pagina);
    } catch (const db::Error& e) {
        // On failure the grid is emptied and the count set to zero. The wait cursor is restored
        // before the error message appears.
        qrPesquisa->clear();
        m_quantidade = 0;
        wait.restore();
        ui::error(e.message());
    }
    m_pesquisando = false;
    // A list that fits in one page is its own count; a longer one is counted once the
    // typing stops, so that each keystroke reads only the rows shown.
    m_contagem->stop();
    // Any pending timer or background count from the previous search is stopped before the new
    // count query is stored.
    m_contador->cancel();
    m_conta = c.contagem;
    // canFetchMore on the root index tells whether more pages remain. For example, when the whole
    // result came in the first page, its row count is the total and is shown at once.
    if (!qrPesquisa->canFetchMore({})) {
        m_quantidade = qrPesquisa->rowCount();
        Label6->setText(QString::number(m_quantidade));
    } else {
        // -1 marks a count that is still pending. The label stays empty until the delayed count
        // arrives.
        m_quantidade = -1;
        Label6->clear();
        m_contagem->start(kAtrasoContagemMs);
    }
    // The first row becomes current, so Enter or a double click chooses it without a click first.
    if (qrPesquisa->rowCount() > 0) {
        DBGrid1->setCurrentIndex(qrPesquisa->index(0, 0));
        DBGrid1->selectRow(0);
    }
}

void MemberPickerForm::contaRegistros()
{
    // Cancels the delayed and background counts, then counts at once on the interface thread.
    // Before any search m_conta is empty and nothing happens.
    m_contagem->stop();
    m_contador->cancel();
    if (!m_conta)
        return;
    try {
        const members::SqlPart conta = m_conta();
        m_quantidade = db::scalar(conta.sql, conta.params).toInt();
        Label6->setText(QString::number(m_quantidade));
    } catch (const db::Error& e) {
        ui::error(e.message());
    }
}

void MemberPickerForm::filtroMudou()
{
    if (!m_pesquisando)
        Pesquisa(Ordem);
}

void MemberPickerForm::refaz(const std::function<void()>& limpa)
{
    // The flag keeps each box that limpa clears from searching on its own, so exactly one search
    // follows.
    m_pesquisando = true;
    limpa();
    m_pesquisando = false;
    Pesquisa(Ordem);
    TxtNome->setFocus();
}

void MemberPickerForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Enter on the dialog itself chooses the current row rather than pressing a button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        DBGrid1DblClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool MemberPickerForm::eventFilter(QObject* watched, QEvent* event)
{
    // While typing a filter, the arrows and page keys walk the list.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The key is copied to the grid only when it has rows. The event is consumed either
            // way, so the box does not handle it as well.
            if (qrPesquisa->rowCount() > 0) {
                QKeyEvent copy(key->type(), key->key(), key->modifiers());
                QCoreApplication::sendEvent(DBGrid1, &copy);
            }
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            DBGrid1DblClick();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
