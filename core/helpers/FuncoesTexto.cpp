#include "core/helpers/FuncoesTexto.h"

#include <algorithm>

QString ExtraiDigitos(const QString& text)
{
    // Texts of digits alone (most of what comes here) are returned as they are, without a copy.
    if (!text.isNull() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return text;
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
    auto acentuada = [](QChar c) { return c.unicode() >= 0xC0 && c.unicode() <= 0xFC && from.contains(c); };
    // Most texts hold no accented letter: they are returned as they are, without a copy.
    const qsizetype primeira = std::find_if(text.cbegin(), text.cend(), acentuada) - text.cbegin();
    if (primeira == text.size())
        return text;
    QString out = text;
    for (qsizetype i = primeira; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (!acentuada(c))
            continue;
        out[i] = to.at(from.indexOf(c));
    }
    return out;
}
