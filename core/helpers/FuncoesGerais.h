#pragma once
// Shared services: the user stamp, the dental audit row, the folder picker, the compaction of
// a database file and the municipality of a town name.
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QVariant>

// The logged-in user's name (the status bar's first panel without "Usuário: "), " em " and
// now as "dd/MM/yyyy hh:mm:ss".
QString MontaUsuarioDataHora();

// Inserts one row of the dental appointment book's audit trail (AuditoriaAgenda).
void GravaAuditoriaAgenda(int dentista, int turno, const QString& usuario, const QDate& data, const QTime& hora,
                          const QDateTime& dataHora, const QString& descricao);
// The same through a given connection (inside that connection's transaction).
void GravaAuditoriaAgenda(const QSqlDatabase& base, int dentista, int turno, const QString& usuario, const QDate& data,
                          const QTime& hora, const QDateTime& dataHora, const QString& descricao);

// Asks for a folder (title as caption, starting at startFolder); on a choice stores it in
// folder and returns true.
bool SelecionaPasta(const QString& title, const QString& startFolder, QString& folder);

// Writes a compacted copy of the database file source into target (which must not exist yet).
// False on any failure; a partly written target is removed.
bool CompactaBanco(const QString& source, const QString& target);

// Municipality id of a town name and state abbreviation; a null QVariant when none.
QVariant BuscaCodigoMunicipio(const QString& municipio, const QString& uf);
