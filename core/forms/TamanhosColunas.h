#pragma once
// The sizes of the text columns the record editors write: an edit bound to one of them takes
// no more characters than the column holds. A column not listed has no limit of its own.
#include <QString>

int tamanhoColuna(const QString& tabela, const QString& campo);
