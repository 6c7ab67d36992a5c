#pragma once
// Return files the tests build from a few fields at their positions.
#include <QByteArray>
#include <QString>

namespace retorno_helpers {

// A Caixa CNAB 240 return (agreement 123456) of one unregistered Confederativa slip of employer
// `patronal` (four digits), month `mes` (its one digit in the slip number) of 2015, amount in
// centavos.
QByteArray caixa(const char* mes, const char* valor, const char* patronal = "0042");

// Writes a file of those bytes (the test fails when it cannot).
void escreve(const QString& caminho, const QByteArray& bytes);

} // namespace retorno_helpers
