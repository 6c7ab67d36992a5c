/*
 * Builds an entity's parts from its description. Builder functions make Campo values, and the
 * fluent setters copy and adjust them. consulta() joins the fixed selection, one bound condition
 * for each filter box that has a value, and an ORDER BY. Controles first fetches each distinct
 * lookup list, then makes one bound control per field through FieldBuilder and keeps it by control
 * name. It lays those controls out as captioned grid cells or hands the CEP boxes to address
 * blocks. listas returns the Lista descriptions that several entities share.
 */
#include "core/forms/Entidade.h"

#include "core/data/DataModulePesquisas.h"
#include "core/forms/Cadastro.h"
#include "platform/db/Database.h"
#include "platform/dbui/FieldBuilder.h"

#include <QHBoxLayout>

namespace entidade {

const Campo* Entidade::campo(const QString& nome) const
{
    // A linear scan by control name, matched exactly; the first field with that name wins and
    // later duplicates are never found.
    for (const Campo& c : campos)
        if (c.nome == nome)
            return &c;
    return nullptr;
}

const Campo* Entidade::daColuna(const QString& coluna) const
{
    // Columns match regardless of case, so "ativo" finds the field on column "Ativo"; the first
    // match wins.
    for (const Campo& c : campos)
        if (c.coluna.compare(coluna, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// ---- Describing the fields

Campo Campo::colunas(int n) const
{
    // Each setter copies the field and changes one member, so calls chain on temporaries:
    // texto(...).colunas(6).comDica(...).
    Campo c = *this;
    c.largura = n;
    return c;
}

Campo Campo::pixels(int n) const
{
    Campo c = *this;
    c.larguraMaxima = n;
    return c;
}

Campo Campo::comDica(const QString& texto) const
{
    Campo c = *this;
    c.dica = texto;
    return c;
}

Campo Campo::comBusca(const Lista& lista) const
{
    Campo c = *this;
    c.lista = lista;
    // Only the F2 search is kept: with its list name cleared the field carries no list of its own.
    c.lista.consulta.clear();
    return c;
}

namespace {

Campo campo(Tipo tipo, const char* nome, const char* coluna, const char* rotulo, int tamanho = 0)
{
    // The braces follow Campo's member order (coluna, rotulo, nome, tipo), not this function's
    // argument order, which puts nome first.
    Campo c{QString::fromUtf8(coluna), QString::fromUtf8(rotulo), QString::fromUtf8(nome), tipo};
    c.tamanho = tamanho;
    return c;
}

} // namespace

Campo texto(const char* nome, const char* coluna, const char* rotulo, int tamanho)
{
    return campo(Tipo::Texto, nome, coluna, rotulo, tamanho);
}

Campo maiusculas(const char* nome, const char* coluna, const char* rotulo, int tamanho)
{
    return campo(Tipo::Maiusculas, nome, coluna, rotulo, tamanho);
}

Campo minusculas(const char* nome, const char* coluna, const char* rotulo, int tamanho)
{
    return campo(Tipo::Minusculas, nome, coluna, rotulo, tamanho);
}

Campo digitos(const char* nome, const char* coluna, const char* rotulo, int tamanho)
{
    return campo(Tipo::Digitos, nome, coluna, rotulo, tamanho);
}

Campo mascara(const char* nome, const char* coluna, const char* rotulo, const QString& mascara)
{
    Campo c = campo(Tipo::Mascara, nome, coluna, rotulo);
    c.mascara = mascara;
    return c;
}

Campo data(const char* nome, const char* coluna, const char* rotulo)
{
    // Dates are capped at 130 pixels, whatever their column span.
    return campo(Tipo::Data, nome, coluna, rotulo).pixels(130);
}

Campo marca(const char* nome, const char* coluna, const char* rotulo)
{
    return campo(Tipo::Marca, nome, coluna, rotulo);
}

Campo memo(const char* nome, const char* coluna, const char* rotulo)
{
    return campo(Tipo::Memo, nome, coluna, rotulo);
}

Campo lista(const char* nome, const char* coluna, const char* rotulo, Lista lista)
{
    Campo c = campo(Tipo::Lista, nome, coluna, rotulo);
    c.lista = std::move(lista);
    return c;
}

Campo opcoes(const char* nome, const char* coluna, const char* rotulo, QList<std::pair<QString, QVariant>> opcoes)
{
    Campo c = campo(Tipo::Opcoes, nome, coluna, rotulo);
    c.opcoes = std::move(opcoes);
    return c;
}

Campo situacao(const char* nome)
{
    return opcoes(nome, "Ativo", "Situação", {{QStringLiteral("Ativa"), 1}, {QStringLiteral("Inativa"), 0}});
}

// ---- The query

QString padraoPrefixo(const QString& typed)
{
    QString out;
    out.reserve(typed.size() + 2);
    for (QChar c : typed) {
        // The three LIKE specials get a backslash, matching ESCAPE '\' in condicao: "10%_a"
        // becomes "10\%\_a%".
        if (c == u'%' || c == u'_' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out + u'%';
}

std::pair<QString, QString> faixaPrefixo(const QString& typed)
{
    const QString de = db::fold(typed);
    QString ate = de;
    // The first text after every text that starts with `de`: its last character raised by one.
    // A last character that cannot be raised within its plane gets the highest character after it.
    const QChar ultimo = ate.isEmpty() ? QChar() : ate.back();
    // Characters up to U+D7FE are raised by one, so the result is at most U+D7FF and never a
    // surrogate. For example, a folded "abc" gives the range ["abc", "abd"), which holds "abcz"
    // but not "abd".
    if (!ate.isEmpty() && !ultimo.isSurrogate() && ultimo.unicode() < 0xD7FF) {
        ate.back() = QChar(char16_t(ultimo.unicode() + 1));
    } else {
        // An empty text, a surrogate, or a last character at U+D7FF or above takes this branch and
        // gets U+10FFFF appended instead.
        ate += QString::fromUcs4(U"\U0010FFFF");
    }
    return {de, ate};
}

std::optional<qint64> codigoDigitado(const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // " 42 " gives 42 and "-5" gives -5; text that is not a base-10 integer, or that overflows
    // qint64, fails and yields no code.
    const qint64 n = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

namespace {

bool vazio(const QVariant& v)
{
    // QHash::value returns an invalid QVariant for a box missing from Valores, so a grey
    // three-state box counts as empty, as does a null value.
    return !v.isValid() || v.isNull();
}

// Appends to the query's one line of text.
void junta(db::SqlText& q, const QString& fragment, const QVariantList& valores = {})
{
    // Each fragment starts with its own space. Values are appended in the order of their "?"
    // marks, because binding is positional.
    q.sql += fragment;
    q.values += valores;
}

// " AND <condition>" for one box, with its bound values.
void condicao(db::SqlText& q, const Filtro& f, const QVariant& valor)
{
    // A box without a value, or a filter without columns, adds nothing to the query.
    if (vazio(valor) || f.colunas.isEmpty())
        return;
    const QString texto = valor.toString();
    switch (f.busca) {
    case Busca::Codigo:
    case Busca::CodigoNaoZero: {
        const auto codigo = codigoDigitado(texto);
        // With "0", CodigoNaoZero adds nothing, while Codigo adds " AND col = ?" bound to 0.
        if (!codigo || (f.busca == Busca::CodigoNaoZero && *codigo == 0))
            return;
        // Only the first column is tested for a code.
        junta(q, QStringLiteral(" AND %1 = ?").arg(f.colunas.first()), {*codigo});
        return;
    }
    case Busca::Prefixo: {
        if (texto.isEmpty())
            return;
        QStringList partes;
        QVariantList valores;
        // Each column binds its own copy of the same pattern, so two columns give two values for
        // two "?".
        for (const QString& coluna : f.colunas) {
            partes << QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(coluna);
            valores << padraoPrefixo(texto);
        }
        // Several columns are bracketed, as in " AND (a LIKE ? ESCAPE '\' OR b LIKE ? ESCAPE
        // '\')", so the OR stays one term among the ANDs.
        junta(q,
              partes.size() == 1 ? QStringLiteral(" AND ") + partes.first()
                                 : QStringLiteral(" AND (") + partes.join(QStringLiteral(" OR ")) + u')',
              valores);
        return;
    }
    case Busca::PrefixoDobrado: {
        if (texto.isEmpty())
            return;
        const auto [de, ate] = faixaPrefixo(texto);
        // Both %1 take the first column, giving the half-open range [de, ate) in place of a LIKE.
        junta(q, QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(f.colunas.first()), {de, ate});
        return;
    }
    case Busca::Igual:
        // The chosen key is bound as the QVariant holds it.
        junta(q, QStringLiteral(" AND %1 = ?").arg(f.colunas.first()), {valor});
        return;
    case Busca::Marcado:
        // Any value that converts to true binds 1, and anything else binds 0.
        junta(q, QStringLiteral(" AND %1 = ?").arg(f.colunas.first()), {valor.toBool() ? 1 : 0});
        return;
    case Busca::Somente:
        // The column text is itself the condition, spliced in with no bound value, and only while
        // the value is true.
        if (valor.toBool())
            junta(q, QStringLiteral(" AND ") + f.colunas.first());
        return;
    }
}

} // namespace

db::SqlText consulta(const Consulta& c, const Valores& valores, const QString& ordem)
{
    db::SqlText q;
    // Every condition is appended as " AND ...", so the selection must already end in a WHERE
    // clause.
    q.sql = c.selecao;
    for (const Filtro& f : c.filtros)
        condicao(q, f, valores.value(f.nome));
    if (!c.ordens.isEmpty()) {
        // The first order is the default. A name matched regardless of case replaces it ("nome"
        // picks "Nome"), and an unknown name keeps the default.
        QString sql = c.ordens.first().sql;
        for (const Ordem& o : c.ordens)
            if (o.nome.compare(ordem, Qt::CaseInsensitive) == 0) {
                sql = o.sql;
                break;
            }
        // With no orders at all, no ORDER BY is added.
        junta(q, QStringLiteral(" ORDER BY ") + sql);
    }
    return q;
}

QStringList ordens(const Consulta& c)
{
    QStringList out;
    // Names come in declaration order, so the first is the default.
    for (const Ordem& o : c.ordens)
        out << o.nome;
    return out;
}

// ---- The editor

Controles::Controles(TformCadastro* form, const Entidade& entidade) : m_form(form), m_entidade(entidade)
{
    // The combos show the lookup module's lists, shared with every other form showing them.
    ui::guard([this] {
        // Each distinct list name is fetched once, and fields naming the same list share its
        // dataset; this runs before any combo is built, because the combos look the lists up here.
        for (const Campo& c : m_entidade.campos)
            if (c.tipo == Tipo::Lista && !m_listas.contains(c.lista.consulta))
                m_listas.insert(c.lista.consulta, listaPesquisa(c.lista.consulta, m_form));
    });
    const dbui::FieldBuilder campos(form->tbCadastro);
    for (const Campo& c : m_entidade.campos) {
        QWidget* w = nullptr;
        switch (c.tipo) {
        case Tipo::Texto:
        case Tipo::Maiusculas:
        case Tipo::Minusculas:
        case Tipo::Digitos:
        case Tipo::Mascara: {
            dbui::DBEdit* e = campos.edit(c.nome, c.coluna, c.tamanho, c.mascara);
            if (c.tipo == Tipo::Maiusculas)
                e->setCharCase(dbui::DBEdit::Upper);
            else if (c.tipo == Tipo::Minusculas)
                e->setCharCase(dbui::DBEdit::Lower);
            else if (c.tipo == Tipo::Digitos)
                e->setDigitsOnly(true);
            // A text box given an F2 search by comBusca gets it wired here, though it shows no
            // list.
            if (!c.lista.pesquisa.isEmpty())
                form->setPesquisaCampo(e, c.lista.pesquisa, c.lista.comoTexto);
            // The box on the entity's key column becomes the form's code box; this comparison is
            // case-sensitive, unlike daColuna.
            if (c.coluna == m_entidade.chave)
                form->setCampoCodigo(e);
            w = e;
            break;
        }
        case Tipo::Data:
            w = campos.date(c.nome, c.coluna);
            break;
        case Tipo::Dinheiro:
            w = campos.money(c.nome, c.coluna);
            break;
        case Tipo::Marca:
            w = campos.check(c.nome, c.rotulo, c.coluna);
            break;
        case Tipo::Memo:
            w = campos.memo(c.nome, c.coluna);
            break;
        case Tipo::Opcoes:
            w = campos.radio(c.nome, c.rotulo, c.coluna, c.opcoes, int(c.opcoes.size()));
            break;
        case Tipo::Lista: {
            dbui::DBLookupCombo* combo =
                campos.lookup(c.nome, c.coluna, m_listas.value(c.lista.consulta), c.lista.chave, c.lista.texto);
            if (!c.lista.pesquisa.isEmpty())
                form->setPesquisaCampo(combo, c.lista.pesquisa, c.lista.comoTexto);
            w = combo;
            break;
        }
        }
        // A width or tip of 0 or empty leaves the control's default.
        if (c.larguraMaxima > 0)
            w->setMaximumWidth(c.larguraMaxima);
        if (!c.dica.isEmpty())
            w->setToolTip(c.dica);
        // Stored by control name, so a later field with the same name replaces the earlier control
        // in the map.
        m_controles.insert(c.nome, w);
    }
}

QWidget* Controles::daColuna(const QString& coluna) const
{
    // Column to field (regardless of case), then field to control by its name; nullptr when no
    // field has the column.
    const Campo* c = m_entidade.daColuna(coluna);
    return c ? m_controles.value(c->nome) : nullptr;
}

layouting::Item Controles::celula(const QString& nome) const
{
    const Campo* c = m_entidade.campo(nome);
    // The name must belong to a field of the description; Q_ASSERT_X checks this only in debug
    // builds.
    Q_ASSERT_X(c, "Controles::celula", qPrintable(nome));
    QWidget* w = m_controles.value(nome);
    // Check boxes and radio groups show their caption themselves, so they are not wrapped in
    // Captioned.
    if (c->tipo == Tipo::Marca || c->tipo == Tipo::Opcoes) // the caption is the box's own
        return layouting::Span(c->largura, w);
    return layouting::Span(c->largura, layouting::Captioned(c->rotulo, w));
}

layouting::Item Controles::par(const QString& codigo, const QString& lista) const
{
    const Campo* c = m_entidade.campo(lista);
    Q_ASSERT_X(c, "Controles::par", qPrintable(lista));
    auto* box = new QWidget;
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(m_controles.value(codigo));
    // Stretch 1 gives the spare width to the list, while the code box keeps its own size.
    h->addWidget(m_controles.value(lista), 1);
    // Caption and column span come from the list's field, not the code's.
    return layouting::Span(c->largura, layouting::Captioned(c->rotulo, box));
}

layouting::Grid Controles::grade(const std::vector<std::vector<QString>>& linhas) const
{
    std::vector<std::vector<layouting::Item>> celulas;
    for (const auto& linha : linhas) {
        std::vector<layouting::Item> itens;
        for (const QString& nome : linha)
            itens.push_back(celula(nome));
        celulas.push_back(std::move(itens));
    }
    // Each cell comes from celula, so it spans its field's largura on the twelve equal columns; a
    // row of fields 6, 4 and 2 wide fills it.
    layouting::Grid g(celulas);
    g.equalColumns(12);
    return g;
}

QList<AddressBlock*> Controles::enderecos() const
{
    QList<AddressBlock*> blocos;
    // An address whose CEP column has no control is skipped, and the number column's control may
    // be nullptr.
    for (const AddressColumns& colunas : m_entidade.enderecos)
        if (QWidget* cep = daColuna(colunas.cep))
            blocos << new AddressBlock(m_form, m_form->tbCadastro, cep, colunas, daColuna(colunas.numero));
    return blocos;
}

// ---- Shared lists

namespace listas {

Lista municipios()
{
    // The braces fill consulta, chave and texto, then the F2 Pesquisa in its own member order.
    return {QStringLiteral("qryMunicipiosLookup"),
            QStringLiteral("Municipio_ID"),
            QStringLiteral("NomeUF"),
            {QStringLiteral("Município"), QStringLiteral("Municipio_ID, M.Nome as Município, U.Sigla AS UF"),
             QStringLiteral("Municipios M LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"), QStringLiteral("M.Nome, U.Sigla"),
             QStringLiteral("Municipio_ID"), QStringLiteral("M.Nome"), 420, 300, false}};
}

Lista setores()
{
    return {QStringLiteral("qrySetorLookup"),
            QStringLiteral("Setor_ID"),
            QStringLiteral("Descricao"),
            {QStringLiteral("Setor"), QStringLiteral("Setor_ID, Descricao AS Setor"), QStringLiteral("Setores"),
             QStringLiteral("Descricao"), QStringLiteral("Setor_ID"), QStringLiteral("Descricao"), 320, 300, false}};
}

Lista tabela(const char* consulta, const char* tabela, const char* chave, const char* rotulo, bool semBusca)
{
    const QString descricao = QStringLiteral("Descricao");
    // The shown column is always Descricao.
    Lista l{QString::fromUtf8(consulta), QString::fromUtf8(chave), descricao};
    // With semBusca the search stays empty, so F2 does nothing on this list; otherwise it selects
    // the key and Descricao, captioned Descrição.
    if (!semBusca)
        l.pesquisa = {QString::fromUtf8(rotulo), QString::fromUtf8(chave) + QStringLiteral(", Descricao AS Descrição"),
                      QString::fromUtf8(tabela), descricao,
                      QString::fromUtf8(chave),  descricao};
    return l;
}

} // namespace listas

} // namespace entidade
