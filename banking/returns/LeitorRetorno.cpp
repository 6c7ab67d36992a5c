/*
 * Parses bank return files line by line into a LeituraRetorno. The first non-blank line picks the
 * layout (CNAB 240, CNAB 400 or a 150-column guide layout), and that layout's parser turns each
 * later line into ItemRetorno entries, summing paid amounts and fees with overflow checks. Reading
 * ends at a stop for an unsupported bank (parada) or at invalid input such as a wrong first line,
 * an over-long line or an overflowing total (invalido with detalhe), and no items are kept. In
 * CNAB 240 a T segment waits for the U segment of its lot to supply the amount. leLinhas and
 * leArquivo drive the same reader, and resultado() must come last so that a waiting T is flushed.
 */
#include "banking/returns/LeitorRetorno.h"

#include <QFile>
#include <QFileInfo>
#include <QtNumeric>

namespace retornos {

namespace {

// Positions are 1-based and inclusive, as the banks' layouts give them.
QString campo(const QString& l, int de, int ate)
{
    // Example: campo(l, 4, 8) is l.mid(3, 5), the five characters at positions 4 to 8; past the
    // end of the line mid returns a shorter or empty string.
    return l.mid(de - 1, ate - de + 1);
}

QChar posicao(const QString& l, int p)
{
    // A position past the end reads as a blank, as if the line had been padded.
    return p - 1 < l.size() ? l.at(p - 1) : QChar(u' ');
}

bool soDigitos(const QString& t)
{
    // An empty field is not digits, so a blank amount fails valorDe and a blank year fails
    // periodo.
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// An amount of whole digits whose last two are centavos.
bool valorDe(const QString& digitos, qint64& valor)
{
    // At most 17 digits, so the value fits in a qint64; for example "000000000012345" gives 12345,
    // which is 123.45.
    if (!soDigitos(digitos) || digitos.size() > 17)
        return false;
    valor = digitos.toLongLong();
    return true;
}

QString semBrancosFinais(const QString& t)
{
    qsizetype n = t.size();
    // Only spaces are trimmed; tabs and other whitespace count as content for the width checks.
    while (n > 0 && t.at(n - 1) == u' ')
        --n;
    return t.left(n);
}

bool bancoLido(const QString& banco)
{
    // The only banks whose CNAB 240 T segments are read; a T from any other bank stops the
    // reading.
    return banco == QLatin1String("104") || banco == QLatin1String("033") || banco == QLatin1String("001");
}

} // namespace

QString motivoErroArquivo(const QFile& arquivo)
{
    // Checked first, because a file that has disappeared would otherwise be reported as a generic
    // open failure.
    if (!QFileInfo::exists(arquivo.fileName()))
        return QStringLiteral("o arquivo não existe mais (foi movido ou excluído)");
    switch (arquivo.error()) {
    case QFileDevice::PermissionsError:
        return QStringLiteral("sem permissão para ler o arquivo");
    case QFileDevice::ReadError:
        return QStringLiteral("erro de leitura do arquivo");
    default:
        return QStringLiteral("o arquivo não pôde ser aberto");
    }
}

QString avisoSemLeitor()
{
    return QStringLiteral("Entre em contato com a Halvorin Sistemas para desenvolvimento deste módulo.");
}

// The fixed line width of each layout, or 0 for Nenhum.
int largura(Layout layout)
{
    switch (layout) {
    case Layout::Cnab240:
        return 240;
    case Layout::Cnab400:
        return 400;
    case Layout::Guia150:
        return 150;
    case Layout::Nenhum:
        break;
    }
    return 0;
}

Layout reconheceLayout(const QString& primeiraLinha)
{
    QString l = primeiraLinha;
    // A CR left over from a CRLF line end is dropped before any position is read.
    if (l.endsWith(u'\r'))
        l.chop(1);
    const QString conteudo = semBrancosFinais(l);
    Layout layout = Layout::Nenhum;
    // Positions 4 to 8 hold the lot and record type that linha240 reads, all zeros on a file
    // header.
    if (campo(l, 4, 8) == QLatin1String("00000") && posicao(l, 143) == u'2')
        layout = Layout::Cnab240;
    else if (l.startsWith(QLatin1String("02RETORNO")))
        layout = Layout::Cnab400;
    else if (conteudo.endsWith(QLatin1String("ECT")))
        layout = Layout::Guia150;
    // Trailing blanks do not count. For example, a line recognised as Guia150 because it ends in
    // ECT, but with 200 characters of content, gives Nenhum.
    if (layout != Layout::Nenhum && conteudo.size() > largura(layout))
        return Layout::Nenhum;
    return layout;
}

QString decodificaWindows1252(const QByteArray& bytes)
{
    // 0x80-0x9F are printable characters in Windows-1252; the rest is Latin-1.
    static const char16_t alto[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                      0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    QString t;
    t.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        t += (b >= 0x80 && b < 0xA0) ? QChar(alto[b - 0x80]) : QChar(b);
    }
    return t;
}

LeitorRetorno::LeitorRetorno(const OpcoesLeitura& opcoes) : m_opcoes(opcoes)
{
    // The file date starts as today and is replaced by a valid header date; periodo resolves
    // two-digit years against it.
    m_r.dataArquivo = opcoes.hoje;
}

bool LeitorRetorno::para(const QString& mensagem)
{
    // A stop keeps its message and drops every item read so far, so nothing from a file with an
    // unsupported part is posted; it always returns false.
    m_r.parada = mensagem;
    m_r.itens.clear();
    return false;
}

bool LeitorRetorno::soma(qint64& total, qint64 valor)
{
    // qAddOverflow returns true on overflow; the reading then becomes invalid, drops its items and
    // names the line in detalhe.
    if (!qAddOverflow(total, valor, &total))
        return true;
    m_r.invalido = true;
    m_r.itens.clear();
    m_r.detalhe = QStringLiteral("o total do arquivo passa do maior valor que o sistema soma (linha %1)").arg(m_linha);
    return false;
}

QDate LeitorRetorno::periodo(int mes, const QString& ano) const
{
    if (!soDigitos(ano) || mes < 1 || mes > 12)
        return {};
    int a = ano.toInt();
    // Years of one or two digits go through anoMaisProximo with the file date's year; longer years
    // are used as written.
    if (ano.size() <= 2)
        a = slips::engine::anoMaisProximo(a, 2, m_r.dataArquivo.year());
    return QDate(a, mes, 1);
}

bool LeitorRetorno::linha(const QString& texto)
{
    // Once the reading has stopped or become invalid, every later line is refused, so any loop
    // that breaks on false ends at the first failure.
    if (!m_r.parada.isEmpty() || m_r.invalido)
        return false;
    QString l = texto;
    if (l.endsWith(u'\r'))
        l.chop(1);
    ++m_linha;
    // Blank lines are tested before layout detection, so leading blank lines cannot decide the
    // layout; they still count in m_linha.
    if (semBrancosFinais(l).isEmpty())
        return true; // blank lines are skipped
    if (m_r.layout == Layout::Nenhum) {
        m_r.layout = reconheceLayout(l);
        if (m_r.layout == Layout::Nenhum) {
            m_r.invalido = true;
            m_r.detalhe = QStringLiteral("a primeira linha não é de um arquivo de retorno");
            return false;
        }
    }
    const int w = largura(m_r.layout);
    // Only the content without trailing blanks is measured; for example, a CNAB 400 line of 403
    // characters ending in three spaces passes and is cut to 400.
    if (semBrancosFinais(l).size() > w) {
        m_r.invalido = true;
        m_r.itens.clear();
        m_r.detalhe = QStringLiteral("a linha %1 tem mais de %2 caracteres").arg(m_linha).arg(w);
        return false;
    }
    // Shorter lines are padded with spaces and longer ones lose only blanks, so every parser can
    // read any position up to the width.
    if (l.size() != w)
        l = l.left(w).leftJustified(w, u' ');
    switch (m_r.layout) {
    case Layout::Cnab240:
        linha240(l);
        break;
    case Layout::Cnab400:
        linha400(l);
        break;
    case Layout::Guia150:
        linha150(l);
        break;
    case Layout::Nenhum:
        break;
    }
    return m_r.parada.isEmpty() && !m_r.invalido;
}

void LeitorRetorno::pendenteSemU()
{
    // A T segment still waiting when another record arrives is reported with SegmentoTSemU instead
    // of being posted.
    if (!m_temPendente)
        return;
    m_pendente.motivo = Motivo::SegmentoTSemU;
    m_r.itens << m_pendente;
    m_temPendente = false;
}

void LeitorRetorno::linha240(const QString& l)
{
    const QChar registro = posicao(l, 8);
    // File header: bank, agreement number at a bank-dependent position, and the file date.
    if (registro == u'0') {
        pendenteSemU();
        m_r.banco = campo(l, 1, 3);
        if (m_r.banco == QLatin1String("033"))
            m_convenio = campo(l, 53, 61);
        else if (m_r.banco == QLatin1String("001"))
            m_convenio = campo(l, 33, 41);
        else
            m_convenio = campo(l, 59, 64);
        // A blank or impossible date keeps the previous file date.
        const QDate data = QDate::fromString(campo(l, 144, 151), QStringLiteral("ddMMyyyy"));
        if (data.isValid())
            m_r.dataArquivo = data;
        return;
    }
    if (registro != u'3') {
        pendenteSemU(); // lot header or trailer, file trailer
        return;
    }
    const QChar segmento = posicao(l, 14);
    const QString lote = campo(l, 4, 7);
    const QString banco = campo(l, 1, 3);
    if (segmento == u'T') {
        // A new T flushes the previous one if its U never came.
        pendenteSemU();
        if (!bancoLido(banco)) {
            para(avisoSemLeitor());
            return;
        }
        ItemRetorno it;
        it.layout = Layout::Cnab240;
        it.banco = banco;
        it.linha = m_linha;
        it.convenio = m_convenio;
        if (banco == QLatin1String("104")) {
            // The 104 branch sorts T segments three ways using positions 38 to 41: with a blank at
            // 38 the item is unregistered and gets carteira and codigo; without the blank it is
            // sindical and keyed by its document; any other case reads numero from positions 42 to
            // 56.
            const bool semRegistro = posicao(l, 39) == u'9' || campo(l, 40, 41) == QLatin1String("24");
            if (semRegistro && posicao(l, 38) == u' ') {
                it.semRegistro = true;
                it.carteira = campo(l, 40, 41);
                it.numero = campo(l, 47, 56);
                it.codigo = campo(l, 49, 56);
            } else if (semRegistro) {
                it.sindical = true;
                it.documento = campo(l, 137, 148);
                const QString ano = campo(l, 80, 81);
                // With sindicalAberta the month is taken from positions 76 to 77; otherwise the
                // period month is always 3.
                it.periodoSindical = m_opcoes.sindicalAberta ? periodo(campo(l, 76, 77).toInt(), ano) : periodo(3, ano);
                it.numero = it.documento;
            } else {
                it.numero = campo(l, 42, 56);
            }
        } else if (banco == QLatin1String("033")) {
            // For 033, a blank at position 38 gives a seven-character number that is also the
            // codigo, and digitosAno and digitosAcordo are passed on to the posting; otherwise the
            // item is sindical with month 3.
            if (posicao(l, 38) == u' ') {
                it.numero = campo(l, 46, 52);
                it.codigo = it.numero;
                it.digitosAno = 1;
                it.digitosAcordo = 3;
            } else {
                it.sindical = true;
                it.documento = campo(l, 137, 148);
                it.periodoSindical = periodo(3, campo(l, 80, 81));
                it.numero = it.documento;
            }
        } else {
            it.numero = campo(l, 45, 54);
            it.codigo = campo(l, 47, 54);
        }
        // The T is held until its U; the lot is kept as well so that a U from another lot does not
        // complete it.
        m_pendente = it;
        m_lotePendente = lote;
        m_temPendente = true;
        return;
    }
    if (segmento != u'U')
        return;
    qint64 valor = 0;
    bool valido = false;
    // Bank 001 reads a single amount field; the others add two fields, for example 10000 and 250
    // give 10250. Two values of at most 17 digits cannot overflow a qint64 when added.
    if (banco == QLatin1String("001")) {
        valido = valorDe(campo(l, 78, 92), valor);
    } else {
        qint64 pago = 0, outros = 0;
        valido = valorDe(campo(l, 93, 107), pago) && valorDe(campo(l, 123, 137), outros);
        valor = pago + outros;
    }
    const QString movimento = campo(l, 16, 17);
    // Only movements 06 and 17 post; any other movement just consumes the pending T.
    const bool posta = movimento == QLatin1String("06") || movimento == QLatin1String("17");
    if (!m_temPendente || m_lotePendente != lote) {
        // Reported with its amount; of a posting movement it is a refused item and counts
        // in the total like one.
        ItemRetorno it;
        it.layout = Layout::Cnab240;
        it.banco = banco;
        it.linha = m_linha;
        it.movimento = movimento;
        it.valor = valido ? valor : 0;
        it.motivo = valido ? Motivo::SegmentoUSemT : Motivo::ValorInvalido;
        // A T from another lot is flushed before this orphan U is appended, so it comes first in
        // the items.
        pendenteSemU();
        // An orphan U with a posting movement and a valid amount still counts in the total; on
        // overflow the reading ends without adding it.
        if (valido && posta && !soma(m_r.total, valor))
            return;
        m_r.itens << it;
        return;
    }
    ItemRetorno it = m_pendente;
    m_temPendente = false;
    // The pending T is consumed without a report.
    if (!posta)
        return; // entry confirmations and other movements post nothing
    it.movimento = movimento;
    if (valido) {
        it.valor = valor;
        if (!soma(m_r.total, valor))
            return;
    } else {
        // An invalid amount is kept as an item with ValorInvalido and left out of the total.
        it.motivo = Motivo::ValorInvalido;
    }
    m_r.itens << it;
}

void LeitorRetorno::linha400(const QString& l)
{
    const QChar registro = l.at(0);
    if (registro == u'0') {
        m_r.banco = campo(l, 77, 79);
        m_convenio = campo(l, 111, 117);
        // Six digits read as day, month and two-digit year; the year is resolved against today's
        // year, or 2000 when hoje is not set, and an impossible day or month leaves the file date
        // unchanged.
        const QString d = campo(l, 95, 100);
        if (soDigitos(d)) {
            const int ano =
                slips::engine::anoMaisProximo(d.mid(4, 2).toInt(), 2, m_opcoes.hoje.isValid() ? m_opcoes.hoje.year() : 2000);
            const QDate data(ano, d.mid(2, 2).toInt(), d.left(2).toInt());
            if (data.isValid())
                m_r.dataArquivo = data;
        }
        // Only 033 and 001 are read in this layout; a header from any other bank stops the
        // reading.
        if (m_r.banco != QLatin1String("033") && m_r.banco != QLatin1String("001"))
            para(avisoSemLeitor());
        return;
    }
    const bool santander = m_r.banco == QLatin1String("033");
    const bool brasil = m_r.banco == QLatin1String("001");
    if (registro == u'1' && brasil) {
        // Details of agreements that are not of 7 digits: a layout this program does not read.
        para(avisoSemLeitor());
        return;
    }
    const bool detalhe = (registro == u'1' && santander) || (registro == u'7' && brasil);
    if (!detalhe)
        return;
    const QString ocorrencia = campo(l, 109, 110);
    static const QStringList postaSantander = {QStringLiteral("06")};
    static const QStringList postaBrasil = {QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07")};
    static const QStringList outraSantander = {QStringLiteral("07"), QStringLiteral("08")};
    static const QStringList outraBrasil = {QStringLiteral("08"), QStringLiteral("15")};
    // Occurrences are split per bank into posting and other; an occurrence in neither list is
    // skipped.
    const bool posta = (santander ? postaSantander : postaBrasil).contains(ocorrencia);
    const bool outra = (santander ? outraSantander : outraBrasil).contains(ocorrencia);
    if (!posta && !outra)
        return;
    ItemRetorno it;
    it.layout = Layout::Cnab400;
    it.banco = m_r.banco;
    it.linha = m_linha;
    it.movimento = ocorrencia;
    // Santander takes its agreement from the header, Banco do Brasil from each detail line.
    if (santander) {
        it.convenio = m_convenio;
        it.numero = campo(l, 127, 133);
        it.codigo = it.numero;
        it.digitosAno = 1;
        it.digitosAcordo = 3;
    } else {
        it.convenio = campo(l, 32, 38);
        it.numero = campo(l, 71, 80);
        it.codigo = campo(l, 73, 80);
    }
    qint64 valor = 0;
    const bool valido = valorDe(campo(l, 254, 266), valor);
    it.valor = valido ? valor : 0;
    // The occurrence is checked first, so an item with another occurrence is reported even when
    // its amount is invalid; only a valid posting amount enters the total.
    if (outra)
        it.motivo = Motivo::Ocorrencia;
    else if (!valido)
        it.motivo = Motivo::ValorInvalido;
    else if (!soma(m_r.total, valor))
        return;
    m_r.itens << it;
}

void LeitorRetorno::linha150(const QString& l)
{
    // Only lines starting with G are items; header and trailer lines are skipped.
    if (l.at(0) != u'G')
        return;
    ItemRetorno it;
    it.layout = Layout::Guia150;
    it.linha = m_linha;
    it.codigoPagador = campo(l, 78, 81);
    it.numero = it.codigoPagador;
    qint64 valor = 0, tarifa = 0;
    const bool valido = valorDe(campo(l, 82, 93), valor) && valorDe(campo(l, 94, 100), tarifa);
    // If either the amount or the fee is invalid, the item is reported and neither total changes.
    if (!valido) {
        it.motivo = Motivo::ValorInvalido;
        m_r.itens << it;
        return;
    }
    it.valor = valor;
    it.tarifa = tarifa;
    // Amount and fee have separate totals; if the fee overflows after the amount was added, the
    // reading is invalid and nothing is kept anyway.
    if (!soma(m_r.total, valor) || !soma(m_r.totalTarifas, tarifa))
        return;
    // A payer code that is not all digits gives pagador 0.
    it.pagador = soDigitos(it.codigoPagador) ? it.codigoPagador.toInt() : 0;
    const QString ano = campo(l, 61, 64);
    const QString mes = campo(l, 65, 66);
    // The due month is the first day of the month at positions 61 to 66; non-digits or a month
    // outside 1 to 12 leave it invalid, and so does the period.
    const QDate vencimento = soDigitos(ano) && soDigitos(mes) ? QDate(ano.toInt(), mes.toInt(), 1) : QDate();
    // The contribution digit of the guide code: its kind, and whether the month paid for is the
    // one before the due month.
    struct Contribuicao {
        char16_t digito;
        int tipo;
        bool mesAnterior;
    };
    static const Contribuicao contribuicoes[] = {{u'1', 3, true}, {u'2', 2, false}, {u'3', 4, true}, {u'5', 5, false}};
    // A digit at position 69 that is not in the table leaves ContribuicaoNaoIdentificada. For a
    // digit marked mesAnterior, a due month of January gives December of the year before, because
    // addMonths crosses the year.
    it.motivo = Motivo::ContribuicaoNaoIdentificada;
    for (const Contribuicao& c : contribuicoes)
        if (posicao(l, 69) == QChar(c.digito)) {
            it.motivo = Motivo::Nenhum;
            it.tipo = c.tipo;
            it.periodo = c.mesAnterior && vencimento.isValid() ? vencimento.addMonths(-1) : vencimento;
        }
    m_r.itens << it;
}

LeituraRetorno LeitorRetorno::resultado()
{
    // A waiting T is flushed only when the reading has neither stopped nor become invalid, so a
    // failed reading stays without items.
    if (m_r.parada.isEmpty() && !m_r.invalido)
        pendenteSemU();
    // No lines, or only blank ones, leave the layout undecided and make the file invalid as empty.
    if (m_r.layout == Layout::Nenhum && !m_r.invalido && m_r.parada.isEmpty()) {
        m_r.invalido = true;
        m_r.detalhe = QStringLiteral("o arquivo está vazio");
    }
    return m_r;
}

LeituraRetorno leLinhas(const QStringList& linhas, const OpcoesLeitura& opcoes)
{
    LeitorRetorno leitor(opcoes);
    for (const QString& l : linhas)
        if (!leitor.linha(l))
            break;
    return leitor.resultado();
}

LeituraRetorno leArquivo(const QString& arquivo, const OpcoesLeitura& opcoes,
                         const std::function<void(qint64, qint64)>& progresso)
{
    QFile f(arquivo);
    // Failing to open the file, like a read error inside the loop, throws runtime_error carrying
    // the reason text from motivoErroArquivo.
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(motivoErroArquivo(f).toStdString());
    LeitorRetorno leitor(opcoes);
    const qint64 tamanho = f.size();
    // No line of a return file is longer than 400 characters plus its line end: a longer one
    // (a binary file, a file without line ends) ends the reading at once.
    constexpr qint64 maximo = 1024;
    qint64 lidos = 0;
    int n = 0;
    while (!f.atEnd()) {
        const QByteArray bytes = f.readLine(maximo);
        if (bytes.isEmpty() && f.error() != QFileDevice::NoError)
            throw std::runtime_error(motivoErroArquivo(f).toStdString());
        lidos += bytes.size();
        QByteArray linha = bytes;
        // Only the LF is removed here; a CR before it is removed by linha().
        if (linha.endsWith('\n'))
            linha.chop(1);
        else if (!f.atEnd()) {
            // Cut at the limit: far longer than any layout.
            leitor.linha(decodificaWindows1252(linha) + QString(500, u'X'));
            break;
        }
        if (!leitor.linha(decodificaWindows1252(linha)))
            break;
        // Progress is reported as bytes read out of file size every 4096 lines, and once more when
        // reading ends.
        if (progresso && ++n % 4096 == 0)
            progresso(lidos, tamanho);
    }
    if (progresso)
        progresso(lidos, tamanho);
    return leitor.resultado();
}

} // namespace retornos
