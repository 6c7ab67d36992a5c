#pragma once
// The homologation timetables (HorariosHomologacao) and their hours (HorasHomologacao): a
// timetable is a start date with the times of day offered as appointments from that day until
// the next timetable starts. Hours are written straight to the database, and only to a saved
// timetable (the hours panel is off while a timetable is being inserted or edited).
#include "core/forms/Cadastro.h"

#include <optional>

class QPushButton;
namespace db {
class Transaction;
}
namespace dbui {
class DBDateEdit;
class DBGrid;
class HoraEdit;
} // namespace dbui

class TformCadHorariosHomologacao : public TformCadastro {
    Q_OBJECT
public:
    explicit TformCadHorariosHomologacao(QWidget* parent = nullptr);
    ~TformCadHorariosHomologacao() override;

    db::Dataset* qrHoras;

    void btnNovoClick() override;
    void btnAlteraClick() override;
    void tbCadastroAfterEdit() override;
    void tbCadastroAfterPost() override;
    void tbCadastroAfterScroll() override;
    void tbCadastroAfterOpen() override;
    void dsCadastroStateChange() override;
    void tbCadastroBeforeDelete() override;
    void tbCadastroAfterDelete() override;

    void btnIncluirClick();
    void btnExcluirClick();

    // The messages of the editor.
    static QString textoDataObrigatoria() { return QStringLiteral("O campo Data de Início é de preenchimento obrigatório!"); }
    static QString textoDataRepetida() { return QStringLiteral("Já existe um horário com esta data de início!"); }
    static QString textoHoraVazia() { return QStringLiteral("É necessário digitar a hora!"); }
    static QString textoHoraRepetida() { return QStringLiteral("Esta hora já deve foi inserida!"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focaDataIni();
    void abreHoras();
    qint64 codigoAtual() const;
    // Checks of a timetable's row before it is written (every save path).
    void verificaAntesDeGravar();
    std::optional<db::Transaction> m_exclusao;

    dbui::DBEdit* DBEdit1;       // Código
    dbui::DBDateEdit* dtDataIni; // Data de Início
    QWidget* plHorariosTurno;    // the hours of the current timetable
    dbui::HoraEdit* txtHora;
    QPushButton* btnIncluir;
    QPushButton* btnExcluir;
    dbui::DBGrid* grdHoras;
};
