/*
 * Computes and checks the check digits of Brazilian documents and bank numbers from digit texts.
 * The validators first keep only the digits and check the length; the digit routines take their
 * digits as given. A few helpers do the weighting: fixed weights from the left for CPF, CNPJ and
 * CEI, a repeating cycle from the right for modulo 11, and alternating 2 and 1 with doubled digits
 * reduced for modulo 10. The double digit takes the modulo 10 digit first, then the modulo 11
 * digit over the digits followed by it, which may raise the first.
 */
#include "core/helpers/DigitosVerificadores.h"

#include <QList>

namespace {

QString digitsOf(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            out.append(c);
    return out;
}

// Callers pass digits only; any other character gives a value outside 0..9.
int digitAt(const QString& s, qsizetype i)
{
    return s.at(i).unicode() - u'0';
}

// Sum of the digits weighted from the right with a repeating cycle.
int weightedFromRight(const QString& digits, std::initializer_list<int> cycle)
{
    const QList<int> weights(cycle);
    int sum = 0;
    qsizetype w = 0;
    // Example with the cycle {2,...,9} and "123": 3×2 + 2×3 + 1×4 = 16. After the eighth weight
    // the cycle starts again at 2.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        sum += digitAt(digits, i) * weights.at(w);
        w = (w + 1) % weights.size();
    }
    return sum;
}

// 11 - (sum mod 11), with 10 and 11 becoming 0: the rule of CPF and CNPJ digits.
int documentDigit(int sum)
{
    // Sum 98: 98 mod 11 = 10, so the digit is 1. A remainder of 1 gives 10 and a remainder of 0
    // gives 11; both become 0.
    const int d = 11 - sum % 11;
    return d >= 10 ? 0 : d;
}

int weightedFromLeft(const QString& digits, std::initializer_list<int> weights)
{
    int sum = 0;
    qsizetype i = 0;
    // Reads as many leading digits as there are weights, so the text must hold at least that many.
    for (int w : weights)
        sum += digitAt(digits, i++) * w;
    return sum;
}

QString cnpjDigits(const QString& twelve)
{
    const int d1 = documentDigit(weightedFromLeft(twelve, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    // The second digit weighs the first computed digit by 2, as the thirteenth position.
    const int d2 = documentDigit(weightedFromLeft(twelve, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3}) + d1 * 2);
    return QString::number(d1) + QString::number(d2);
}

int modulo10Sum(const QString& digits)
{
    int sum = 0;
    int weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        int p = digitAt(digits, i) * weight;
        // A doubled digit above 9 has its two digits added: 8×2 = 16 becomes 7. Example "12": 2×2
        // + 1×1 = 5.
        if (p > 9)
            p -= 9;
        sum += p;
        weight = weight == 2 ? 1 : 2;
    }
    return sum;
}

int tensComplement(int sum)
{
    // Sum 5 gives 5; sum 20 gives 0.
    return sum % 10 == 0 ? 0 : 10 - sum % 10;
}

} // namespace

bool ValidaCPF(const QString& text)
{
    const QString d = digitsOf(text);
    if (d.isEmpty())
        return true;
    if (d.size() != 11)
        return false;
    // The first nine digits give the first check digit, which is compared with the tenth. The
    // second uses the computed first digit, not the typed one, at weight 2.
    const int d1 = documentDigit(weightedFromLeft(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int d2 = documentDigit(weightedFromLeft(d, {11, 10, 9, 8, 7, 6, 5, 4, 3}) + d1 * 2);
    return d1 == digitAt(d, 9) && d2 == digitAt(d, 10);
}

bool ValidaCNPJ(const QString& text)
{
    const QString d = digitsOf(text);
    if (d.size() != 14)
        return false;
    return cnpjDigits(d.left(12)) == d.right(2);
}

QString CalculaDVCNPJ(const QString& text)
{
    const QString d = digitsOf(text);
    // Fewer than 12 digits yield an empty text; beyond 12, only the first 12 count.
    if (d.size() < 12)
        return {};
    return cnpjDigits(d.left(12));
}

bool ValidaCEI(const QString& text)
{
    const QString d = digitsOf(text);
    if (d.size() != 12)
        return false;
    const int sum = weightedFromLeft(d, {7, 4, 1, 8, 5, 2, 1, 6, 3, 7, 4});
    // The digit comes from the last two digits of the sum added together. Sum 123 gives 2 + 3 = 5
    // and digit 5; sum 100 gives 0 and digit 0.
    const int units = ((sum / 10) % 10 + sum % 10) % 10;
    const int digit = (10 - units) % 10;
    return digit == digitAt(d, 11);
}

int Modulo10(const QString& digits)
{
    return tensComplement(modulo10Sum(digits));
}

int Modulo11(const QString& digits)
{
    const int r = weightedFromRight(digits, {2, 3, 4, 5, 6, 7, 8, 9}) % 11;
    // Remainders 0 and 1 give 0. Example "123": 16 mod 11 = 5, digit 6.
    return r < 2 ? 0 : 11 - r;
}

int Modulo11Barras(const QString& digits)
{
    const int r = weightedFromRight(digits, {2, 3, 4, 5, 6, 7, 8, 9}) % 11;
    // Unlike Modulo11, remainders 0, 1 and 10 all give 1, so this digit is never 0.
    return (r == 0 || r == 1 || r == 10) ? 1 : 11 - r;
}

int DigitoCodigoBarras(const QString& digits)
{
    return Modulo11Barras(digits);
}

int Modulo10Pesos7319(const QString& digits)
{
    static const int weights[] = {7, 3, 1, 9};
    int sum = 0;
    // Each product is cut to its last digit before adding: "12" gives 7 + 6 = 13, digit 7.
    for (qsizetype i = 0; i < digits.size(); ++i)
        sum += (digitAt(digits, i) * weights[i % 4]) % 10;
    return tensComplement(sum);
}

int DuploDigitoModulo10(const QString& digits)
{
    return tensComplement(modulo10Sum(digits));
}

int DuploDigitoModulo11(const QString& digits, int& firstDigit)
{
    for (;;) {
        // The current first digit is appended to the digits and weighted with the cycle 2..7 from
        // the right.
        const int r = weightedFromRight(digits + QString::number(firstDigit), {2, 3, 4, 5, 6, 7}) % 11;
        if (r == 0)
            return 0;
        if (r >= 2)
            return 11 - r;
        // Remainder 1: the first digit goes up by one (9 wraps to 0) and the second is computed again.
        firstDigit = (firstDigit + 1) % 10;
    }
}

QString CalculaDuploDigito(const QString& digits)
{
    // The modulo 10 digit may be changed by DuploDigitoModulo11 before both are joined.
    int first = DuploDigitoModulo10(digits);
    const int second = DuploDigitoModulo11(digits, first);
    return QString::number(first) + QString::number(second);
}

QString CalculaDigitosHSBC(const QString& number, const QString& cedent, const QDate& dueDate)
{
    const int d1 = Modulo11(number);
    // The number, its first digit and the fixed 4 are read as one integer. It is added to the
    // cedent and to the due date read as ddMMyy. QString::toLongLong yields 0 for a text that is
    // not a number.
    const qint64 sum = (number + QString::number(d1) + u'4').toLongLong() + cedent.toLongLong()
        + dueDate.toString(QStringLiteral("ddMMyy")).toLongLong();
    const int d2 = Modulo11(QString::number(sum));
    return QString::number(d1) + u'4' + QString::number(d2);
}
