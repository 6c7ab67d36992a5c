#pragma once
// The queries of the member and dependant pickers, built from what the user typed. Values
// are always bound; the order comes from a fixed list. Name filters match the beginning of
// the name, ignoring case and accents, through the folded name columns and their indexes.
#include "registries/members/MemberRules.h"

#include <QDate>
#include <QString>

namespace members {

struct MemberFilter {
    int tipo = Socio;             // 0, 1, 2, or kTipoAgendaDentista
    qint64 matricula = 0;         // "Matrícula:" (0 or less: none)
    QString nome;                 // "Sócio:"
    qint64 codEmp = 0;            // "Cod.Emp:" (0 or less: none)
    QString empresa;              // "Empresa:"
    QDate nascimento;             // "Data Nasc.:" (invalid: none)
    bool somenteAtivos = false;   // "Somente ativos"
    bool semPatronais = false;    // "Mostrar sócios sem patronais"
    bool usuarioDentista = false; // the union's SocioUsuarioDentista: every user member may book
    QString ordem = QStringLiteral("S.Nome");
};

struct DependantFilter {
    int tipo = Socio;
    qint64 matricula = 0;
    QString nome; // member's name
    QString nomeDependente;
    bool somenteAtivos = false;
    QString ordem = QStringLiteral("S.Nome");
};

// The beginning of a name as the folded column holds it, and the first text past every
// name that starts with it: `col >= low AND col < high`.
struct PrefixRange {
    QString low, high;
};
PrefixRange prefixRange(const QString& typed);
// A LIKE pattern matching texts that begin with `typed`, with "%", "_" and "\" matching
// themselves (use with ESCAPE '\').
QString likePrefix(const QString& typed);

// The ORDER BY text for an order a picker was given ("S.Nome", "P.RazaoSocial", ...) and
// what was typed; unknown orders fall back to the name.
QString memberOrder(const QString& ordem, const MemberFilter& f);
QString dependantOrder(const QString& ordem, const DependantFilter& f);

// Rows of the member picker: ID, Tipo_ID, Socio_ID, Nome, DataCadastro, DataNascimento,
// Patronal_ID, RazaoSocial. `limit` < 0: every row.
SqlPart memberSearch(const MemberFilter& f, int limit = -1, int offset = 0);
SqlPart memberCount(const MemberFilter& f);
// Rows of the dependant picker: Tipo_ID, Socio_ID, Nome, Dependente_ID, NomeDep, Parentesco.
SqlPart dependantSearch(const DependantFilter& f, int limit = -1, int offset = 0);
SqlPart dependantCount(const DependantFilter& f);

} // namespace members
