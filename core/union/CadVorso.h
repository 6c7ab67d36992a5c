#pragma once
// The union record editor: every column of the single row of table Sindicato (identity,
// member card, slips per contribution kind, union and dental rules, SMS and e-mail), edited
// in place. The row is in edit state while the form is open; "&Salva" posts it, refreshes
// the shared copy of the union record and sets the SMTP client up again, "&Cancela" drops
// the changes; both close the form.
#include "platform/db/Dataset.h"
#include "platform/dbui/DataControls.h"

#include <QWidget>
#include <functional>

class AddressBlock;
class QFormLayout;
class QTabWidget;
class QToolBar;
class QToolButton;
class DBSpinEdit;
namespace ui {
class SaveExit;
}
class DBSecretEdit;

class TformCadVorso : public QWidget {
    Q_OBJECT
public:
    explicit TformCadVorso(QWidget* parent = nullptr);
    ~TformCadVorso() override;

    // The edited table and the two lookup lists its combos show.
    db::Dataset* tbSindicato;
    db::Dataset* qryMunicipiosLookup;
    db::Dataset* qryContasBancarias;

    // Handlers.
    void FormCreate();
    void tbSindicatoAfterOpen();
    void tbSindicatoBeforePost();
    void tbSindicatoAfterPost();
    void btnSalvarClick();
    void btnCancelarClick();
    void lcbMunicipioKeyDown(); // F2: the municipality search
    void btnLogotipoClick() { carregaFoto(imgLogotipo); }
    void btnAssinaturaPresidenteClick() { carregaFoto(imgAssinaturaPresidente); }
    void btnLogo1Click() { carregaFoto(imgLogo1); }
    void btnLogo2Click() { carregaFoto(imgLogo2); }
    void btnLogo3Click() { carregaFoto(imgLogo3); }
    void ckSocioUsuarioAgendaDentistaClick();
    void ckCobrarPlanoOdontologicoClick();
    void ckMostrarVrBoletoAssociativaClick();
    void gbTipoEnvioEmailChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void criaPaginaSindicato();
    void criaPaginaCarteirinha();
    void criaPaginaBoletos();
    void criaPaginaRegras();
    void criaPaginaDentista();
    void criaPaginaEnvio();
    // Enter moves on (and Up moves back, for edits) in these controls.
    void avancaComEnter(QWidget* control, bool setaParaCima = true);
    dbui::DBEdit* edit(const QString& name, const QString& field, int maxLength, const QString& mask = {});
    DBSecretEdit* senha(const QString& name, const QString& field);
    dbui::DBCheckBox* check(const QString& name, const QString& caption, const QString& field);
    // Check boxes named "ck" and their column, one row each: {column, caption}.
    void addChecks(QFormLayout* form, const QList<std::pair<QString, QString>>& flags);
    dbui::DBDecimalEdit* dinheiro(const QString& name, const QString& field);
    // A radio group of {caption, stored value}; the ones only shown here are not editable.
    dbui::DBRadioGroup* radio(const QString& name, const QString& caption, const QString& field,
                              const QList<std::pair<QString, QVariant>>& items, int columns, bool editable);
    dbui::DBLookupCombo* contaCombo(const QString& name, const QString& field);
    dbui::DBImage* imagem(const QString& name, const QString& field);
    QToolButton* botaoFoto(const QString& name, dbui::DBImage* image);
    QWidget* grupoFoto(const QString& caption, dbui::DBImage* image, QToolButton* button);
    // The picture-open dialog; the chosen BMP or JPEG goes into the picture control.
    void carregaFoto(dbui::DBImage* image);

    QList<QWidget*> m_camposSmtp;
    QList<QWidget*> m_avancaEnter;
    QList<QWidget*> m_voltaSetaCima;

    // Pages and toolbar.
    QTabWidget* PageControl1;
    QWidget* TabSheet1; // "Sindicato"
    QWidget* TabSheet2; // "Carteirinha"
    QWidget* TabSheet4; // "Boletos / Guias"
    QTabWidget* pcBoletos;
    QWidget* TabSheet12; // "Regras do Sindicato"
    QWidget* TabSheet16; // "Regras Dentista"
    QWidget* TabSheet3;  // "Envio de SMS / E-mail"
    QToolBar* ToolBar1;
    QToolButton* btnSalvar;
    QToolButton* btnCancelar;
    ui::SaveExit* m_saida;
    // Page "Sindicato".
    dbui::DBMemo* txtNomeCompleto;
    dbui::DBEdit* txtNomeAbrv;
    dbui::DBEdit* txtCNPJ;
    dbui::DBEdit* txtEndereco;
    dbui::DBEdit* txtNro;
    dbui::DBEdit* txtComplemento;
    dbui::DBEdit* txtBairro;
    dbui::DBEdit* txtCEP;
    dbui::DBLookupCombo* lcbMunicipio;
    dbui::DBEdit* txtFones;
    dbui::DBEdit* txtContato;
    dbui::DBEdit* txtEmail;
    dbui::DBEdit* txtSite;
    dbui::DBMemo* txtBaseTerritorial;
    dbui::DBCheckBox* ckSedePropria;
    dbui::DBImage* imgLogotipo;
    QToolButton* btnLogotipo;
    // Page "Carteirinha".
    dbui::DBEdit* txtPresidente;
    dbui::DBImage* imgAssinaturaPresidente;
    QToolButton* btnAssinaturaPresidente;
    dbui::DBEdit* txtNomeVorsoCart;
    dbui::DBImage* imgLogo1;
    QToolButton* btnLogo1;
    dbui::DBImage* imgLogo2;
    QToolButton* btnLogo2;
    dbui::DBImage* imgLogo3;
    QToolButton* btnLogo3;
    dbui::DBCheckBox* ckEnderecoCarteirinha;
    dbui::DBRadioGroup* rgTipoDocumentoCarteirinha;
    // Page "Boletos / Guias": the account combos of the kinds, and the controls the rules touch.
    dbui::DBLookupCombo* lcbContaAssociativa;
    dbui::DBLookupCombo* lcbContaConfederativa;
    dbui::DBLookupCombo* lcbContaNegocial;
    dbui::DBLookupCombo* lcbContaSocUsuario;
    dbui::DBLookupCombo* lcbContaOutrasGuias;
    dbui::DBLookupCombo* lcbContaAcordos;
    dbui::DBCheckBox* ckMostrarVrBoletoAssociativa;
    dbui::DBCheckBox* ckImprimirValorAssociativaBoleto;
    // Page "Regras do Sindicato".
    dbui::DBRadioGroup* rgNomeArquivo;
    dbui::DBCheckBox* ckNomeContribArq;
    // Page "Regras Dentista".
    dbui::DBCheckBox* ckSocioUsuarioAgendaDentista;
    dbui::DBCheckBox* ckSocioUsuarioAgendaEmergencia;
    DBSpinEdit* spMaxEmergenciaDentista;
    dbui::DBCheckBox* ckCobrarPlanoOdontologico;
    dbui::DBDecimalEdit* txtVrPlOdontSocio;
    dbui::DBDecimalEdit* txtVrPlOdontDependente;
    // Page "Envio de SMS / E-mail".
    dbui::DBRadioGroup* rgTipoEnvioSMS;
    dbui::DBEdit* txtUsuarioSMS;
    DBSecretEdit* txtSenhaSMS;
    dbui::DBRadioGroup* gbTipoEnvioEmail;
    dbui::DBEdit* txtUsuarioEmail;
    DBSecretEdit* txtSenhaEmail;
    dbui::DBEdit* txtPortaEmail;
    dbui::DBEdit* txtHostEmail;
    dbui::DBEdit* txtEmailEnvio;
    // The address (CEP look-up).
    AddressBlock* blocoEndereco;
};
