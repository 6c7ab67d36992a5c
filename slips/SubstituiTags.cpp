#include "slips/SubstituiTags.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QWidget>

namespace slips {

QString substituiTags(const QString& texto, const FonteTag& fonte)
{
    QString out;
    out.reserve(texto.size());
    qsizetype pos = 0;
    while (pos < texto.size()) {
        const qsizetype abre = texto.indexOf(u'<', pos);
        if (abre < 0)
            break;
        const qsizetype fecha = texto.indexOf(u'>', abre + 1);
        if (fecha < 0)
            break;
        // The innermost "<" before the ">" opens the tag: "a < b <dtVencimento>" keeps "a < b ".
        const qsizetype inicio = texto.lastIndexOf(u'<', fecha);
        const QString nome = texto.mid(inicio + 1, fecha - inicio - 1);
        const std::optional<QString> valor = fonte ? fonte(nome) : std::nullopt;
        out += texto.mid(pos, inicio - pos);
        if (valor)
            out += *valor;
        else
            out += texto.mid(inicio, fecha - inicio + 1);
        pos = fecha + 1;
    }
    out += texto.mid(pos);
    return out;
}

QString SubstituiTags(const QWidget* form, const QString& texto)
{
    return substituiTags(texto, [form](const QString& nome) -> std::optional<QString> {
        if (!form || nome.isEmpty())
            return std::nullopt;
        QWidget* w = form->findChild<QWidget*>(nome);
        if (!w)
            return std::nullopt;
        // Exactly the plain line edit: the edits inside spin boxes and date edits are not sources.
        if (w->metaObject() == &QLineEdit::staticMetaObject)
            return static_cast<QLineEdit*>(w)->text();
        if (auto* d = qobject_cast<QDateEdit*>(w))
            return d->date().toString(d->displayFormat());
        return std::nullopt;
    });
}

} // namespace slips
