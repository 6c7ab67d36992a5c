#pragma once
// Registration numbers of employers and offices by kind (TipoInscricao): 1 CNPJ, 2 CEI, 3 CPF.
// Numbers are stored with their punctuation; the edit mask and the check follow the kind.
#include <QString>

namespace inscricao {

enum Tipo { CNPJ = 1, CEI = 2, CPF = 3 };

// The edit mask of a kind ("99.999.999/9999-99;1;_"); empty for any other kind.
QString mascara(int tipo);
// The mask an editor shows: the kind's mask while editing or inserting, none while browsing.
// `mantem` is set when the mask stays as it is (editing a kind without a mask).
QString mascaraNoEstado(int tipo, bool editando, bool* mantem = nullptr);
// Whether the number passes the check of its kind; kinds without a check always pass.
bool valida(int tipo, const QString& numero);
// The question asked when the check fails ("CNPJ inválido! Deseja continuar?").
QString perguntaInvalido(int tipo);

} // namespace inscricao
