#pragma once
// The back of the slips posted to employers: the postal panel with the union as sender, the
// contribution's title and year, and the boxes where the postal service marks why a letter
// could not be delivered.
#include "platform/report/PageModel.h"

#include <QSqlRecord>
#include <QWidget>

class QButtonGroup;
class QGroupBox;
class QRadioButton;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace slips {

// "CONTRIBUIÇÃO NEGOCIAL - 2024" and the like, for the item of "Tipo de Contribuição"
// (0 Associativa, 1 Confederativa, 2 Negocial, 3 Sindical); empty for any other.
QString tituloVerso(int tipo, int ano);

// One page per copy, all alike, filled from the union record.
report::Document documentoVerso(const QSqlRecord& sindicato, const QString& titulo, int copias);

class TfrmVersoGuias : public QWidget {
    Q_OBJECT
public:
    explicit TfrmVersoGuias(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(430, 260); }

    // The chosen type's index, -1 when none.
    int tipo() const;
    // "&Imprimir" ("Printer") and "&Visualizar" ("Screen").
    void imprime(const QString& device);

private:
    QToolBar* barBotoes1 = nullptr;
    QToolButton* btnImprime = nullptr;
    QToolButton* btVisualiza = nullptr;
    QToolButton* btnSai = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* grupoTipo = nullptr;
    QRadioButton* rbAssociativa = nullptr;
    QRadioButton* rbConfederativa = nullptr;
    QRadioButton* rbNegocial = nullptr;
    QRadioButton* rbSindical = nullptr;
    QSpinBox* SpinEdit1 = nullptr; // copies
    QSpinBox* SpinEdit2 = nullptr; // year
};

} // namespace slips
