#pragma once
// What the receipts screen shows for one employer and one year: per contribution kind, twelve
// cells that say received (with the amount and the row), due, not due or inactive, and the
// year's total. No widgets: the screen draws what this computes and the benchmark times it.
//
// The year is read in a handful of statements, each served by an index: the receipts of the
// year by a range on UX_Recebimentos (employer, month), the inactivity periods and the
// employment rows by the employer, the months due by the category.
#include "platform/db/Database.h"
#include "platform/db/Statements.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

#include <array>

namespace receipts {

// The union record's switches that decide which months are due.
struct RegrasRecebimento {
    bool controlaConfederativa = false;
    bool controlaSindical = false;
    bool controlaNegocial = false;
    bool controlaOrcamentaria = false;
    bool controlaAssociativa = false;
    bool sindicalAberta = false;
    bool associativaAberta = false;
    bool associativaDataAdmissao = false;      // members count from admission, else from registration
    bool recebeAssociativaMesCadSocio = false; // members admitted during the month count
    bool mostrarTotais = false;

    static RegrasRecebimento of(const QSqlRecord& sindicato);
};

// What a cell shows.
enum class Celula {
    Devido,    // due, nothing received: empty
    NaoDevido, // "     "
    Inativa,   // " INATIVA "
    Recebido,  // the amount
};

// The facts of one month of one employer that the rules weigh.
struct FatosMes {
    QDate inicioAtividade;  // invalid when not set
    QDate dataBaixa;        // invalid when not set
    bool inativa = false;   // an inactivity period covers the month
    bool recebido = false;  // a receipt of the month and kind exists
    bool mesDevido = false; // Negocial / Outras Guias: the month is among the months due
    int sociosAtivos = 0;   // Associativa: active members of the employer in the month
};

// The cell of kind `guia` (1 to 5) for month `d` (its first day). The first rule that applies
// decides: inactive; not yet active (a start on any day of a month makes that month due);
// closed before the month; received; due by the kind's switches; otherwise not due.
Celula regraCelula(int guia, const QDate& d, const FatosMes& fatos, const RegrasRecebimento& regras);

// The texts of the cells.
extern const QString kTextoNaoDevido; // five blanks
extern const QString kTextoInativa;   // " INATIVA "
// An amount as the grids show it ("1.234,56").
QString textoValor(qint64 centavos);

struct CelulaMes {
    Celula celula = Celula::Devido;
    qint64 recebimento = 0; // row id (Recebido only)
    qint64 valor = 0;       // amount (Recebido only)
    QString texto() const;
};

struct GradeAno {
    int guia = 0;
    std::array<CelulaMes, 12> meses{};
    qint64 total = 0; // received cells only
};

// The employer as the screen knows it.
struct PatronalAno {
    int patronal = 0;
    int categoria = 0; // 0 when none
    QDate inicioAtividade;
    QDate dataBaixa;
};

// Reads a year of an employer. Statements are prepared once and reused while it lives.
class LeitorRecebimentos {
public:
    explicit LeitorRecebimentos(const QSqlDatabase& database = db::connection());

    void setRegras(const RegrasRecebimento& regras) { m_regras = regras; }
    const RegrasRecebimento& regras() const { return m_regras; }

    // The five kinds at once, in the order 4, 3, 1, 2, 5 (index by kind with grade()).
    struct Ano {
        std::array<GradeAno, 5> grades{};
        const GradeAno& grade(int guia) const;
    };
    Ano le(const PatronalAno& patronal, int ano);
    // One kind only (after a change in one grid).
    GradeAno leGrade(const PatronalAno& patronal, int ano, int guia);

    // Months due of the year (bit m-1 for month m).
    quint16 mesesNegocial(const PatronalAno& patronal, int ano);
    quint16 mesesOutrasGuias(const PatronalAno& patronal, int ano);
    quint16 mesesInativos(int patronal, int ano);
    // Active members of the employer in each month (only read when a rule needs it).
    std::array<int, 12> sociosAtivos(int patronal, int ano);

private:
    struct Contexto;
    Contexto contexto(const PatronalAno& patronal, int ano, bool todos, int guia);
    GradeAno monta(int guia, const PatronalAno& patronal, int ano, const Contexto& c) const;
    db::Statements::Cursor run(const QString& sql, const QVariantList& params) { return m_sql.run(sql, params); }
    db::Statements m_sql;
    RegrasRecebimento m_regras;
};

} // namespace receipts
