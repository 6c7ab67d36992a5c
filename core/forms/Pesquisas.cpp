/*
 * Supplies the key helpers of the record editors: the next-code queries, the handling of a code
 * typed into an editor, and the openers of the lookup dialog. The next-code and code-locating
 * queries pass their table and column names through nome() and bind every value as a parameter.
 * Both openers take one path: criaPesquisa frees any earlier dialog and fills a fresh one, the
 * opener loads its first list, and mostraPesquisa runs the dialog modally. An empty choice comes
 * back as "0". The pair "1"/"1" is read throughout as no filter.
 */
#include "core/forms/Pesquisas.h"

#include "core/forms/FormOpener.h"
#include "core/forms/Pesquisa.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Prompter.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <memory>

namespace {

// Names from the program's own code; anything else is a programming error.
QString nome(const QString& name)
{
    // Accepts only a plain identifier, a letter or underscore followed by letters, digits or
    // underscores: "Socios" passes, while "Socios S" or "Nome;" throws db::Error.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw db::Error(QStringLiteral("Nome inválido de tabela ou campo: %1").arg(name));
    return name;
}

// True only when both texts are exactly "1", which is the default of the callers' optional filter
// arguments.
bool semFiltro(const QString& campo, const QString& valor)
{
    return campo == QLatin1String("1") && valor == QLatin1String("1");
}

QString mostraPesquisa(TformPesquisa* dialog, const QString& label)
{
    // The dialog never cancels, so the result of execDialog is ignored and the choice is read from
    // the row the list stands on.
    ui::execDialog(dialog);
    const QString valor = dialog->valorRetorno();
    if (!valor.isEmpty())
        return valor;
    // An empty list shows the label followed by " não encontrado(a)!" and returns "0", which
    // callers receive like any other code text.
    ui::message(label + QStringLiteral(" não encontrado(a)!"), QStringLiteral("Aviso!"), ui::Icon::Information);
    return QStringLiteral("0");
}

TformPesquisa* criaPesquisa(const QString& label, const QString& campos, const QString& tabela, const QString& ordem,
                            const QString& retorno, const QString& pesquisa, int largura, int altura, bool visivel)
{
    // Frees the instance left by an earlier lookup before creating the next one, so each lookup
    // starts from a fresh dialog.
    delete forms::instance<TformPesquisa>();
    forms::create<TformPesquisa>(nullptr);
    forms::instance<TformPesquisa>()->preparaTela(label, largura, altura);
    forms::instance<TformPesquisa>()->Visivel = visivel;
    forms::instance<TformPesquisa>()->LabelPesquisa = label;
    forms::instance<TformPesquisa>()->CampoRetorno = retorno;
    forms::instance<TformPesquisa>()->CampoPesquisa = pesquisa;
    forms::instance<TformPesquisa>()->CamposGrid = campos;
    forms::instance<TformPesquisa>()->Tabela = tabela;
    forms::instance<TformPesquisa>()->Ordem = ordem;
    forms::instance<TformPesquisa>()->Largura = largura;
    forms::instance<TformPesquisa>()->Altura = altura;
    return forms::instance<TformPesquisa>();
}

} // namespace

// Each filter adds "coluna = ?", and the filters are joined by AND: {{"Tipo_ID", 0}, {"Socio_ID",
// 12}} gives "WHERE Tipo_ID = ? AND Socio_ID = ?" bound to 0 and 12. With no filters every row
// counts, and COALESCE turns a match of no rows into 0 + 1 = 1.
qint64 ProximoCodigoFiltrado(const QString& tabela, const QString& campo, const QList<QPair<QString, QVariant>>& filtros)
{
    QString sql = QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 AS UltCod FROM %2").arg(nome(campo), nome(tabela));
    QStringList where;
    QVariantList params;
    for (const auto& [coluna, valor] : filtros) {
        where << nome(coluna) + QStringLiteral(" = ?");
        params << valor;
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return db::scalar(sql, params).toLongLong();
}

qint64 ProximoCodigo(const QString& tabela, const QString& campo, const QString& campoFiltro, const QString& valorFiltro)
{
    QString sql = QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 AS UltCod FROM %2").arg(nome(campo), nome(tabela));
    QVariantList params;
    if (!semFiltro(campoFiltro, valorFiltro)) {
        sql += QStringLiteral(" WHERE %1 = ?").arg(nome(campoFiltro));
        params << valorFiltro;
    }
    return db::scalar(sql, params).toLongLong();
}

// Chooses among three outcomes from the typed code and the dataset's state: stay on the record,
// move to an existing record in edit state, or start a new record holding the code.
void LocalizaCodigo(db::Dataset& tabela, const QString& campo, QLineEdit* edit, const QString& campo2, const QString& valor2)
{
    const QString texto = edit->text().trimmed();
    if (tabela.state() == db::Dataset::Insert && (texto.isEmpty() || texto == QLatin1String("0"))) {
        ui::message(QStringLiteral("Este campo não pode conter um valor nulo!"), QStringLiteral("Erro"), ui::Icon::Error);
        edit->setFocus();
        return;
    }
    // Outside Insert, an empty edit leaves the record as it is.
    if (texto.isEmpty())
        return;
    bool ok = false;
    const qlonglong codigo = texto.toLongLong(&ok);
    // Refuses text that is not a number, zero, negatives and anything above kMaiorCodigo, so
    // "abc", "-5" and "3000000000" are all rejected.
    if (!ok || codigo <= 0 || codigo > kMaiorCodigo) {
        ui::error(QStringLiteral("\"%1\" não é um código válido.").arg(texto));
        edit->setFocus();
        return;
    }
    // The second key takes part unless campo2/valor2 is the "1"/"1" pair.
    const bool segunda = !semFiltro(campo2, valor2);
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(nome(tabela.tableName()), nome(campo));
    QVariantList params{codigo};
    if (segunda) {
        sql += QStringLiteral(" AND %1 = ?").arg(nome(campo2));
        params << valor2;
    }
    // The record exists when the query yields a valid value.
    const bool existe = db::scalar(sql, params).isValid();
    // The record already on screen under this code: nothing to do (and nothing typed is lost).
    // A record being edited is known by its key as read, not by a code typed over it.
    auto chave = [&tabela](const QString& c) {
        return tabela.state() == db::Dataset::Edit && tabela.row() >= 0 ? tabela.valueAt(tabela.row(), c) : tabela.value(c);
    };
    // Both keys must equal what the record holds, so editing code 12 and leaving the edit with 12
    // in it keeps the record as it is.
    const bool mesmaChave = db::sameValue(chave(campo), codigo) && (!segunda || db::sameValue(chave(campo2), valor2));
    if (existe) {
        // Only the code of the record already in edit keeps its unsaved changes. Any other
        // existing code cancels the current edit or insert and moves to that record.
        if (tabela.state() == db::Dataset::Edit && mesmaChave)
            return;
        // Drops pending changes before locate moves the cursor, then puts the found record into
        // edit state.
        tabela.cancel();
        if (segunda)
            tabela.locate(QStringList{campo, campo2}, {codigo, valor2});
        else
            tabela.locate(campo, codigo);
        tabela.edit();
    } else {
        // A new record already holding this code stays as it is, so leaving the edit again does
        // not restart the insert.
        if (tabela.state() == db::Dataset::Insert && mesmaChave)
            return;
        tabela.cancel();
        // When append fails, the dataset stays as cancel left it and no key is written.
        if (!tabela.append())
            return;
        tabela.setValue(campo, codigo);
        if (segunda)
            tabela.setValue(campo2, valor2.toLongLong());
    }
}

QString AbrePesquisa(const QString& label, const QString& campos, const QString& tabela, const QString& ordem,
                     const QString& retorno, const QString& pesquisa, int largura, int altura, bool visivel)
{
    // The unique_ptr frees the dialog when the lookup returns, after mostraPesquisa has read its
    // value.
    std::unique_ptr<TformPesquisa> dialog(
        criaPesquisa(label, campos, tabela, ordem, retorno, pesquisa, largura, altura, visivel));
    // The first list also holds the rows whose search column is empty.
    dialog->abreConsulta(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(campos, tabela, dialog->ordemSql()));
    return mostraPesquisa(dialog.get(), label);
}

QString AbrePesquisa(const Pesquisa& p)
{
    return AbrePesquisa(p.label, p.campos, p.tabela, p.ordem, p.retorno, p.pesquisa, p.largura, p.altura, p.visivel);
}

QString AbrePesquisaFiltro(const QString& label, const QString& campos, const QString& tabela, const QString& ordem,
                           const QString& retorno, const QString& pesquisa, const QString& campoFiltro,
                           const QString& valorFiltro, int largura, int altura, bool visivel)
{
    std::unique_ptr<TformPesquisa> dialog(
        criaPesquisa(label, campos, tabela, ordem, retorno, pesquisa, largura, altura, visivel));
    // CampoFiltro and ValorFiltro must be set before Edit1Change, which builds its query from
    // them.
    dialog->CampoFiltro = campoFiltro;
    dialog->ValorFiltro = valorFiltro;
    // With nothing typed yet, the dialog's own search is the filtered first list.
    dialog->Edit1Change();
    return mostraPesquisa(dialog.get(), label);
}
