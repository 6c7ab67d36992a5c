#pragma once
// Spreadsheet files of the registries for use outside the program: members (only those not
// sent yet, unless asked for all; stamped as sent once the user confirms the file), employers,
// employers with their accountants' office, and associations.
#include "platform/db/SqlText.h"
#include "platform/report/Listing.h"

#include <QDate>
#include <QVariant>
#include <QWidget>

#include <functional>

struct FiltroArqSocios {
    bool todos = false; // every active member again, sent or not
    QVariant excluido;  // the employer whose current staff stays out; null: none
};
// Active, not cancelled members (type 0), each once, by name: Socio_ID, Nome, DataNascimento,
// EstadoCivil, Pai, Mae, Cargo, Endereco, Numero, Complemento, Bairro, CEP, Municipio,
// Telefone, email, CPF, RG, Titulo, Zona, Secao, Naturalidade.
db::SqlText ConsultaArqSocios(const FiltroArqSocios& filtro);
report::Listing ListagemArqSocios();
// Stamps DataEnvioArq = `dia` on exactly these members (type 0), in one transaction; false with
// the error when it could not.
bool MarcaSociosEnviados(const QVariantList& socios, const QDate& dia, QString* erro = nullptr);

// Ticked codes: empty with `todos` means every row of the selection.
struct FiltroArqPatronais {
    QVariant categoria; // the employer export only
    QVariantList codigos;
    bool todos = false;
};
db::SqlText ConsultaArqPatronais(const FiltroArqPatronais& filtro);
report::Listing ListagemArqPatronais();
db::SqlText ConsultaArqPatronaisEscrit(const FiltroArqPatronais& filtro);
report::Listing ListagemArqPatronaisEscrit();
db::SqlText ConsultaArqAssociacoes(const QVariantList& codigos, bool todos);
report::Listing ListagemArqAssociacoes();
// The candidates of the employer forms' list: active employers (of a category), by name.
db::SqlText ConsultaListaPatronais(const QVariant& categoria);

class LookupCombo;
class QCheckBox;
class QFrame;
class QLineEdit;
class QToolButton;
namespace dbui {
class CheckList;
}

// The toolbar ("&Gerar Arquivo", "&Sair") and the panel of the four forms.
class TformGeraArq : public QWidget {
    Q_OBJECT
public:
    // Run once the form is built: its place, and the lists it shows.
    virtual void FormCreate();

protected:
    TformGeraArq(QWidget* parent, const QString& nome, const QString& titulo);
    virtual void btnGerarClick() = 0;
    // Writes the rows under `arquivo` in `pasta` and shows the outcome; true when written.
    bool gravaPlanilha(const report::Listing& listagem, const QList<report::Row>& linhas, const QString& pasta,
                       const QString& arquivo);

    QToolButton* btnGerar = nullptr;
    QToolButton* btnSai = nullptr;
    QFrame* Panel1 = nullptr;
};

class TformGeraArqSocios : public TformGeraArq {
    Q_OBJECT
public:
    explicit TformGeraArqSocios(QWidget* parent = nullptr);

    void btnGerarClick() override;

private:
    QCheckBox* ckGerarTodos = nullptr;
    QLineEdit* txtCodEmp = nullptr;
    LookupCombo* lcbPatronal = nullptr;
};

// The two employer forms: the check list of active employers of the chosen category, and the
// export each one writes.
class TformGeraArqPatronaisBase : public TformGeraArq {
    Q_OBJECT
public:
    void FormCreate() override;
    void CarregaLista();
    void btnGerarClick() override;

protected:
    struct Exportacao {
        std::function<db::SqlText(const FiltroArqPatronais&)> consulta;
        std::function<report::Listing()> listagem;
        QString arquivo;
        bool porCategoria = false; // the chosen category also narrows the file
    };
    TformGeraArqPatronaisBase(QWidget* parent, const QString& nome, const QString& titulo, Exportacao exportacao);

private:
    Exportacao m_exportacao;

protected:
    dbui::CheckList* lvPatronais = nullptr;
    QCheckBox* ckTodos = nullptr;
    LookupCombo* lcbCategoria = nullptr;
};

class TformGeraArqPatronais : public TformGeraArqPatronaisBase {
    Q_OBJECT
public:
    explicit TformGeraArqPatronais(QWidget* parent = nullptr);
};

class TformGeraArqPatronaisEscrit : public TformGeraArqPatronaisBase {
    Q_OBJECT
public:
    explicit TformGeraArqPatronaisEscrit(QWidget* parent = nullptr);
};

class TformGeraArqAssociacoes : public TformGeraArq {
    Q_OBJECT
public:
    explicit TformGeraArqAssociacoes(QWidget* parent = nullptr);
    void FormCreate() override;

    void btnGerarClick() override;

private:
    dbui::CheckList* lvAssociacoes = nullptr;
    QCheckBox* ckTodos = nullptr;
};
