#include "registries/members/PesqDep.h"

#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "platform/db/BackgroundQuery.h"
#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

TFormPesqDep* FormPesqDep = nullptr;

TFormPesqDep::TFormPesqDep(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPesqDep"));
    setWindowTitle(QStringLiteral("Pesquisa de dependentes"));
    resize(760, 460);
    move(100, 100);

    TxtCodigo = new QLineEdit(this);
    TxtCodigo->setObjectName(QStringLiteral("TxtCodigo"));
    TxtCodigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), TxtCodigo));
    TxtCodigo->setMaximumWidth(90);
    TxtNome = new QLineEdit(this);
    TxtNome->setObjectName(QStringLiteral("TxtNome"));
    txtNomeDep = new QLineEdit(this);
    txtNomeDep->setObjectName(QStringLiteral("txtNomeDep"));
    CheckBox1 = new QCheckBox(QStringLiteral("Somente ativos"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    BitBtn1 = new QPushButton(QStringLiteral("&Refazer Pesquisa"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    btnSair = new QPushButton(QStringLiteral("&Fechar Pesquisa"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setAutoDefault(false);
    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    m_contagem = new QTimer(this);
    m_contagem->setSingleShot(true);
    m_contador = new db::BackgroundQuery(this);
    members::countInBackground(
        m_contagem, m_contador, [this] { return members::dependantCount(m_filtroContagem); },
        [this](int n) {
            m_quantidade = n;
            Label6->setText(QString::number(n));
        });

    qrPesquisa = new members::PickerModel({{QStringLiteral("Socio_ID"), QStringLiteral("Matrícula")},
                                           {QStringLiteral("Nome"), QStringLiteral("Sócio")},
                                           {QStringLiteral("NomeDep"), QStringLiteral("Dependente")},
                                           {QStringLiteral("Parentesco"), QStringLiteral("Parentesco")}},
                                          this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(qrPesquisa);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->setColumnWidth(0, 70);
    DBGrid1->setColumnWidth(1, 260);
    DBGrid1->setColumnWidth(2, 260);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    auto* filtros = new QGridLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Matrícula:")), 0, 0);
    filtros->addWidget(TxtCodigo, 0, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Sócio:")), 0, 2);
    filtros->addWidget(TxtNome, 0, 3);
    filtros->addWidget(new QLabel(QStringLiteral("Dependente:")), 1, 2);
    filtros->addWidget(txtNomeDep, 1, 3);
    filtros->addWidget(CheckBox1, 1, 4);
    filtros->setColumnStretch(3, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(QStringLiteral("Quantidade de registros encontrados:")));
    rodape->addWidget(Label6);
    rodape->addStretch();
    rodape->addWidget(BitBtn1);
    rodape->addWidget(btnSair);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filtros);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(rodape);

    for (QLineEdit* e : {TxtCodigo, TxtNome, txtNomeDep}) {
        connect(e, &QLineEdit::textChanged, this, [this] { filtroMudou(); });
        e->installEventFilter(this);
    }
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { filtroMudou(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { reject(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { DBGrid1TitleClick(c); });

    // FormCreate: the list is filled before the picker is first shown, unless a caller has
    // searched already.
    Ordem = QStringLiteral("S.Nome");
}

members::DependantFilter TFormPesqDep::filtro() const
{
    members::DependantFilter f;
    f.tipo = Tipo;
    f.matricula = TxtCodigo->text().toLongLong();
    f.nome = TxtNome->text();
    f.nomeDependente = txtNomeDep->text();
    f.somenteAtivos = CheckBox1->isChecked();
    f.ordem = Ordem;
    return f;
}

void TFormPesqDep::Pesquisa(const QString& ordem)
{
    Ordem = ordem;
    m_pesquisou = true;
    forms::WaitCursor wait;
    const members::DependantFilter f = filtro();
    try {
        qrPesquisa->setQuery([f](int limit, int offset) { return members::dependantSearch(f, limit, offset); });
    } catch (const db::Error& e) {
        qrPesquisa->clear();
        m_quantidade = 0;
        wait.restore();
        ui::error(e.message());
    }
    // A list that fits in one page is its own count; a longer one is counted once the
    // typing stops, so that each keystroke reads only the rows shown.
    m_contagem->stop();
    m_contador->cancel();
    m_filtroContagem = f;
    if (!qrPesquisa->canFetchMore({})) {
        m_quantidade = qrPesquisa->rowCount();
        Label6->setText(QString::number(m_quantidade));
    } else {
        m_quantidade = -1;
        Label6->clear();
        m_contagem->start(kAtrasoContagemMs);
    }
    if (qrPesquisa->rowCount() > 0) {
        DBGrid1->setCurrentIndex(qrPesquisa->index(0, 0));
        DBGrid1->selectRow(0);
    }
}

void TFormPesqDep::contaRegistros()
{
    m_contagem->stop();
    m_contador->cancel();
    try {
        const members::SqlPart conta = members::dependantCount(m_filtroContagem);
        m_quantidade = db::scalar(conta.sql, conta.params).toInt();
        Label6->setText(QString::number(m_quantidade));
    } catch (const db::Error& e) {
        ui::error(e.message());
    }
}

void TFormPesqDep::filtroMudou()
{
    if (!m_pesquisando)
        Pesquisa(Ordem);
}

void TFormPesqDep::DBGrid1DblClick()
{
    const int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1;
    if (row >= 0) {
        session().Retorno = qrPesquisa->value(row, QStringLiteral("Socio_ID")).toString();
        const QVariant dep = qrPesquisa->value(row, QStringLiteral("Dependente_ID"));
        session().Retorno1 = dep.isNull() ? QString() : dep.toString();
    } else {
        session().Retorno.clear();
        session().Retorno1.clear();
    }
    accept();
}

void TFormPesqDep::BitBtn1Click()
{
    m_pesquisando = true;
    TxtCodigo->setText(QStringLiteral("0"));
    TxtNome->clear();
    txtNomeDep->clear();
    m_pesquisando = false;
    Pesquisa(Ordem);
    TxtNome->setFocus();
}

void TFormPesqDep::DBGrid1TitleClick(int column)
{
    static const char* const ordens[] = {"S.Socio_ID", "S.Nome", "D.Nome", "P.Descricao"};
    if (column >= 0 && column < 4)
        Pesquisa(QString::fromLatin1(ordens[column]));
}

void TFormPesqDep::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_pesquisou)
        Pesquisa(Ordem);
    TxtNome->setFocus();
}

void TFormPesqDep::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        DBGrid1DblClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFormPesqDep::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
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

namespace members {

bool escolheDependente(QWidget* owner, int tipo)
{
    if (!FormPesqDep)
        forms::create(FormPesqDep, owner ? owner : forms::dialogParent());
    else
        FormPesqDep->showNormal();
    TFormPesqDep* picker = FormPesqDep;
    picker->Tipo = tipo;
    session().Retorno.clear();
    session().Retorno1.clear();
    picker->Pesquisa(QStringLiteral("D.Nome"));
    ui::execDialog(picker);
    delete picker;
    return !session().Retorno.isEmpty() && !session().Retorno1.isEmpty();
}

} // namespace members
