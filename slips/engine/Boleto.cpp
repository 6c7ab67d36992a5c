/*
 * Computes one slip's bank codes in a single Calculo pass. executa checks the bank, kind and
 * payer, fixes the due date and amount, then runs the bank's routine. That routine validates the
 * account fields, builds the 25-digit free field and the printed labels, and hands the free field
 * to fecha for the bar code and typable line. Any field that makes the code impossible throws
 * Impossivel through recusa; calculaBoleto catches it and returns a fresh result carrying only the
 * refusal, so partial codes never leave. Calculo keeps references to its input and lives only
 * within that call.
 */
#include "slips/engine/Boleto.h"

#include "core/helpers/DigitosVerificadores.h"

namespace slips::engine {

namespace {

// Carries the column or form field to blame and the message; it is thrown only in this file and
// caught only by calculaBoleto.
struct Impossivel {
    QString campo;
    QString mensagem;
};

[[noreturn]] void recusa(const QString& campo, const QString& mensagem)
{
    throw Impossivel{campo, mensagem};
}

// An empty string does not count as all digits, so every check that uses this also refuses blanks.
bool soDigitos(const QString& s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}

// Drops every character except 0 to 9, e.g. "12.345-6" becomes "123456".
QString apenasDigitos(const QString& s)
{
    QString out;
    for (QChar c : s)
        if (c >= u'0' && c <= u'9')
            out.append(c);
    return out;
}

// rightJustified pads but never truncates, so callers such as pagador, acordoNum and parcelaNum
// range-check their values first.
QString zeros(qint64 n, int largura)
{
    return QString::number(n).rightJustified(largura, u'0');
}

QString dv11(const QString& s)
{
    return QString::number(Modulo11(s));
}

// A numeric account field, trimmed and zero-padded to the bank's width; leading zeros beyond the
// width are dropped, any other excess is refused.
QString campoConta(const QString& valor, int largura, const QString& campo, const QString& rotulo)
{
    QString t = valor.trimmed();
    if (t.isEmpty())
        recusa(campo, QStringLiteral("%1 da conta bancária não preenchido.").arg(rotulo));
    if (!soDigitos(t))
        recusa(campo, QStringLiteral("%1 da conta bancária deve conter apenas dígitos: \"%2\".").arg(rotulo, t));
    // E.g. width 4: "0001234" loses zeros down to "1234"; "012345" stops at "12345" and is
    // refused; "12" is padded to "0012".
    while (t.size() > largura && t.startsWith(u'0'))
        t.remove(0, 1);
    if (t.size() > largura)
        recusa(campo, QStringLiteral("%1 da conta bancária não cabe em %2 dígitos: \"%3\".").arg(rotulo).arg(largura).arg(t));
    return t.rightJustified(largura, u'0');
}

// A field that must have exactly the given number of digits.
QString campoExato(const QString& valor, int largura, const QString& campo, const QString& rotulo, const QString& banco)
{
    const QString t = valor.trimmed();
    // Unlike campoConta, no zeros are added or dropped: with width 7, a six-digit "123456" is
    // refused.
    if (t.size() != largura || !soDigitos(t))
        recusa(campo,
               QStringLiteral("%1 da conta bancária deve ter %2 dígitos no banco %3: \"%4\".")
                   .arg(rotulo)
                   .arg(largura)
                   .arg(banco, t));
    return t;
}

// The first eight characters of Conta (account and digit on Santander and Caixa).
QString contaOito(const QString& conta)
{
    // Anything after the eighth character is ignored, e.g. "12345678-9" gives "12345678" and
    // "1234" gives "00001234".
    const QString t = conta.trimmed().left(8);
    if (t.isEmpty())
        recusa(QStringLiteral("Conta"), QStringLiteral("Conta da conta bancária não preenchida."));
    if (!soDigitos(t))
        recusa(QStringLiteral("Conta"),
               QStringLiteral("Os oito primeiros caracteres da Conta devem ser dígitos: \"%1\".").arg(t));
    return t.rightJustified(8, u'0');
}

class Calculo {
public:
    explicit Calculo(const EntradaBoleto& e) : e_(e), c_(e.conta) { }

    CodigoBoleto executa()
    {
        r_.recusa = {};
        banco_ = bancoNumero();
        registrado_ = c_.BoletoRegistrado;
        // Registered accounts at banks other than 399 print the row's NossoNumero, so the row must
        // exist; this guard is what lets registrado() dereference e_.boleto. 399 builds its number
        // from kind and payer even when registered.
        if (registrado_ && banco_ != 399 && !e_.boleto)
            recusa(QStringLiteral("NossoNumero"), QStringLiteral("Boleto não processado para este pagador."));
        if (e_.guia < SocioUsuario || e_.guia > Acordo)
            recusa(QStringLiteral("Guia"), QStringLiteral("Tipo de boleto desconhecido: %1.").arg(e_.guia));
        // The payer fills four digits only where the number is built here: agreements use
        // agreement and instalment instead, and registered non-399 accounts use the row's number.
        if (e_.guia != Acordo && (e_.pagador < 0 || e_.pagador > 9999) && !(registrado_ && banco_ != 399))
            recusa(campoPagador(), QStringLiteral("O código %1 não cabe nos 4 dígitos do nosso número.").arg(e_.pagador));
        // Both must run before the bank routine because fecha reads r_.fator and r_.valor.
        vencimento();
        valor();
        switch (banco_) {
        case 1:
            bb();
            break;
        case 33:
            santander();
            break;
        case 104:
            caixa();
            break;
        case 399:
            hsbc();
            break;
        default:
            recusa(QStringLiteral("Banco_ID"), QStringLiteral("Banco %1 não implementado.").arg(c_.Banco_ID.trimmed()));
        }
        return r_;
    }

private:
    const EntradaBoleto& e_;
    const ContaBancaria& c_;
    CodigoBoleto r_;
    int banco_ = 0;
    bool registrado_ = false;

    QString campoPagador() const { return e_.guia == SocioUsuario ? QStringLiteral("Socio_ID") : QStringLiteral("Patronal_ID"); }

    int bancoNumero() const
    {
        const QString t = c_.Banco_ID.trimmed();
        bool ok = false;
        const int n = t.toInt(&ok);
        // toInt alone would accept a sign such as "+1"; soDigitos refuses that and a blank. E.g.
        // "033" passes as 33.
        if (!ok || !soDigitos(t))
            recusa(QStringLiteral("Banco_ID"), QStringLiteral("Banco %1 não implementado.").arg(t));
        // SocioUsuario slips are refused on 033, so that kind only reaches 001, 104 and 399.
        const bool suportado = n == 1 || n == 104 || n == 399 || (n == 33 && e_.guia != SocioUsuario);
        if (!suportado)
            recusa(QStringLiteral("Banco_ID"), QStringLiteral("Banco %1 não implementado.").arg(t));
        return n;
    }

    // Where a boleto row exists its due date is the one printed and encoded; otherwise the form's
    // (for agreements, the instalment's).
    void vencimento()
    {
        r_.vencimento = e_.boleto ? e_.boleto->Vencimento : e_.vencimento;
        r_.fator = fatorVencimentoTexto(r_.vencimento);
        // The refusal names the row's column when the date came from the row, and the form's field
        // otherwise.
        if (r_.fator.isEmpty())
            recusa(e_.boleto ? QStringLiteral("Vencimento") : QStringLiteral("dtVencimento"),
                   QStringLiteral("Data de vencimento inválida para o código de barras."));
    }

    void valor()
    {
        qint64 v = 0;
        // A boleto row's amount is used only on registered accounts; an unregistered account's row
        // supplies just its due date.
        const bool comLinha = registrado_ && e_.boleto.has_value();
        // Worked cases: an unregistered Associativa slip on 104 with valor 1500 encodes 1500; an
        // unregistered Negocial slip encodes 0, leaving the boxes empty; on 399, every kind except
        // SocioUsuario encodes 0.
        switch (e_.guia) {
        case SocioUsuario:
            if (banco_ == 399)
                v = e_.valor;
            else if (comLinha)
                v = e_.boleto->Valor;
            else if (banco_ == 1)
                v = e_.valor;
            break;
        case Acordo:
            if (banco_ == 399) // its layout encodes no amount, on instalments too
                break;
            if (!registrado_)
                v = e_.valor;
            else if (comLinha && e_.mostrarValor && banco_ != 399)
                v = e_.boleto->Valor;
            break;
        default:
            if (banco_ == 399)
                break;
            if (comLinha) {
                if (e_.mostrarValor)
                    v = e_.boleto->Valor;
            } else if (e_.guia == Associativa) {
                v = e_.valor;
            }
        }
        if (v == 1) // "filled in by the payer"
            v = 0;
        // Ten digits bound the centavos at 9999999999.
        if (v < 0 || v > 9999999999LL)
            recusa(QStringLiteral("Valor"), QStringLiteral("O valor do boleto não cabe nos 10 dígitos do código de barras."));
        r_.valor = v;
    }

    // Negocial and OutrasGuias date their number by the form's due date; the other kinds use the
    // competence month.
    QDate referencia() const { return (e_.guia == Negocial || e_.guia == OutrasGuias) ? e_.vencimento : e_.competencia; }

    QString mes() const
    {
        const QDate ref = referencia();
        if (!ref.isValid())
            recusa(e_.guia == Negocial || e_.guia == OutrasGuias ? QStringLiteral("dtVencimento")
                                                                 : QStringLiteral("dtCompetencia"),
                   QStringLiteral("Data de referência do nosso número inválida."));
        return codigoMes(e_.guia, ref.month());
    }

    // E.g. a 2024 reference gives "24" here and "4" from ano1.
    QString ano2() const { return zeros(referencia().year() % 100, 2); }
    QString ano1(const QDate& d) const { return QString::number(d.year() % 10); }
    QString pagador() const { return zeros(e_.pagador, 4); }

    QString acordoNum(int largura) const
    {
        // Width 3 (Santander) allows 0 to 999 and width 4 allows 0 to 9999, so agreement 1234 is
        // refused on Santander.
        const int limite = largura == 3 ? 999 : 9999;
        if (e_.acordo < 0 || e_.acordo > limite)
            recusa(QStringLiteral("GuiaAcordo_ID"),
                   QStringLiteral("O número do acordo %1 não cabe nos %2 dígitos do nosso número.").arg(e_.acordo).arg(largura));
        return zeros(e_.acordo, largura);
    }

    QString parcelaNum() const
    {
        if (e_.parcela < 0 || e_.parcela > 99)
            recusa(QStringLiteral("Parcela"),
                   QStringLiteral("A parcela %1 não cabe nos 2 dígitos do nosso número.").arg(e_.parcela));
        // E.g. instalment 7 becomes "07".
        return zeros(e_.parcela, 2);
    }

    // Month code, two-digit year and payer; for agreements "99", the agreement and the instalment.
    QString mesAnoPagador() const
    {
        if (e_.guia == Acordo)
            return QStringLiteral("99") + acordoNum(4) + parcelaNum();
        return mes() + ano2() + pagador();
    }

    QString registrado(int largura) const
    {
        QString t = e_.boleto->NossoNumero.trimmed();
        if (!soDigitos(t))
            recusa(QStringLiteral("NossoNumero"), QStringLiteral("Nosso número do boleto não numérico: \"%1\".").arg(t));
        // E.g. "00000012345" with width 10 drops one zero and gives "0000012345".
        while (t.size() > largura && t.startsWith(u'0'))
            t.remove(0, 1);
        if (t.size() > largura)
            recusa(QStringLiteral("NossoNumero"), QStringLiteral("Nosso número %1 não cabe em %2 dígitos.").arg(t).arg(largura));
        return t.rightJustified(largura, u'0');
    }

    void fecha(const QString& banco3, const QString& campoLivre)
    {
        // Each bank routine must produce exactly 25 digits; a part of the wrong width anywhere in
        // the routine surfaces here as a refusal rather than as a bad bar code.
        if (campoLivre.size() != 25 || !soDigitos(campoLivre))
            recusa(QStringLiteral("Banco_ID"), QStringLiteral("Campo livre do código de barras inválido."));
        // Stored before the labels are built, because sigcbRotulos reads it back.
        r_.campoLivre = campoLivre;
        r_.codigoBarras = montaCodigoBarras(banco3, r_.fator, valorCodigo(r_.valor), campoLivre);
        if (r_.codigoBarras.size() != 44)
            recusa(QStringLiteral("Banco_ID"), QStringLiteral("Código de barras inválido."));
        r_.linhaDigitavel = linhaDigitavel(r_.codigoBarras);
        r_.linhaImpressa = mascaraLinhaDigitavel(r_.linhaDigitavel);
    }

    void bb()
    {
        r_.layout = QStringLiteral("001");
        const QString convenio =
            campoExato(c_.Convenio, 7, QStringLiteral("Convenio"), QStringLiteral("Convênio"), QStringLiteral("001"));
        const QString carteira = campoConta(c_.Carteira, 2, QStringLiteral("Carteira"), QStringLiteral("Carteira"));
        // Registered: the 7-digit agreement plus the 10-digit row number, 17 digits. Unregistered:
        // agreement, "00" and mesAnoPagador, which must be 8 digits to keep the free field at 6 +
        // 17 + 2 = 25.
        const QString nn = registrado_ ? convenio + registrado(10) : convenio + QStringLiteral("00") + mesAnoPagador();
        fecha(QStringLiteral("001"), QStringLiteral("000000") + nn + carteira);
        r_.nossoNumero = nn;
        r_.nossoNumeroCurto = nn;
        r_.numeroDocumento = registrado_ ? e_.boleto->NossoNumero.trimmed() : QString();
        r_.agenciaCodigo = c_.Agencia.trimmed() + u'-' + c_.DigitoAgencia.trimmed() + u'/' + c_.Conta.trimmed() + u'-'
            + c_.DigitoConta.trimmed();
        // Confederativa shows the Carteira code; every other kind shows its description.
        r_.carteira = e_.guia == Confederativa ? c_.Carteira.trimmed() : c_.DescCarteira.trimmed();
    }

    void santander()
    {
        r_.layout = QStringLiteral("033");
        r_.carteira = c_.DescCarteira.trimmed();
        if (registrado_) {
            const QString beneficiario =
                campoConta(c_.Convenio.trimmed().left(7), 7, QStringLiteral("Convenio"), QStringLiteral("Convênio"));
            // Free field: '9', 7 agreement digits, the 13-digit number (12 plus a modulo-11
            // digit), '0' and the 3-digit variation, 25 in all.
            const QString base = QStringLiteral("00000") + registrado(7);
            const QString nn = base + dv11(base);
            const QString variacao =
                campoConta(c_.VariacaoCarteira, 3, QStringLiteral("VariacaoCarteira"), QStringLiteral("Carteira Boletos"));
            fecha(QStringLiteral("033"), u'9' + beneficiario + nn + u'0' + variacao);
            r_.agenciaCodigo = c_.Agencia.trimmed() + u'/' + c_.Convenio.trimmed();
            r_.nossoNumero = nn;
            r_.nossoNumeroCurto = base;
            r_.numeroDocumento = e_.boleto->NossoNumero.trimmed();
            return;
        }
        const QString agencia = campoConta(c_.Agencia, 3, QStringLiteral("Agencia"), QStringLiteral("Agência"));
        const QString k = agencia + contaOito(c_.Conta);
        const QString s =
            e_.guia == Acordo ? QStringLiteral("99") + acordoNum(3) + parcelaNum() : mes() + ano1(referencia()) + pagador();
        const QString base = k + s + QStringLiteral("00033");
        fecha(QStringLiteral("033"), base + CalculaDuploDigito(base));
        // E.g. agency "012" with Conta "12345678" prints "012 1234567 8": the agency, the first
        // seven account digits, then the last one.
        r_.agenciaCodigo = k.left(3) + u' ' + k.mid(3, 7) + u' ' + k.mid(10, 1);
        // Confederativa and Associativa separate agency and number with a slash; other kinds use a
        // space.
        const QChar sep = (e_.guia == Confederativa || e_.guia == Associativa) ? u'/' : u' ';
        r_.nossoNumeroCurto = agencia + sep + s;
        r_.nossoNumero = r_.nossoNumeroCurto + u'-' + QString::number(Modulo10Pesos7319(agencia + s));
    }

    void caixa()
    {
        const QString tipo = c_.TipoCobranca.trimmed().toUpper();
        const bool temConvenio = !c_.Convenio.trimmed().isEmpty();
        // SICAP applies only to Negocial and Confederativa; other kinds on a SICAP account fall
        // through to the layouts below.
        if (tipo == QStringLiteral("SICAP") && (e_.guia == Negocial || e_.guia == Confederativa)) {
            sicap();
            return;
        }
        r_.layout = QStringLiteral("104");
        r_.carteira = c_.DescCarteira.trimmed();
        if (registrado_) {
            if (tipo != QStringLiteral("SIGCB"))
                recusa(QStringLiteral("TipoCobranca"),
                       QStringLiteral("Boletos registrados da Caixa exigem o tipo de cobrança SIGCB."));
            const QString convenio =
                campoExato(c_.Convenio, 6, QStringLiteral("Convenio"), QStringLiteral("Convênio"), QStringLiteral("104"));
            const QString p1 = convenio + dv11(convenio);
            // Free field: agreement and its digit (7), "00010004" and the row's 9 digits (17),
            // then one modulo-11 digit over both, 25 in all.
            const QString p2 = QStringLiteral("00010004") + registrado(9);
            fecha(QStringLiteral("104"), p1 + p2 + dv11(p1 + p2));
            sigcbRotulos(convenio);
            return;
        }
        const QString numero = mesAnoPagador();
        if (!temConvenio) {
            const QString carteira = campoConta(c_.Carteira, 2, QStringLiteral("Carteira"), QStringLiteral("Carteira"));
            const QString agencia = campoConta(c_.Agencia, 4, QStringLiteral("Agencia"), QStringLiteral("Agência"));
            const QString operacao = campoConta(c_.Operacao, 3, QStringLiteral("Operacao"), QStringLiteral("Operação"));
            const QString p1 = carteira + numero;
            // Free field: 2-digit portfolio plus the 8-digit number, then 4-digit agency, 3-digit
            // operation and 8 account digits, 10 + 15 = 25.
            const QString p2 = agencia + operacao + contaOito(c_.Conta);
            fecha(QStringLiteral("104"), p1 + p2);
            const QString conta = c_.Conta.trimmed();
            // A Conta of ten or more characters carries its digit in the tenth position; otherwise
            // DigitoConta is printed.
            const QString digito = conta.size() >= 10 ? conta.mid(9, 1) : c_.DigitoConta.trimmed();
            r_.agenciaCodigo = p2.left(4) + u'.' + p2.mid(4, 3) + u'.' + p2.mid(7, 8) + u'-' + digito;
            r_.nossoNumero = p1 + u'-' + dv11(p1);
            r_.nossoNumeroCurto = p1;
            r_.numeroDocumento = r_.nossoNumeroCurto;
            return;
        }
        // Unlike the registered path, the agreement here may be shorter and is zero-padded to 6.
        const QString convenio = campoConta(c_.Convenio, 6, QStringLiteral("Convenio"), QStringLiteral("Convênio"));
        if (tipo == QStringLiteral("SIGCB")) {
            // The number's first digit says "not registered" (2) from the account's flag, whatever
            // Carteira holds; its second comes from Carteira.
            const QString carteira = campoConta(c_.Carteira, 2, QStringLiteral("Carteira"), QStringLiteral("Carteira"));
            const QString p1 = convenio + dv11(convenio);
            const QString p2 = QStringLiteral("0002000") + carteira.at(1) + u'0' + numero;
            fecha(QStringLiteral("104"), p1 + p2 + dv11(p1 + p2));
            sigcbRotulos(convenio);
        } else if (tipo == QStringLiteral("SINCO")) {
            const QString numero18 = QStringLiteral("9000000000") + numero;
            // '1', 6 agreement digits and the 18-digit number make 25.
            fecha(QStringLiteral("104"), u'1' + convenio + numero18);
            const QString agencia = c_.Agencia.trimmed();
            r_.agenciaCodigo = agencia + u'/' + c_.Convenio.trimmed() + u'-' + dv11(apenasDigitos(agencia) + convenio);
            r_.nossoNumero = numero18 + u'-' + dv11(numero18);
            r_.nossoNumeroCurto = numero18;
            r_.numeroDocumento = numero18;
        } else {
            recusa(QStringLiteral("TipoCobranca"),
                   QStringLiteral("Tipo de cobrança \"%1\" da Caixa sem layout de boleto para esta guia.")
                       .arg(c_.TipoCobranca.trimmed()));
        }
    }

    // SIGCB: the printed number is the one in the bar code: its two constants, the 15-digit
    // sequence and the modulo-11 digit.
    void sigcbRotulos(const QString& convenio)
    {
        const QString& f = r_.campoLivre;
        // Rebuilds the number from free-field positions. A registered row "123" gives p2
        // "00010004000000123" and nn "14000000000000123"; on an unregistered slip the first two
        // digits are 2 and the portfolio's second digit.
        const QString nn = f.mid(10, 1) + f.mid(14, 1) + f.mid(7, 3) + f.mid(11, 3) + f.mid(15, 9);
        r_.agenciaCodigo = c_.Agencia.trimmed() + u'/' + convenio + u'-' + dv11(convenio);
        r_.nossoNumero = nn + u'-' + dv11(nn);
        r_.nossoNumeroCurto = nn;
        r_.numeroDocumento = nn;
    }

    void sicap()
    {
        r_.layout = QStringLiteral("104_SICAP");
        r_.carteira = c_.DescCarteira.trimmed();
        if (registrado_)
            recusa(QStringLiteral("TipoCobranca"),
                   QStringLiteral("Boletos registrados da Caixa exigem o tipo de cobrança SIGCB."));
        const QString cnpj = apenasDigitos(e_.cnpjSindicato);
        // Only the first eight CNPJ digits are encoded; fewer means the CNPJ is blank or
        // incomplete.
        if (cnpj.size() < 8)
            recusa(QStringLiteral("CNPJ"), QStringLiteral("CNPJ do sindicato não preenchido."));
        // yyyyMMdd must render exactly eight characters for the code to reach 44 digits.
        if (r_.vencimento.year() > 9999)
            recusa(QStringLiteral("dtVencimento"), QStringLiteral("Data de vencimento inválida."));
        const QString numero = QStringLiteral("00000") + mesAnoPagador();
        const QString codigo = montaCodigoArrecadacao(QStringLiteral("867") + QStringLiteral("00000000000") + cnpj.left(8)
                                                      + r_.vencimento.toString(QStringLiteral("yyyyMMdd")) + numero);
        if (codigo.size() != 44)
            recusa(QStringLiteral("dtVencimento"), QStringLiteral("Código de arrecadação inválido."));
        // No free field is produced; the collection code is stored directly as the bar code.
        r_.codigoBarras = codigo;
        const QStringList blocos = blocosArrecadacao(codigo);
        r_.linhaImpressa = blocos.join(QStringLiteral("  "));
        // The printed line joins four blocks with two spaces; stripping non-digits recovers its
        // digits.
        r_.linhaDigitavel = apenasDigitos(r_.linhaImpressa);
        const QString agencia = c_.Agencia.trimmed();
        const QString convenio = c_.Convenio.trimmed();
        r_.agenciaCodigo = agencia + u'/' + convenio + u'-' + dv11(apenasDigitos(agencia + convenio));
        r_.nossoNumero = numero + u'-' + dv11(numero);
        r_.nossoNumeroCurto = numero;
        r_.numeroDocumento = r_.nossoNumero;
        // SICAP encodes and prints no amount, whatever valor() computed.
        r_.valor = 0;
    }

    void hsbc()
    {
        r_.layout = QStringLiteral("399");
        const QString convenio = campoConta(c_.Convenio, 7, QStringLiteral("Convenio"), QStringLiteral("Código do cedente"));
        QString n;
        if (e_.guia == Acordo) {
            // Agreement: 7 zeros, the 4-digit agreement and the 2-digit instalment make the 13
            // digits the free field below needs.
            n = QStringLiteral("0000000") + acordoNum(4) + parcelaNum();
        } else {
            // The fee slip takes its year digit from the due date, every other kind from its reference.
            const QDate anoDe = e_.guia == SocioUsuario ? r_.vencimento : referencia();
            n = QStringLiteral("000000") + mes() + ano1(anoDe) + pagador();
        }
        const QDate& d = r_.vencimento;
        // Day of year in three digits plus the year's last digit, e.g. 5 February 2024 gives
        // "0364".
        const QString juliana = zeros(d.dayOfYear(), 3) + ano1(d);
        // Free field: 7 code digits, the 13-digit number, the 4-digit date and the constant '2',
        // 25 in all.
        fecha(QStringLiteral("399"), convenio + n + juliana + u'2');
        r_.nossoNumero = n + CalculaDigitosHSBC(n, convenio, d);
        r_.nossoNumeroCurto = n;
        r_.numeroDocumento = n;
        // 399 prints the cedente code in the agency box and the agency as a separate unit.
        r_.agenciaCodigo = c_.Convenio.trimmed();
        r_.unidadeCedente = c_.Agencia.trimmed();
    }
};

} // namespace

CodigoBoleto calculaBoleto(const EntradaBoleto& entrada)
{
    try {
        // Only Impossivel is caught; other exceptions pass to the caller.
        return Calculo(entrada).executa();
    } catch (const Impossivel& falha) {
        // The partial r_ is discarded, so a refused result carries no codes or labels.
        CodigoBoleto r;
        r.recusa = {falha.campo, falha.mensagem};
        return r;
    }
}

} // namespace slips::engine
