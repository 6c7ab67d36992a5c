#pragma once
// The people a games sheet can list (every member and every dependant), found by name as the
// clerk types (through the folded-name indexes, a page at a time) or by their eight-digit code:
// the member type, the member number in five digits and the dependant number in two ("00" for
// the member himself).
#include "platform/db/SqlText.h"

#include <QLineEdit>

#include <optional>

class QCompleter;
class QStandardItemModel;

namespace jogos {

struct Pessoa {
    int tipo = 0;
    qint64 socio = 0;
    qint64 dependente = 0; // 0: the member himself
    QString nome;
    QString matricula() const;
    bool operator==(const Pessoa&) const = default;
};

// The person of a code; none for a code of another shape or of nobody.
std::optional<Pessoa> pessoaDoCodigo(const QString& codigo);
// Up to `limite` people whose names start with `prefixo` (case and accents ignored), by name.
QList<Pessoa> pessoasPorNome(const QString& prefixo, int limite);
// Its two reads, each a range on a folded-name index: the members, then the dependants.
struct ConsultasPorNome {
    db::SqlText socios, dependentes;
};
ConsultasPorNome consultasPorNome(const QString& prefixo, int limite);

// A type-0 person (a member or a dependant of one) may play when the member is active and has
// no employment or at least one employment not ended. Types 1 and 2 always may.
bool podeJogar(int tipo, qint64 socio);

} // namespace jogos

// The lookup box of a team: a name typed shows the matching people below it; choosing one
// (or setting a code) selects that person.
class PessoaJogosBox : public QLineEdit {
    Q_OBJECT
public:
    explicit PessoaJogosBox(QWidget* parent = nullptr);
    static constexpr int kLinhas = 30;

    const std::optional<jogos::Pessoa>& pessoa() const { return m_pessoa; }
    // Selects the person of a code; an unknown code empties the box. False then.
    bool selecionaCodigo(const QString& codigo);
    void limpa();
    QCompleter* lista() const { return m_completer; }
    // Fills the list for a typed prefix and shows it.
    void mostraLista(const QString& prefixo);

Q_SIGNALS:
    // A person was picked from the list.
    void escolhida(const QString& matricula);
    void f2();
    void enter();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void seleciona(const jogos::Pessoa& p);
    std::optional<jogos::Pessoa> m_pessoa;
    QList<jogos::Pessoa> m_lista;
    QCompleter* m_completer;
    QStandardItemModel* m_model;
    bool m_definindo = false;
};
