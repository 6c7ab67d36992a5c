#pragma once
// Members with their full address, telephone and e-mail: working members by employer, working
// members by town and employer (with a signature column), and the active user members.
#include "core/forms/RelatorioPagina.h"
#include "platform/db/SqlText.h"
#include "platform/report/Listing.h"

#include <QDate>
#include <QVariant>

enum class ListaSocios { PorEmpresa, PorMunicipio, Usuarios };

struct FiltroSocios {
    ListaSocios lista = ListaSocios::PorEmpresa;
    bool comercial = false; // the business address, telephone and town
    bool porCodigo = false; // by number instead of name (employer and user lists)
    QVariant patronal;      // employer list: one employer
    QVariant municipio;     // town list: the town of the address shown
    QDate cadastradosAte;   // town list: registered on or before (invalid: any)
};

// Rows: Municipio, Patronal_ID, Empresa, Tipo_ID, Socio_ID, Nome, Email, Telefone and the
// address parts (Endereco, Numero, Complemento, Bairro, CEP, Cidade); EndCompleto is added by
// LinhasSocios.
db::SqlText ConsultaSocios(const FiltroSocios& filtro);
// Reads the query and writes the full address of each row.
QList<report::Row> LinhasSocios(const FiltroSocios& filtro);

report::Listing ListagemSocios(const FiltroSocios& filtro, const QString& titulo);
QString TituloSocios(const FiltroSocios& filtro, const QString& tituloDigitado = QString());
QString ArquivoSocios(ListaSocios lista);
QString SemSocios(ListaSocios lista);

class LookupCombo;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;

// The three forms share their options and output.
class TformRelSociosBase : public TformRelatorioPagina {
    Q_OBJECT
public:
    TformRelSociosBase(ListaSocios lista, QWidget* parent);

    FiltroSocios filtro() const;

protected:
    void GeraRelatorio(char saida) override;

private:
    ListaSocios m_lista;

protected:
    QRadioButton* rbResidencial = nullptr; // "Mostrar endereço"
    QRadioButton* rbComercial = nullptr;
    QComboBox* cbOrdem = nullptr;       // employer and user lists
    LookupCombo* lkPatronal = nullptr;  // employer list
    LookupCombo* lkMunicipio = nullptr; // town list
    QDateEdit* dtDataAssociacao = nullptr;
    QLineEdit* txtTitulo = nullptr;
    QCheckBox* ckNovaPagina = nullptr;
};

class TformRelSocios : public TformRelSociosBase {
    Q_OBJECT
public:
    explicit TformRelSocios(QWidget* parent = nullptr);
};

class TformRelSocMunEmp : public TformRelSociosBase {
    Q_OBJECT
public:
    explicit TformRelSocMunEmp(QWidget* parent = nullptr);
};

class TformRelSociosUsuarios : public TformRelSociosBase {
    Q_OBJECT
public:
    explicit TformRelSociosUsuarios(QWidget* parent = nullptr);
};
