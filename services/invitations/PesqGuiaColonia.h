#pragma once
// The search of stored colony slips: by the member's name and a period; a chosen slip is
// handed back by number, and slips can be deleted from here.
#include <QDialog>

class QLineEdit;
class QTableWidget;
class QToolButton;
namespace dbui {
class DBDateEdit;
}

class TfrmPesqGuiaColonia : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesqGuiaColonia(QWidget* parent = nullptr);

    QString Ordem = QStringLiteral("Data");

    void Pesquisa();
    void Excluir();
    // The slip chosen (0: none).
    qint64 escolhida() const { return m_escolhida; }
    qint64 atual() const;
    void escolhe();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qint64 m_escolhida = 0;

    QLineEdit* txtSocio;
    dbui::DBDateEdit* dtInicio;
    dbui::DBDateEdit* dtFim;
    QToolButton* btnPesquisar;
    QToolButton* btnFechar;
    QTableWidget* grdGuias;
    QAction* mnuExcluir;
};

namespace colonia {
// Runs the search and answers the chosen slip's number (0: none).
qint64 pesquisaGuia(QWidget* owner);
} // namespace colonia
