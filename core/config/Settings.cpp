/*
 * Reads and writes the INI configuration file beside the program, or the file given to setFile.
 * Every call opens a fresh QSettings on that path, so the only state kept here is the override
 * path. value() is the single reader: text, flag and amount convert its result, and setValue
 * compares against it so that an unchanged value is not written again. When setValue reports a
 * failure, notSavedMessage builds the explanation for the clerk. installationIs compares
 * registration numbers by their digits alone.
 */
#include "core/config/Settings.h"

#include "platform/db/Database.h"
#include "platform/files/WorkFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace settings {

namespace {
// Path set by setFile; while it is empty, file() builds the default path beside the program.
QString overridden;

// QSettings addresses an INI entry as "section/name", so key("Servico", "Senha") gives
// "Servico/Senha".
QString key(const QString& section, const QString& name)
{
    return section + u'/' + name;
}
} // namespace

QString file()
{
    if (!overridden.isEmpty())
        return overridden;
    // completeBaseName drops only the last suffix, so a program file "Vorso.exe" gives
    // "Vorso.conf" in the same folder; an empty name falls back to "Vorso".
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QDir(QCoreApplication::applicationDirPath())
        .filePath((program.isEmpty() ? QStringLiteral("Vorso") : program) + QStringLiteral(".conf"));
}

void setFile(const QString& path)
{
    overridden = path;
}

QVariant value(const QString& section, const QString& name, const QVariant& defaultValue)
{
    QSettings ini(file(), QSettings::IniFormat);
    const QVariant v = ini.value(key(section, name), defaultValue);
    // A value with commas that earlier versions wrote without quotes ("PrecoConvidado=12,50") is
    // read by the INI reader as a list: it is one value, commas and all.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v;
}

QString text(const QString& section, const QString& name, const QString& defaultValue)
{
    return value(section, name, defaultValue).toString();
}

bool flag(const QString& section, const QString& name, bool defaultValue)
{
    // The default is passed as the text "1" or "0", so it goes through the same parsing as a
    // stored value.
    const QVariant v = value(section, name, defaultValue ? QStringLiteral("1") : QStringLiteral("0"));
    const QString t = v.toString().trimmed().toLower();
    // Only "1", "true" and "-1" read as true, in any case and with blanks around them ignored;
    // "yes", "2" or "" read as false.
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("-1");
}

qint64 amount(const QString& section, const QString& name, qint64 defaultValue)
{
    // No default is passed here, so an absent key gives an invalid QVariant and the caller's
    // default in centavos comes back without being parsed.
    const QVariant v = value(section, name);
    if (!v.isValid())
        return defaultValue;
    bool ok = false;
    // Text that parseStored does not accept leaves ok false, and the default is returned in its
    // place.
    const qint64 centavos = money::parseStored(v.toString(), &ok);
    return ok ? centavos : defaultValue;
}

bool setValue(const QString& section, const QString& name, const QVariant& v)
{
    QSettings ini(file(), QSettings::IniFormat);
    // A value the file holds already is nothing new to keep: the file is not written again.
    if (ini.contains(key(section, name)) && value(section, name).toString() == v.toString())
        return true;
    ini.setValue(key(section, name), v);
    // sync writes at once, so status() reports here whether the file could be written.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

QString notSavedMessage()
{
    const QFileInfo conf(file());
    // Room for a configuration file: less than this free means the disk is full.
    constexpr qint64 kRoom = 64 * 1024;
    // A negative result, meaning the free space is unknown, skips the full-disk reason and falls
    // through to the checks below.
    const qint64 free = files::freeBytes(conf.absolutePath());
    QString why;
    if (free >= 0 && free < kRoom)
        why = QStringLiteral("o disco está cheio");
    else if (!QFileInfo(conf.absolutePath()).isWritable() || (conf.exists() && !conf.isWritable()))
        why = QStringLiteral("não há permissão para gravar nele");
    else
        why = QStringLiteral("o arquivo não pôde ser gravado");
    // The path is shown with the platform's separators and comes with one of the three reasons
    // above.
    return QStringLiteral("A configuração não foi salva: não foi possível gravar o arquivo \"%1\" (%2).\n"
                          "A alteração vale somente até o programa ser fechado.")
        .arg(QDir::toNativeSeparators(conf.absoluteFilePath()), why);
}

QString serviceUser()
{
    return QStringLiteral("Halvorin");
}

QString installationCnpj()
{
    return text(QStringLiteral("Instalacao"), QStringLiteral("CNPJEspecial")).trimmed();
}

bool installationIs(const QString& key, const QString& cnpj)
{
    auto digits = [](const QString& t) {
        QString d;
        for (const QChar c : t)
            if (c.isDigit())
                d += c;
        return d;
    };
    // Only digits count, so "12.345.678/0001-90" matches "12345678000190".
    const QString configured = digits(text(QStringLiteral("Instalacao"), key));
    // An empty setting matches nothing, even a cnpj that has no digits either.
    return !configured.isEmpty() && configured == digits(cnpj);
}

} // namespace settings
