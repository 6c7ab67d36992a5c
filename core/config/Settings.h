#pragma once
// The configuration file: an INI file beside the program, named like it with ".conf"
// (Vorso.conf). Settings the program needs but that are not the user's to type live here
// too, each with its default.
#include <QString>
#include <QVariant>

namespace settings {

// Full path of the configuration file.
QString file();
// Points the configuration at another file (tests); an empty path goes back to the default.
void setFile(const QString& path);

// A value as the file holds it, commas included where earlier versions wrote it without quotes.
QVariant value(const QString& section, const QString& key, const QVariant& defaultValue = {});
QString text(const QString& section, const QString& key, const QString& defaultValue = {});
bool flag(const QString& section, const QString& key, bool defaultValue = false);
// A setting that holds an amount ("20,00"), in centavos: `defaultValue` when it is absent or no
// amount. A value with decimals past the centavos, as earlier versions accepted it, is read as they
// read it (rounded half away from zero), never taken for the default.
qint64 amount(const QString& section, const QString& key, qint64 defaultValue);
// Writes the value into the file at once (a value the file holds already is not written again).
// False when the file could not be written (a full disk, no permission): the value then holds
// only until the program ends, and notSavedMessage() says so to the clerk who changed it.
bool setValue(const QString& section, const QString& key, const QVariant& value);
// What the clerk is told when a change of the configuration could not be written: the file,
// why, and that the change lasts only until the program is closed.
QString notSavedMessage();

// Registration number (CNPJ as "99.999.999/9999-99") of the one installation whose special
// rules apply (section "Instalacao", key "CNPJEspecial"). Empty, the default: no installation
// is special and those rules stay off.
QString installationCnpj();

// Whether the registration number in section "Instalacao" under `key` names the installation
// whose union record carries `cnpj`: both compared by their digits. An empty setting matches
// nothing, so the rule it switches stays off.
bool installationIs(const QString& key, const QString& cnpj);

// The user name of the maker's service login, whose password is the key "Senha" of section
// "Servico" (see TfrmLogin).
QString serviceUser();

} // namespace settings
