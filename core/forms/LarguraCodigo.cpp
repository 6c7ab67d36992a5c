/*
 * Sizes the code box to fit its digits, and lets the combo keep a modest width whatever its texts.
 */
#include "core/forms/LarguraCodigo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyle>

void CodigoAoLadoDaLista(QLineEdit* codigo, int caracteres, QComboBox* lista)
{
    if (codigo) {
        // The digits, the frame and the text margins of the box.
        const int digitos = codigo->fontMetrics().horizontalAdvance(QString(caracteres, u'0'));
        const int moldura = 2 * codigo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, codigo);
        // For example, six digits 42 px wide and a frame of 2 on each side give 42 + 4 + 12 = 58.
        codigo->setMinimumWidth(digitos + moldura + 12);
    }
    if (lista) {
        lista->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        lista->setMinimumContentsLength(20);
    }
}
