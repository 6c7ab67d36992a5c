#pragma once
// Check digits of Brazilian documents (CPF, CNPJ, CEI) and of the banks' numbers,
// bar codes and typable lines. Pure functions of digit texts.
#include <QDate>
#include <QString>

// Validators keep only the digits of their argument, so formatted numbers are accepted.
bool ValidaCPF(const QString& text); // also true when the text holds no digit at all
bool ValidaCNPJ(const QString& text);
bool ValidaCEI(const QString& text);
// The two CNPJ check digits of the first 12 digits ("81" for 112223330001).
QString CalculaDVCNPJ(const QString& text);

// Digit routines expect digits only.
int Modulo10(const QString& digits);
int Modulo11(const QString& digits);
int Modulo11Barras(const QString& digits);
int DigitoCodigoBarras(const QString& digits);
int Modulo10Pesos7319(const QString& digits);
int DuploDigitoModulo10(const QString& digits);
// Returns the second digit; may change the first.
int DuploDigitoModulo11(const QString& digits, int& firstDigit);
QString CalculaDuploDigito(const QString& digits);
// Number with due date of bank 399: D1, "4", D2.
QString CalculaDigitosHSBC(const QString& number, const QString& cedent, const QDate& dueDate);
