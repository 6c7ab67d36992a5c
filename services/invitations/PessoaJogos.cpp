/*
 * Finds the people a games sheet may name, in two ways. By the eight-digit code, the person is
 * looked up in Socios or Dependentes. By a name prefix, members and dependants are merged.
 * PessoaJogosBox is a line edit whose typing refills a completer list from pessoasPorNome.
 * Choosing a row, or setting a known code, stores the person, and any later user edit drops it.
 * podeJogar holds the playing rule for Socio-type members.
 */
#include "services/invitations/PessoaJogos.h"

#include "platform/db/Database.h"
#include "registries/members/MemberRules.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardItemModel>

namespace jogos {

QString Pessoa::matricula() const
{
    return members::cardCode(tipo, socio, dependente);
}

std::optional<Pessoa> pessoaDoCodigo(const QString& codigo)
{
    // Example: "01234503" gives type 0, member 12345 and dependant 3, looked up in Dependentes.
    // "01234500" looks in Socios instead. Seven or nine digits match nothing.
    static const QRegularExpression forma(QStringLiteral("^([0-9])([0-9]{5})([0-9]{2})$"));
    const QRegularExpressionMatch m = forma.match(codigo);
    if (!m.hasMatch())
        return std::nullopt;
    Pessoa p;
    p.tipo = m.captured(1).toInt();
    p.socio = m.captured(2).toLongLong();
    p.dependente = m.captured(3).toLongLong();
    const QVariant nome = p.dependente == 0
        ? db::scalar(QStringLiteral("SELECT Nome FROM Socios WHERE Tipo_ID = ? AND Socio_ID = ?"), {p.tipo, p.socio})
        : db::scalar(QStringLiteral("SELECT Nome FROM Dependentes WHERE Tipo_ID = ? AND Socio_ID = ? AND Dependente_ID = ?"),
                     {p.tipo, p.socio, p.dependente});
    // Both a missing row (invalid) and a row with a null name give no person.
    if (!nome.isValid() || nome.isNull())
        return std::nullopt;
    p.nome = nome.toString();
    return p;
}

ConsultasPorNome consultasPorNome(const QString& prefixo, int limite)
{
    const QString p = db::foldForSearch(prefixo);
    // The upper bound is the prefix followed by the highest code point, so the half-open range
    // holds the folded names that continue the prefix.
    const QString fim = p + QString::fromUcs4(U"\U0010FFFF");
    const QVariantList params{p, fim, limite};
    ConsultasPorNome c;
    c.socios.line(QStringLiteral("SELECT NomeBusca, Tipo_ID, Socio_ID, Nome FROM Socios "
                                 "WHERE NomeBusca >= ? AND NomeBusca < ? ORDER BY NomeBusca LIMIT ?"),
                  params);
    c.dependentes.line(QStringLiteral("SELECT NomeBusca, Tipo_ID, Socio_ID, Dependente_ID, Nome FROM Dependentes "
                                      "WHERE NomeBusca >= ? AND NomeBusca < ? ORDER BY NomeBusca LIMIT ?"),
                       params);
    return c;
}

QList<Pessoa> pessoasPorNome(const QString& prefixo, int limite)
{
    // Two ranges on the folded-name indexes, merged by name.
    const ConsultasPorNome c = consultasPorNome(prefixo, limite);
    struct Linha {
        QString chave;
        Pessoa pessoa;
    };
    QList<Linha> linhas;
    QSqlQuery s = db::exec(c.socios.sql, c.socios.values);
    while (s.next())
        linhas.append({s.value(0).toString(), {s.value(1).toInt(), s.value(2).toLongLong(), 0, s.value(3).toString()}});
    QSqlQuery d = db::exec(c.dependentes.sql, c.dependentes.values);
    while (d.next())
        linhas.append({d.value(0).toString(),
                       {d.value(1).toInt(), d.value(2).toLongLong(), d.value(3).toLongLong(), d.value(4).toString()}});
    // Each read is limited to `limite` on its own, so up to twice that many rows are merged.
    // stable_sort keeps members ahead of dependants with the same folded name, and the loop keeps
    // the first `limite`. Example with limite 30: 30 members and 12 dependants give 42 rows, and
    // the 30 with the lowest names are kept.
    std::stable_sort(linhas.begin(), linhas.end(), [](const Linha& a, const Linha& b) { return a.chave < b.chave; });
    QList<Pessoa> out;
    for (int i = 0; i < linhas.size() && i < limite; ++i)
        out.append(linhas.at(i).pessoa);
    return out;
}

bool podeJogar(int tipo, qint64 socio)
{
    if (tipo != members::Socio)
        return true;
    // Active, and either without employment or with any employment not ended, whatever the
    // order of the admissions.
    const QVariant pode = db::scalar(
        QStringLiteral("SELECT S.Ativo <> 0 AND (NOT %1 OR %2) FROM Socios S WHERE S.Tipo_ID = ? AND S.Socio_ID = ?")
            .arg(members::employmentExists(QStringLiteral("S"), false), members::employmentExists(QStringLiteral("S"), true)),
        {tipo, socio});
    // An unknown member yields no row and hence false. When true, the SQL truth value comes back
    // as 1.
    return pode.isValid() && pode.toInt() == 1;
}

} // namespace jogos

PessoaJogosBox::PessoaJogosBox(QWidget* parent) : QLineEdit(parent)
{
    m_model = new QStandardItemModel(this);
    m_completer = new QCompleter(m_model, this);
    // Unfiltered, because the model already holds only the matches; the completer shows every row
    // as it is.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setWidget(this);
    m_completer->setMaxVisibleItems(12);
    connect(m_completer, qOverload<const QModelIndex&>(&QCompleter::activated), this, [this](const QModelIndex& index) {
        // Each row's UserRole holds its index in m_lista. The bounds check covers a list refilled
        // since the popup showed.
        const int linha = index.data(Qt::UserRole).toInt();
        if (linha >= 0 && linha < m_lista.size()) {
            seleciona(m_lista.at(linha));
            Q_EMIT escolhida(m_lista.at(linha).matricula());
        }
    });
    // textEdited fires only for user edits, not for setText, so the setText inside seleciona keeps
    // the person just stored.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& texto) {
        m_pessoa.reset();
        mostraLista(texto);
    });
}

void PessoaJogosBox::mostraLista(const QString& prefixo)
{
    m_lista = jogos::pessoasPorNome(prefixo, kLinhas);
    m_model->clear();
    for (int i = 0; i < m_lista.size(); ++i) {
        auto* item = new QStandardItem(m_lista.at(i).nome);
        item->setData(i, Qt::UserRole);
        item->setToolTip(m_lista.at(i).matricula());
        m_model->appendRow(item);
    }
    // complete() pops the list up. An empty result hides it instead of showing an empty popup.
    if (m_lista.isEmpty())
        m_completer->popup()->hide();
    else
        m_completer->complete();
}

void PessoaJogosBox::seleciona(const jogos::Pessoa& p)
{
    m_definindo = true;
    m_pessoa = p;
    setText(p.nome);
    m_definindo = false;
}

bool PessoaJogosBox::selecionaCodigo(const QString& codigo)
{
    if (const std::optional<jogos::Pessoa> p = jogos::pessoaDoCodigo(codigo)) {
        seleciona(*p);
        return true;
    }
    limpa();
    return false;
}

void PessoaJogosBox::limpa()
{
    m_pessoa.reset();
    clear();
}

void PessoaJogosBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2) {
        Q_EMIT f2();
        return;
    }
    // While the list is open, Enter is left to the normal handling, so it is not reported as
    // enter().
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_completer->popup()->isVisible()) {
        Q_EMIT enter();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void PessoaJogosBox::focusInEvent(QFocusEvent* event)
{
    // A box with a person already chosen keeps its text and shows no list. Focus coming back from
    // the popup itself does not reopen it.
    QLineEdit::focusInEvent(event);
    // Entering the box drops its list down.
    if (!m_pessoa && event->reason() != Qt::PopupFocusReason)
        mostraLista(text());
}
