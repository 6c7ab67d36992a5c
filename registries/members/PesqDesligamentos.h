#pragma once
// Search of the dismissals register: four prefix filters combined, a grid ordered by the
// clicked title, the count of rows found. Enter or a double click puts the chosen
// Desligamento_ID into session().Retorno and closes; Escape closes without a choice.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
namespace db {
class Dataset;
}
namespace dbui {
class DBGrid;
}

class TformPesqDesligamentos : public QDialog {
    Q_OBJECT
public:
    explicit TformPesqDesligamentos(QWidget* parent = nullptr);

    QLineEdit* txtNome;
    QLineEdit* txtEmpresa;
    QLineEdit* txtEscritorio;
    QLineEdit* txtContato;
    dbui::DBGrid* DBGrid1;
    QLabel* Label5;
    QLabel* Label6;
    QPushButton* BitBtn1;
    QPushButton* btnSair;
    db::Dataset* qrPesquisa;
    QString Ordem = QStringLiteral("Funcionario");

    void Pesquisa(const QString& ordem);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void escolhe();
};

extern TformPesqDesligamentos* formPesqDesligamentos;
