#pragma once
// The dot-matrix list of the active members who have not taken their party invitations.
#include "core/forms/Relatorios.h"

class QLabel;

class TformRelConvites : public TformRelatorios {
    Q_OBJECT
public:
    explicit TformRelConvites(QWidget* parent = nullptr);

    // Prints (or previews) the list; false when there was nothing to print.
    bool ImprimeRelatorio(bool visualizar);
    void rpRelatorioNewPage(int pagina) override;

private:
    QLabel* lblTitulo;
};
