/*
 * Posts each item of a bank return file to the receipt store and builds one report line per item,
 * counting in `baixados` only the items newly posted. `baixa` walks the items in order, sending
 * guide-layout items to `itemGuia` and all others to `item`. `item` finds the item's payer,
 * contribution type and period in one of three ways: from the registered boleto found for its
 * account, from the employer document of a union item, or by decoding its coded number. It then
 * hands the item to `posta`, which picks the store call by type. Account, bank-registration and
 * charge-type lookups go to the store only the first time a key comes up, then come from member
 * maps.
 */
#include "banking/returns/BaixaRetorno.h"

#include "core/helpers/DigitosVerificadores.h"
#include "core/helpers/Guias.h"

namespace retornos {

using receipts::Baixa;
using receipts::Outcome;
using receipts::Parcela;

namespace {

// Result texts of the report lines: newly posted, already posted before, and not posted;
// `kNossoNumero` joins a message to the item's number.
const QString kOk = QStringLiteral("OK");
const QString kAnterior = QStringLiteral("BAIXA EFETUADA ANTERIORMENTE");
const QString kNaoBaixado = QStringLiteral("NAO BAIXADO");
const QString kNossoNumero = QStringLiteral(". Nosso Numero : ");

// Amount as `money::format` writes it with false as its second argument; `itemGuia` uses true for
// the amounts it posts.
QString valorSimples(qint64 v)
{
    return money::format(v, false);
}

// A Mensagem-form line carries only text, amount and result, with no payer, period or contribution
// columns.
LinhaBaixa mensagem(const QString& texto, const QString& valor = {}, const QString& resultado = {})
{
    LinhaBaixa l;
    l.forma = LinhaBaixa::Mensagem;
    l.mensagem = texto;
    l.valor = valor;
    l.resultado = resultado;
    return l;
}

QString periodoTexto(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

QString nomeContribuicao(int tipo)
{
    return guias::nome(tipo, guias::Recebimento::Retorno);
}

BaixaRetorno::BaixaRetorno(receipts::ReceiptStore& store, const OpcoesBaixa& opcoes) : m_store(store), m_opcoes(opcoes)
{
}

// `n` is the zero-based index of the item just handled; `aposItem`, when set, is called after
// every item, whether it was posted, refused or skipped.
ResultadoBaixa BaixaRetorno::baixa(const LeituraRetorno& leitura)
{
    ResultadoBaixa r;
    int n = 0;
    for (const ItemRetorno& it : leitura.itens) {
        if (it.layout == Layout::Guia150)
            itemGuia(it, r);
        else
            item(it, leitura.dataArquivo, r);
        if (aposItem)
            aposItem(n);
        ++n;
    }
    return r;
}

void BaixaRetorno::item(const ItemRetorno& it, const QDate& lidoEm, ResultadoBaixa& r)
{
    const QString numero = it.numero.trimmed();
    // Items the reader already flagged end here with a line and nothing posted; the Ocorrencia
    // line keeps the amount but has no result text.
    switch (it.motivo) {
    case Motivo::ValorInvalido:
        r.linhas << mensagem(QStringLiteral("VALOR INVALIDO") + kNossoNumero + numero, {}, kNaoBaixado);
        return;
    case Motivo::SegmentoUSemT:
        r.linhas << mensagem(QStringLiteral("SEGMENTO U SEM SEGMENTO T"), valorSimples(it.valor), kNaoBaixado);
        return;
    case Motivo::SegmentoTSemU:
        r.linhas << mensagem(QStringLiteral("SEGMENTO T SEM SEGMENTO U") + kNossoNumero + numero, {}, kNaoBaixado);
        return;
    case Motivo::Ocorrencia:
        r.linhas << mensagem(QStringLiteral("OCORRENCIA ") + it.movimento + QStringLiteral(" NAO BAIXADA") + kNossoNumero
                                 + numero,
                             valorSimples(it.valor));
        return;
    case Motivo::ContribuicaoNaoIdentificada:
    case Motivo::Nenhum:
        break;
    }

    // Union items skip the account lookup: `posta` finds the employer by the item's document, so
    // payer 0 and no account are passed.
    if (it.sindical) {
        posta(receipts::Sindical, 0, it.periodoSindical, it, numero, std::nullopt, r);
        return;
    }

    std::optional<receipts::Conta> conta;
    if (!it.semRegistro) {
        conta = this->conta(it.banco, it.convenio);
        if (conta) {
            if (const auto b = m_store.BuscaBoleto(conta->id, it.numero)) {
                // A boleto of guide 1 is posted as type 9 to its member or user; any other guide
                // is posted to its employer under that guide.
                if (b->guia == 1)
                    posta(9, b->socio, b->periodo, it, numero, conta, r);
                else
                    posta(b->guia, b->patronal, b->periodo, it, numero, conta, r);
                return;
            }
        }
        // A number that may be a registered boleto is never read as a coded one: a payment
        // missed can be typed, a payment posted to a stranger goes unnoticed.
        if (conta ? conta->registrado : registra(it.banco)) {
            r.linhas << mensagem(QStringLiteral("BOLETO NAO ENCONTRADO") + kNossoNumero + numero, valorSimples(it.valor),
                                 kNaoBaixado);
            return;
        }
    }
    // The coded number is decoded against the file's date `lidoEm`, not today's.
    const slips::engine::NumeroDecodificado d =
        slips::engine::decodificaNumero(it.codigo, it.digitosAno, it.digitosAcordo, lidoEm);
    if (!d.valido) {
        r.linhas << mensagem(QStringLiteral("NOSSO NUMERO INVALIDO") + kNossoNumero + numero, valorSimples(it.valor),
                             kNaoBaixado);
        return;
    }
    // Agreement numbers are posted as type 99 on a copy of the item. The instalment number rides
    // in `codigoPagador`, which `posta` reads back with `toInt`.
    if (d.acordo) {
        ItemRetorno acordo = it;
        acordo.tipo = 99;
        acordo.pagador = d.guiaAcordo;
        acordo.codigoPagador = QString::number(d.parcela);
        posta(99, d.guiaAcordo, {}, acordo, numero, conta, r);
        return;
    }
    const bool caixaSemRegistro = it.banco == QLatin1String("104") && it.semRegistro;
    // A Caixa SIGCB slip's number, as the clerk finds it on the slip: positions 40-41 and the
    // last eight digits of the coded number.
    const bool sigcb =
        caixaSemRegistro && tipoCobranca(d.tipo).trimmed().compare(QLatin1String("SIGCB"), Qt::CaseInsensitive) == 0;
    // Caixa slips printed without registration whose number reads September of 2003 were
    // issued for January of 2005: they are posted to that month.
    QDate periodo = d.periodo;
    // The test checks only the last two digits of the year. Any September in a year ending in 03
    // moves to January two years later, so 1903 becomes 1905 as well.
    if (caixaSemRegistro && periodo.isValid() && periodo.month() == 9 && periodo.year() % 100 == 3)
        periodo = QDate(periodo.year() + 2, 1, 1);
    // For SIGCB the posted number is the wallet followed by the last eight characters of the
    // trimmed number; wallet "24" with a number ending "12345678" gives "2412345678".
    posta(d.tipo, d.pagador, periodo, it, sigcb ? it.carteira + numero.right(8) : numero, conta, r);
}

QString BaixaRetorno::tipoCobranca(int tipo)
{
    // A miss stores whatever the store returns, so a type is asked of the store once per instance.
    auto it = m_tiposCobranca.find(tipo);
    if (it == m_tiposCobranca.end())
        it = m_tiposCobranca.insert(tipo, m_store.tipoCobrancaDaGuia(tipo));
    return it.value();
}

std::optional<receipts::Conta> BaixaRetorno::conta(const QString& banco, const QString& convenio)
{
    // The key joins bank and agreement with '|'. An empty optional is cached too, so an unknown
    // pair is not looked up again.
    const QString chave = banco + u'|' + convenio;
    auto it = m_contas.find(chave);
    if (it == m_contas.end())
        it = m_contas.insert(chave, m_store.BuscaContaBancaria(banco, convenio));
    return it.value();
}

bool BaixaRetorno::registra(const QString& banco)
{
    auto it = m_registra.find(banco);
    if (it == m_registra.end())
        it = m_registra.insert(banco, m_store.bancoRegistraBoletos(banco));
    return it.value();
}

// A zero or negative amount is refused before any lookup. Agreements (type 99) are handled before
// the period check because they carry no period.
void BaixaRetorno::posta(int tipo, int pagador, const QDate& periodo, const ItemRetorno& it, const QString& numero,
                         std::optional<receipts::Conta> conta, ResultadoBaixa& r)
{
    const QString valor = valorSimples(it.valor);
    if (it.valor <= 0) {
        r.linhas << mensagem(QStringLiteral("VALOR INVALIDO") + kNossoNumero + numero, valor, kNaoBaixado);
        return;
    }
    LinhaBaixa l;
    l.valor = valor;

    if (tipo == 99) {
        const int parcela = it.codigoPagador.toInt();
        const Parcela p = m_store.BuscaParcelaAcordo(pagador, parcela);
        // Only a missing instalment is refused; any other outcome of `BaixaParcelaAcordo` except
        // Ok is reported as posted before and not counted.
        if (p.status == Parcela::NaoEncontrada) {
            r.linhas << mensagem(QStringLiteral("ACORDO NAO ENCONTRADO") + kNossoNumero + numero, valor, kNaoBaixado);
            return;
        }
        const Baixa b = m_store.BaixaParcelaAcordo(pagador, parcela, it.valor, 0, m_opcoes.hoje);
        l.codigo = QString::number(p.patronal);
        l.nome = p.razaoSocial;
        l.periodo = QStringLiteral("Parc.:") + QString::number(parcela);
        l.contribuicao = QStringLiteral("Acordo: ") + QString::number(pagador);
        l.resultado = b == Baixa::Ok ? kOk : kAnterior;
        r.baixados += b == Baixa::Ok;
        r.linhas << l;
        return;
    }

    if (!periodo.isValid()) {
        r.linhas << mensagem(QStringLiteral("NOSSO NUMERO INVALIDO") + kNossoNumero + numero, valor, kNaoBaixado);
        return;
    }
    l.codigo = QString::number(pagador);
    l.periodo = periodoTexto(periodo);
    l.contribuicao = nomeContribuicao(tipo);

    // Type 9 posts a member/user receipt; an unknown code gives a not-posted line without calling
    // `IncluiRecSocUsuario`.
    if (tipo == 9) {
        const auto nome = m_store.NomeSocioUsuario(pagador);
        if (!nome) {
            r.linhas << mensagem(QStringLiteral("Sócio/Usuário não encontrado! Código : ") + QString::number(pagador), valor,
                                 kNaoBaixado);
            return;
        }
        l.nome = *nome;
        const auto p = m_store.IncluiRecSocUsuario(pagador, periodo, it.valor, 0, m_opcoes.usuario);
        l.resultado = p.posted() ? kOk : kAnterior;
        r.baixados += p.posted();
        r.linhas << l;
        return;
    }

    // The employer is taken from the document only when exactly one matches. For a CEI the message
    // shows the second spelling, otherwise the first, or the raw trimmed document when there are
    // no spellings; `value` gives an empty string past the list's end.
    if (tipo == receipts::Sindical && it.sindical) {
        const QStringList grafias = receipts::grafiasDocumento(it.documento);
        const QList<int> achados = m_store.patronaisPorDocumento(grafias);
        if (achados.size() != 1) {
            // No employer, or several with that document: never posted on a guess.
            LinhaBaixa inv;
            inv.forma = LinhaBaixa::Invalido;
            const bool cei = ValidaCEI(it.documento);
            inv.mensagem = cei ? QStringLiteral("CODIGO DO PATRONAL INVALIDO. CEI : ") + grafias.value(1)
                               : QStringLiteral("CODIGO DO PATRONAL INVALIDO. CNPJ : ")
                    + (grafias.isEmpty() ? it.documento.trimmed() : grafias.value(0));
            inv.contribuicao = nomeContribuicao(tipo);
            inv.valor = valor;
            inv.resultado = kNaoBaixado;
            r.linhas << inv;
            return;
        }
        pagador = achados.first();
        l.codigo = QString::number(pagador);
    }

    // A payer of zero or below is never looked up and is reported as an invalid employer.
    const auto nome = pagador > 0 ? m_store.NomePatronal(pagador) : std::nullopt;
    if (!nome) {
        LinhaBaixa inv;
        inv.forma = LinhaBaixa::Invalido;
        inv.mensagem = QStringLiteral("CODIGO DO PATRONAL INVALIDO. PATRONAL : ") + QString::number(pagador);
        inv.contribuicao = nomeContribuicao(tipo);
        inv.valor = valor;
        inv.resultado = kNaoBaixado;
        r.linhas << inv;
        return;
    }
    l.nome = *nome;

    // Without an account the instalment cannot be searched by number and is reported not found.
    if (tipo == receipts::ParcelaAcordo) {
        // The instalment is the record of an agreement payment: no receipt row of its own.
        const Baixa b =
            conta ? m_store.BaixaParcelaNossoNumero(conta->id, it.numero, it.valor, 0, m_opcoes.hoje) : Baixa::NaoEncontrada;
        if (b == Baixa::NaoEncontrada) {
            r.linhas << mensagem(QStringLiteral("PARCELA NAO ENCONTRADA") + kNossoNumero + numero, valor, kNaoBaixado);
            return;
        }
        l.resultado = b == Baixa::Ok ? kOk : kAnterior;
        r.baixados += b == Baixa::Ok;
        r.linhas << l;
        return;
    }

    // With `sindicalAberta` a union receipt is recorded, and shown, one month earlier than its
    // period: a March period posts as February.
    QDate mes = periodo;
    if (tipo == receipts::Sindical && m_opcoes.sindicalAberta) {
        mes = periodo.addMonths(-1);
        l.periodo = periodoTexto(mes);
    }
    const auto p = m_store.IncluiRecebimento(pagador, tipo, mes, it.valor, 0, m_opcoes.usuario);
    l.resultado = p.posted() ? kOk : kAnterior;
    r.baixados += p.posted();
    r.linhas << l;
}

void BaixaRetorno::itemGuia(const ItemRetorno& it, ResultadoBaixa& r)
{
    // Checks run in this order: invalid amount, unidentified contribution, unknown employer, zero
    // amount, invalid due date. An unknown employer's line carries no result text.
    const QString codigo = it.codigoPagador.trimmed();
    if (it.motivo == Motivo::ValorInvalido) {
        r.linhas << mensagem(QStringLiteral("VALOR INVALIDO. CODIGO : ") + codigo, {}, kNaoBaixado);
        return;
    }
    // The true-flag amount is shown only on newly posted lines; a receipt posted before shows the
    // plain amount.
    const QString valor = money::format(it.valor, true);
    if (it.motivo == Motivo::ContribuicaoNaoIdentificada) {
        r.linhas << mensagem(QStringLiteral("CONTRIBUICAO NAO IDENTIFICADA. CODIGO : ") + codigo, valor, kNaoBaixado);
        return;
    }
    const auto nome = it.pagador > 0 ? m_store.NomePatronal(it.pagador) : std::nullopt;
    if (!nome) {
        r.linhas << mensagem(QStringLiteral("PATRONAL NAO ENCONTRADO. CODIGO : ") + codigo, valor);
        return;
    }
    // A zero-amount guide of a known employer leaves no report line at all, though `aposItem`
    // still counts it.
    if (it.valor == 0)
        return; // an empty guide: no line
    if (!it.periodo.isValid()) {
        r.linhas << mensagem(QStringLiteral("VENCIMENTO INVALIDO. CODIGO : ") + codigo, valor, kNaoBaixado);
        return;
    }
    // Unlike `posta`, this passes the item's fee (`tarifa`) to the store and uses the item's own
    // payer, type and period.
    const auto p = m_store.IncluiRecebimento(it.pagador, it.tipo, it.periodo, it.valor, it.tarifa, m_opcoes.usuario);
    LinhaBaixa l;
    l.codigo = QString::number(it.pagador);
    l.nome = *nome;
    l.periodo = periodoTexto(it.periodo);
    l.contribuicao = nomeContribuicao(it.tipo);
    l.valor = p.posted() ? valor : valorSimples(it.valor);
    l.resultado = p.posted() ? QStringLiteral("BAIXA EFETUADA COM SUCESSO") : kAnterior;
    r.baixados += p.posted();
    r.linhas << l;
}

} // namespace retornos
