#pragma once
// The club's guest invitation: a member's guests for one day, the price of those over the
// free age, printed for the gate. Nothing is stored.
#include "platform/report/PageModel.h"

#include <QSqlRecord>
#include <QWidget>

#include <optional>

class ListaPessoas;
class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;
namespace dbui {
class DBDateEdit;
}

namespace clube {
// A typed age: digits with at most one decimal separator ("7", "6,5", "6.5"); none otherwise.
std::optional<double> idade(const QString& texto);
// The price per paying guest (centavos) and the age up to which a guest is free: settings of
// the installation, R$ 20,00 and 6 unless configured.
qint64 precoConvidado();
double idadeGratis();
// The total of a list of ages.
qint64 total(const QStringList& idades);
struct Convidado {
    QString nome, rg, idade;
};
// The invitation's page (A4).
report::Document convite(const QString& socio, const QDate& dia, const QList<Convidado>& convidados, const QSqlRecord& sindicato);
} // namespace clube

class TfrmConvitesClube : public QWidget {
    Q_OBJECT
public:
    explicit TfrmConvitesClube(QWidget* parent = nullptr);

    QStringList ListaNome, ListaRG, ListaIdade;

    void FormCreate();
    void btnInserirClick();
    void btnExcluirClick();
    void Imprime(bool visualizar);

private:
    QLineEdit* txtNomeSocio;
    dbui::DBDateEdit* dtData;
    QLineEdit* txtNomePessoa;
    QLineEdit* txtRG;
    QLineEdit* txtIdade;
    QPushButton* btnInserir;
    QPushButton* btnExcluir;
    ListaPessoas* lvPessoas;
    QToolBar* barBotoes;
    QToolButton* btnImprimir;
    QToolButton* btnVisualizar;
    QToolButton* btnSair;
};
