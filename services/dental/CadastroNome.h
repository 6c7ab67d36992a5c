#pragma once
// The dental clinic's editors of a code and a name (dentists, shifts): the name takes the focus
// whenever a record is started or changed and after each save, Enter in the name saves, the
// editor prints nothing, and the panel of details below the record is usable only while the
// record is stored and shown (details always belong to a saved record).
#include "core/forms/Cadastro.h"

class TformCadastroNome : public TformCadastro {
    Q_OBJECT
public:
    void btnNovoClick() override;
    void btnAlteraClick() override;
    void tbCadastroAfterEdit() override;
    void tbCadastroAfterPost() override;
    void dsCadastroStateChange() override;

protected:
    // `rotuloNome` is the name's label and the word of its required-field message.
    TformCadastroNome(const QString& tabela, const QString& chave, const QString& campoNome, const QString& rotuloNome,
                      QWidget* parent);
    // The details panel that follows the record.
    void setPainelDetalhes(QWidget* painel) { m_detalhes = painel; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focaNome();
    // A record that still holds appointments from today on is not deleted: true (after the
    // message naming how many, with where to give an end date instead) when `futuros` > 0.
    bool recusaComAgendamentos(int futuros, const QString& registro, const QString& onde);

private:
    QWidget* m_detalhes = nullptr;

protected:
    dbui::DBEdit* DBEdit2 = nullptr; // code
    dbui::DBEdit* DBEdit1 = nullptr; // name
};
