#include "core/helpers/FuncoesTexto.h"

QString ExtraiDigitos(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

QString ExtraiDigitosOuZero(const QString& text)
{
    const QString digits = ExtraiDigitos(text);
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

QString RemoveCaracteresInvalidos(const QString& text)
{
    static const QString invalid = QStringLiteral("\\/:*?\"<>|");
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!invalid.contains(c))
            out += c;
    return out;
}

QString RemoveAcentos(const QString& text)
{
    static const QString from = QString::fromUtf8("ÀÁÂÃÄÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜàáâãäçèéêëìíîïñòóôõöùúûü");
    static const QString to = QStringLiteral("AAAAACEEEEIIIINOOOOOUUUUaaaaaceeeeiiiinooooouuuu");
    QString out = text;
    for (QChar& c : out) {
        if (c.unicode() < 0xC0 || c.unicode() > 0xFC) // outside the accented letters
            continue;
        const qsizetype i = from.indexOf(c);
        if (i >= 0)
            c = to.at(i);
    }
    return out;
}
