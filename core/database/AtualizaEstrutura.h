#pragma once
// Versioned upgrade of the database schema. Controle.Versao holds the version written by the
// last step that ran; at every start the steps newer than it run in order, each in its own
// transaction that also writes its version. A step that fails is rolled back whole, its error
// is shown and the upgrade stops there, so the next start tries it again.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Brings the database up to the schema of this release. Call it right after opening the
// connection, before anything reads the union or control records. Returns false when a step
// failed (its error was already shown to the user); the database is then left at the version
// of the last step that completed.
bool AtualizaEstruturaBanco(const QSqlDatabase& database);

namespace upgrade {

struct StepInfo {
    QString version;  // written into Controle.Versao, e.g. "7.6.0.7"
    qint64 threshold; // the step runs when the stored version number is below it
};

// Every step, in order.
QList<StepInfo> steps();

// The digits of a version text read as a number ("7.6.0.7" -> 7607); 0 when it has no digit.
// A number too long to read counts as newer than every step.
qint64 versionNumber(const QString& versao);

// Versions of the steps that run for a stored version, in order.
QStringList pendingSteps(const QString& versao);

// The version of the last step: the newest schema this program knows.
QString lastVersion();
// True when a stored version is beyond the last step: a later version of the program upgraded the
// database, and this one must not work on it.
bool beyondLastStep(const QString& versao);

// As AtualizaEstruturaBanco, but runs only the steps up to and including `lastVersion`
// (used to bring a database to one version of the past).
bool upgradeTo(const QSqlDatabase& database, const QString& lastVersion);

} // namespace upgrade
