/*
 * Builds the digit strings printed on slips: the due-date factor, 44-digit boleto bar codes with
 * their 47-digit typable line and its printed mask, collection codes with their four checked
 * blocks, and the kind-and-month prefix of unregistered slip numbers, which decodificaNumero reads
 * back. The two guide builders chain the lower functions in a fixed order: they check the input,
 * assemble 43 digits, insert the general check digit, then derive the printed forms from the
 * finished code. A failed check fills only `recusa` and returns at once, so the code fields stay
 * empty. Lower builders signal bad input with an empty string rather than a refusal.
 */
#include "slips/engine/Codigos.h"

#include "core/helpers/DigitosVerificadores.h"

namespace slips::engine {

namespace {

// Built once, on the first call.
const QDate& dataBase()
{
    static const QDate base(1997, 10, 7);
    return base;
}

// An empty string counts as not digits, so every length-plus-digits check below also rejects an
// empty input.
bool soDigitos(const QString& s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}

QString apenasDigitos(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (c >= u'0' && c <= u'9')
            out.append(c);
    return out;
}

// Left-pads with zeros and never truncates, so callers bound the value first: 37 at width 4 gives
// "0037".
QString zeros(qint64 n, int width)
{
    return QString::number(n).rightJustified(width, u'0');
}

} // namespace

// Days 0 to 9999 are the factor itself; from day 10000 it cycles through 1000..9999. Day 10000
// gives 1000, day 18999 gives 9999, and day 19000 gives 1000 again.
int fatorVencimento(const QDate& vencimento)
{
    if (!vencimento.isValid())
        return -1;
    const qint64 dias = dataBase().daysTo(vencimento);
    if (dias < 0)
        return -1;
    if (dias <= 9999)
        return int(dias);
    return int((dias - 10000) % 9000) + 1000;
}

// The factor never exceeds 9999, so the result is always four digits.
QString fatorVencimentoTexto(const QDate& vencimento)
{
    const int f = fatorVencimento(vencimento);
    return f < 0 ? QString() : zeros(f, 4);
}

// The upper bound is the largest value that fits the ten digits.
QString valorCodigo(qint64 centavos)
{
    if (centavos < 0 || centavos > 9999999999LL)
        return {};
    return zeros(centavos, 10);
}

// Only the total length of 43 is checked, not each part. The general check digit is computed over
// those 43 digits and inserted after the fourth, giving 44.
QString montaCodigoBarras(const QString& banco3, const QString& fator4, const QString& valor10, const QString& campoLivre25)
{
    const QString sem = banco3 + u'9' + fator4 + valor10 + campoLivre25;
    if (sem.size() != 43 || !soDigitos(sem))
        return {};
    return sem.left(4) + QString::number(DigitoCodigoBarras(sem)) + sem.mid(4);
}

// Field 1 is the first four digits plus positions 19..23, field 2 is 24..33, and field 3 is
// 34..43, each followed by its modulo-10 digit. Then come the general check digit (position 4) and
// the factor and value (5..18): 9+1+10+1+10+1+1+14 = 47 digits.
QString linhaDigitavel(const QString& b)
{
    if (b.size() != 44 || !soDigitos(b))
        return {};
    const QString c1 = b.left(4) + b.mid(19, 5);
    const QString c2 = b.mid(24, 10);
    const QString c3 = b.mid(34, 10);
    return c1 + QString::number(Modulo10(c1)) + c2 + QString::number(Modulo10(c2)) + c3 + QString::number(Modulo10(c3))
        + b.mid(4, 1) + b.mid(5, 14);
}

// Splits each 11-digit field as 5 and 6 around a dot, then adds the single check digit and the 14
// digits.
QString mascaraLinhaDigitavel(const QString& l)
{
    if (l.size() != 47)
        return {};
    const QString sep = QStringLiteral("  ");
    return l.left(5) + u'.' + l.mid(5, 5) + sep + l.mid(10, 5) + u'.' + l.mid(15, 6) + sep + l.mid(21, 5) + u'.' + l.mid(26, 6)
        + sep + l.mid(32, 1) + sep + l.mid(33, 14);
}

// The modulo-10 digit is computed over all 43 digits and inserted at index 3.
QString montaCodigoArrecadacao(const QString& d)
{
    if (d.size() != 43 || !soDigitos(d))
        return {};
    return d.left(3) + QString::number(Modulo10(d)) + d.mid(3);
}

// Only the length is checked here; its callers pass a code that montaCodigoArrecadacao has already
// validated.
QStringList blocosArrecadacao(const QString& c)
{
    QStringList out;
    if (c.size() != 44)
        return out;
    for (int i = 0; i < 4; ++i) {
        const QString bloco = c.mid(i * 11, 11);
        out << bloco + u' ' + QString::number(Modulo10(bloco));
    }
    return out;
}

// SocioUsuario and Acordo have no block and get an empty result, which codigoGuiaSindicato turns
// into a refusal.
QString blocoGuia(int guia)
{
    switch (guia) {
    case Confederativa:
        return QStringLiteral("100000000");
    case Negocial:
        return QStringLiteral("200000000");
    case Associativa:
        return QStringLiteral("300000000");
    case OutrasGuias:
        return QStringLiteral("500000000");
    default:
        return {};
    }
}

// The checks run in order, and the first failure sets the refusal and returns. The year bound
// keeps yyyyMMdd at eight digits, so 3+19+8+9+4 gives exactly the 43 digits the collection code
// needs.
CodigoGuia codigoGuiaSindicato(int guia, const QString& blocoFixo19, const QDate& vencimento, int patronal)
{
    CodigoGuia r;
    const QString bloco = blocoGuia(guia);
    if (bloco.isEmpty()) {
        r.recusa = {QStringLiteral("Guia"), QStringLiteral("Esta contribuição não tem guia do sindicato.")};
        return r;
    }
    if (blocoFixo19.size() != 19 || !soDigitos(blocoFixo19)) {
        r.recusa = {QStringLiteral("CNPJ"),
                    QStringLiteral("A identificação da empresa no código de arrecadação deve ter 19 dígitos.")};
        return r;
    }
    if (!vencimento.isValid() || vencimento.year() < 1000 || vencimento.year() > 9999) {
        r.recusa = {QStringLiteral("dtVencimento"), QStringLiteral("Data de vencimento inválida.")};
        return r;
    }
    if (patronal < 0 || patronal > 9999) {
        r.recusa = {QStringLiteral("Patronal_ID"),
                    QStringLiteral("O código da empresa %1 não cabe nos 4 dígitos do código de arrecadação.").arg(patronal)};
        return r;
    }
    r.codigoBarras = montaCodigoArrecadacao(QStringLiteral("867") + blocoFixo19 + vencimento.toString(QStringLiteral("yyyyMMdd"))
                                            + bloco + zeros(patronal, 4));
    r.blocos = blocosArrecadacao(r.codigoBarras);
    return r;
}

// "999.999.99999-9" yields its 12 digits.
QString digitosCodigoEntidade(const QString& codigo)
{
    const QString d = apenasDigitos(codigo);
    if (d.size() != 12 || d == QStringLiteral("000000000000"))
        return {};
    return d;
}

CodigoGuiaSindical codigoGuiaSindical(const EntradaGuiaSindical& e)
{
    CodigoGuiaSindical r;
    const QString entidade = digitosCodigoEntidade(e.codigoEntidade);
    if (entidade.isEmpty()) {
        r.recusa = {QStringLiteral("Codigo"),
                    QStringLiteral("ATENÇÃO! É necessário indicar o Código da Entidade Sindical para poder imprimir a "
                                   "Guia Sindical")};
        return r;
    }
    const QString contribuinte = apenasDigitos(e.cnpjCei);
    // Longer numbers are allowed; only the first 12 digits become the taxpayer number.
    if (contribuinte.size() < 12) {
        r.recusa = {QStringLiteral("CNPJ/CEI"),
                    QStringLiteral("O CNPJ/CEI da empresa deve ter pelo menos 12 dígitos para a Guia Sindical.")};
        return r;
    }
    const QString cnae = e.cnae.trimmed();
    if (cnae.size() != 3 || !soDigitos(cnae) || cnae == QStringLiteral("000")) {
        r.recusa = {QStringLiteral("CNAEID"),
                    QStringLiteral("O código de atividade da empresa deve ter 3 dígitos para a Guia Sindical.")};
        return r;
    }
    r.fator = fatorVencimentoTexto(e.vencimento);
    if (r.fator.isEmpty()) {
        r.recusa = {QStringLiteral("dtVencimento"), QStringLiteral("Data de vencimento inválida.")};
        return r;
    }
    // The five digits after the first six of the entity code.
    const QString grupo = entidade.mid(6, 5);
    r.nossoNumero = contribuinte.left(12);
    // 2+5+1+3+12+2 = 25 digits, the free-field length that montaCodigoBarras requires.
    r.campoLivre = QStringLiteral("97") + grupo + cnae.at(0) + QStringLiteral("177") + r.nossoNumero + cnae.mid(1, 2);
    r.codigoBarras = montaCodigoBarras(QStringLiteral("104"), r.fator, QStringLiteral("0000000000"), r.campoLivre);
    r.linhaDigitavel = linhaDigitavel(r.codigoBarras);
    r.linhaImpressa = mascaraLinhaDigitavel(r.linhaDigitavel);
    const QString agencia = e.agenciaSindical.trimmed();
    if (e.formatarSindical) {
        r.agenciaCodigo = agencia + QStringLiteral("/S-") + grupo;
        r.codigoEntidade = QStringLiteral("S ") + grupo + u'-' + entidade.right(1);
    } else {
        r.agenciaCodigo = agencia + u'/' + e.codigoEntidade.trimmed();
        r.codigoEntidade = e.codigoEntidade.trimmed();
    }
    return r;
}

// codigoMes(SocioUsuario, 3) is "13" and month 11 is "61". For OutrasGuias, months 1..9 give
// 51..59 and months 10..12 give "00".."02".
QString codigoMes(int guia, int mes)
{
    if (guia == Acordo)
        return QStringLiteral("99");
    if (mes < 1 || mes > 12)
        return {};
    int baixo = 0, alto = 0;
    switch (guia) {
    case SocioUsuario:
        baixo = 10;
        alto = 50;
        break;
    case Negocial:
        baixo = 20;
        alto = 60;
        break;
    case Confederativa:
        baixo = 30;
        alto = 70;
        break;
    case Associativa:
        baixo = 40;
        alto = 80;
        break;
    case OutrasGuias:
        if (mes >= 10)
            return u'0' + QString::number(mes - 10);
        baixo = 50;
        break;
    default:
        return {};
    }
    return QString::number(mes + (mes <= 9 ? baixo : alto));
}

// With reference 2026 and the ending 99, the candidates are 1999 and 2099 (27 years away against
// 73), so the result is 1999. The double modulo keeps the remainder in 0..base-1.
int anoMaisProximo(int finalAno, int digitos, int anoReferencia)
{
    const int base = digitos == 1 ? 10 : 100;
    // The candidate at or below the reference, and the one above it: the nearer wins, the past on a tie.
    int abaixo = anoReferencia - ((anoReferencia - finalAno) % base + base) % base;
    const int acima = abaixo + base;
    return (acima - anoReferencia < anoReferencia - abaixo) ? acima : abaixo;
}

int anoUmDigito(int digito, int anoReferencia)
{
    // A slip is printed before it is paid, at most a year ahead: the latest year ending in the
    // digit that is not after the year following the reading.
    const int limite = anoReferencia + 1;
    // With reference 2026, the digit 7 gives 2027 and the digit 8 gives 2018.
    return limite - ((limite - digito) % 10 + 10) % 10;
}

NumeroDecodificado decodificaNumero(const QString& d, int digitosAno, int digitosAcordo, const QDate& lidoEm)
{
    NumeroDecodificado r;
    if (d.size() < 2 || !soDigitos(d))
        return r;
    if (d.left(2) == QStringLiteral("99")) {
        // An agreement needs no year or date: "99001203" with four agreement digits gives guide 12
        // and instalment 3.
        if (d.size() < 2 + digitosAcordo + 2)
            return r;
        r.acordo = true;
        r.tipo = 99;
        r.guiaAcordo = d.mid(2, digitosAcordo).toInt();
        r.parcela = d.mid(2 + digitosAcordo, 2).toInt();
        r.valido = true;
        return r;
    }
    if (d.size() < 2 + digitosAno + 4 || (digitosAno != 1 && digitosAno != 2) || !lidoEm.isValid())
        return r;
    // Indexed by the first digit, these tables invert codigoMes. For "61", dezenas[6] is 1, so the
    // month is 11 and the kind is 9, matching codigoMes(SocioUsuario, 11).
    static const int tipos[10] = {5, 9, 2, 3, 4, 5, 9, 2, 3, 4};
    static const int dezenas[10] = {1, 0, 0, 0, 0, 0, 1, 1, 1, 1};
    const int primeiro = d.at(0).unicode() - u'0';
    const int mes = dezenas[primeiro] * 10 + (d.at(1).unicode() - u'0');
    // Pairs that codigoMes never produces, such as "10" (month 0), are rejected here.
    if (mes < 1 || mes > 12)
        return r;
    const int finalAno = d.mid(2, digitosAno).toInt();
    const int ano = digitosAno == 1 ? anoUmDigito(finalAno, lidoEm.year()) : anoMaisProximo(finalAno, 2, lidoEm.year());
    r.tipo = tipos[primeiro];
    r.periodo = QDate(ano, mes, 1);
    r.pagador = d.mid(2 + digitosAno, 4).toInt();
    r.valido = true;
    return r;
}

} // namespace slips::engine
