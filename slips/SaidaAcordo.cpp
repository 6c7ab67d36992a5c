/*
 * Prepares the output of agreement instalment boletos. linhasAcordo reads one agreement's
 * instalments with the payer and office data, and documentoAcordo turns them into boleto pages
 * through the boleto engine as guide 6. nomeArquivoAcordo then names the files they are saved to.
 * An instalment that already has a boleto row is printed from that row and on that row's account;
 * the others use the account the union names for agreements, from contaAcordos. Unlike the
 * member-fee boletos, one failing instalment empties the whole document.
 */
#include "slips/SaidaAcordo.h"

#include "core/helpers/FuncoesTexto.h"
#include "platform/db/Database.h"
#include "slips/accounts/ContaBancaria.h"

#include <QSqlQuery>

namespace slips {

QList<LinhaAcordo> linhasAcordo(const QSqlDatabase& database, qint64 acordo, bool comBoletos, const QList<int>& parcelas)
{
    // Company and office names are prefixed with the zero-padded code, as in "0012 - ". A company
    // with no office gives NULL, which is read as an empty string.
    QString sql = QStringLiteral(
        "SELECT P.Patronal_ID, printf('%04d', P.Patronal_ID) || ' - ' || P.RazaoSocial AS Empresa,"
        " P.Endereco || CASE WHEN P.Numero IS NULL THEN '' ELSE ', ' || P.Numero END AS Endereco,"
        " P.Endereco || CASE WHEN P.Numero IS NULL THEN '' ELSE ', ' || P.Numero END"
        "   || CASE WHEN P.Bairro IS NULL THEN '' ELSE ' - ' || P.Bairro END AS EndBairro,"
        " CASE WHEN P.CEP IS NULL THEN '' ELSE P.CEP || ' - ' END || CASE WHEN M.Nome IS NULL THEN '' ELSE M.Nome || ' - ' END"
        "   || CASE WHEN U.Sigla IS NULL THEN '' ELSE U.Sigla END AS CEPCidadeUF,"
        " C.Descricao AS Categoria, M.Nome AS Cidade, P.\"CNPJ/CEI\","
        " CASE WHEN E.Escritorio_ID IS NULL THEN NULL ELSE printf('%04d', E.Escritorio_ID) || ' - ' || E.Nome END,"
        " P.Email, E.Email, G.GuiaAcordo_ID, PG.Parcela");
    // An instalment with a boleto row prints that row (due date, value, number, issue date and its
    // own account), whatever account the union names for agreements today.
    if (comBoletos)
        sql +=
            QStringLiteral(", COALESCE(B.Vencimento, PG.Vencimento), COALESCE(B.Valor, PG.Valor),"
                           " IFNULL(B.NossoNumero, ''), COALESCE(B.Emissao, G.Data), B.ContaBancaria_ID"
                           " FROM GuiasAcordo G JOIN ParcGuiasAcordo PG ON PG.GuiaAcordo_ID = G.GuiaAcordo_ID"
                           " LEFT JOIN Boletos B ON B.ContaBancaria_ID = PG.ContaBancaria_ID AND B.NossoNumero = PG.NossoNumero"
                           " LEFT JOIN Patronais P ON COALESCE(B.Patronal_ID, G.Patronal_ID) = P.Patronal_ID");
    else
        sql += QStringLiteral(", PG.Vencimento, PG.Valor, '' AS NossoNumero, G.Data, NULL"
                              " FROM GuiasAcordo G JOIN ParcGuiasAcordo PG ON PG.GuiaAcordo_ID = G.GuiaAcordo_ID"
                              " LEFT JOIN Patronais P ON G.Patronal_ID = P.Patronal_ID");
    sql += QStringLiteral(" LEFT JOIN Municipios M ON P.Municipio_ID = M.Municipio_ID"
                          " LEFT JOIN Categorias C ON C.Categoria_ID = P.Categoria_ID"
                          " LEFT JOIN Escritorios E ON P.Escritorio_ID = E.Escritorio_ID"
                          " LEFT JOIN UFs U ON M.UF_ID = U.UF_ID"
                          " WHERE G.GuiaAcordo_ID = ?");
    QVariantList params{acordo};
    // An empty parcelas means every instalment. Otherwise there is one placeholder per number: {2,
    // 3} adds " AND PG.Parcela IN (?, ?)", with 2 and 3 bound after the agreement id.
    if (!parcelas.isEmpty()) {
        QStringList marcas;
        for (int n : parcelas) {
            marcas << QStringLiteral("?");
            params << n;
        }
        sql += QStringLiteral(" AND PG.Parcela IN (") + marcas.join(QStringLiteral(", ")) + u')';
    }
    // Rows are ordered by the due date actually printed, then by instalment number.
    sql += comBoletos ? QStringLiteral(" ORDER BY COALESCE(B.Vencimento, PG.Vencimento), PG.Parcela")
                      : QStringLiteral(" ORDER BY PG.Vencimento, PG.Parcela");

    QList<LinhaAcordo> out;
    QSqlQuery q = db::exec(database, sql, params);
    while (q.next()) {
        LinhaAcordo a;
        LinhaImpressao& l = a.linha;
        l.Patronal_ID = q.value(0).toLongLong();
        l.Empresa = q.value(1).toString();
        l.Endereco = q.value(2).toString();
        l.EndBairro = q.value(3).toString();
        l.CEPCidadeUF = q.value(4).toString();
        l.Categoria = q.value(5).toString();
        l.Cidade = q.value(6).toString();
        l.CNPJ = q.value(7).toString();
        l.Escritorio = q.value(8).toString();
        a.EmailEmp = q.value(9).toString();
        a.EmailEsc = q.value(10).toString();
        a.GuiaAcordo_ID = q.value(11).toLongLong();
        a.Parcela = q.value(12).toInt();
        l.Vencimento = dates::fromDb(q.value(13));
        l.Valor = q.value(14).toLongLong();
        l.NossoNumero = q.value(15).toString();
        a.Data = dates::fromDb(q.value(16));
        l.ContaBancaria_ID = q.value(17).toLongLong();
        // B.ContaBancaria_ID is non-null only when the LEFT JOIN found a boleto row, so temBoleto
        // marks instalments with a real boleto. Without comBoletos the column is a literal NULL
        // and temBoleto stays false.
        l.temBoleto = comBoletos && !q.value(17).isNull();
        out.append(a);
    }
    return out;
}

engine::ContaBancaria contaAcordos(const QSqlDatabase& database)
{
    return ContaDaGuia(database, engine::Acordo);
}

bool bancoComLayoutAcordo(const QString& banco)
{
    bool ok = false;
    const int n = banco.trimmed().toInt(&ok);
    // Agreement layouts cover banks 1, 33, 104 and 399, one more than the member fee. Codes are
    // trimmed and read as integers, so "033" passes and non-numeric text does not.
    return ok && (n == 1 || n == 33 || n == 104 || n == 399);
}

QString textoBancoNaoImplementado(const QString& banco)
{
    return QStringLiteral("Banco ") + banco
        + QStringLiteral(" não implementado. Entre em contato conosco para podermos implementá-lo");
}

QString instrucoesParcela(int parcela, const QString& instrucoes)
{
    // Parcela 3 with instructions X gives "Parcela: 3", a blank line (CRLF twice) and then X.
    return QStringLiteral("Parcela: ") + QString::number(parcela) + QStringLiteral("\r\n\r\n") + instrucoes;
}

// All or nothing: the first instalment on a bank without a layout, or refused by the engine,
// clears every page already built and returns the empty document with erro set.
report::Document documentoAcordo(const QList<LinhaAcordo>& linhas, const engine::ContaBancaria& conta, const QSqlRecord& s,
                                 const QString& instrucoes, const QDate& hoje, QString* erro)
{
    report::Document doc;
    doc.name = QStringLiteral("Boleto Acordo");
    doc.setup = report::PageSetup::a4().withMargins(0, 0, 0, 0);
    // falha both records the message and returns the emptied document, so each failure is a single
    // return.
    auto falha = [&](const QString& texto) {
        if (erro)
            *erro = texto;
        doc.pages.clear();
        return doc;
    };
    ContasLidas contas(db::connection());
    // The union data is copied field by field from the record.
    DadosSindicato ds;
    ds.Nome = s.value(QStringLiteral("Nome")).toString();
    ds.NomeAbrv = s.value(QStringLiteral("NomeAbrv")).toString();
    ds.CNPJ = s.value(QStringLiteral("CNPJ")).toString();
    ds.DescCNPJ = s.value(QStringLiteral("DescCNPJ")).toString();
    ds.EndCompleto = s.value(QStringLiteral("EndCompleto")).toString();
    ds.MunicipioUF = s.value(QStringLiteral("MunicipioUF")).toString();
    ds.Fones = s.value(QStringLiteral("Fones")).toString();
    // MostrarVrBoletoAcordo is read once and passed to the engine for every instalment.
    const bool mostrarValor = s.value(QStringLiteral("MostrarVrBoletoAcordo")).toBool();
    for (const LinhaAcordo& a : linhas) {
        // A boleto row is encoded with its own account; an instalment without one with today's.
        const engine::ContaBancaria& c = a.linha.temBoleto ? contas.conta(a.linha.ContaBancaria_ID) : conta;
        if (!bancoComLayoutAcordo(c.Banco_ID))
            return falha(textoBancoNaoImplementado(c.Banco_ID.trimmed()));
        engine::EntradaBoleto e;
        // Guide 6 is the agreement guide. The agreement id and instalment number go with it, and
        // the agreement date (or the boleto's issue date) goes as the competence.
        e.guia = 6;
        e.conta = c;
        e.pagador = int(a.linha.Patronal_ID);
        e.vencimento = a.linha.Vencimento;
        e.competencia = a.Data;
        e.mostrarValor = mostrarValor;
        e.valor = a.linha.Valor;
        e.acordo = int(a.GuiaAcordo_ID);
        e.parcela = a.Parcela;
        e.cnpjSindicato = ds.CNPJ;
        if (a.linha.temBoleto)
            e.boleto = engine::LinhaBoleto{a.linha.NossoNumero, a.linha.Vencimento, a.linha.Valor};
        const engine::CodigoBoleto codigo = engine::calculaBoleto(e);
        if (!codigo.ok())
            return falha(QStringLiteral("Parcela %1: %2").arg(a.Parcela).arg(codigo.recusa.mensagem));
        TextosBoleto t;
        t.localPagamento = s.value(QStringLiteral("LocalPgtoAcordo")).toString();
        t.instrucoes = instrucoesParcela(a.Parcela, instrucoes);
        t.dataDocumento = hoje;
        report::Page pagina = paginaBoleto(ds, a.linha, codigo, t);
        // The agreement slip names the 399 account box as every other bank does.
        for (report::Item& item : pagina.items)
            if (auto* texto = std::get_if<report::TextItem>(&item.data))
                if (texto->text == QLatin1String("Agência/Código do Cedente"))
                    texto->text = QStringLiteral("Agência/Código Beneficiário");
        doc.pages.append(pagina);
    }
    return doc;
}

// Only the first line is used. Rule 1 gives the company id (12 gives "12"), rule 2 the CNPJ
// through ExtraiDigitosOuZero, and rule 3 the Empresa text with invalid characters removed, which
// still carries the "0012 - " prefix. Any other rule gives an empty name, and nomeContribArq
// appends " - Acordo", so rule 1 with id 12 gives "12 - Acordo".
QString nomeArquivoAcordo(int regra, const LinhaAcordo& primeira, bool nomeContribArq)
{
    QString nome;
    switch (regra) {
    case 1:
        nome = QString::number(primeira.linha.Patronal_ID);
        break;
    case 2:
        nome = ExtraiDigitosOuZero(primeira.linha.CNPJ);
        break;
    case 3:
        nome = RemoveCaracteresInvalidos(primeira.linha.Empresa);
        break;
    default:
        break;
    }
    if (nomeContribArq)
        nome += QStringLiteral(" - Acordo");
    return nome;
}

} // namespace slips
