#pragma once
// The banks' remittance files (CNAB 240 and CNAB 400 of banks 001, 033 and 104) as pure
// writers: the union, the account and its boletos in, the file's bytes out. Each bank's
// records are declared once, field by field, and placed with the fixed-column builder.
#include "slips/engine/Boleto.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>

class SaidaRegistros;

namespace remessa {

// A boleto as the file needs it: its row of Boletos and its payer.
struct Titulo {
    QString NossoNumero;
    int Guia = 0;
    QDate Periodo;
    QDate Emissao;
    QDate Vencimento;
    QString Observacoes;
    qint64 Valor = 0;  // centavos
    QString Documento; // CPF or CNPJ/CEI as stored
    QString Nome;
    QString Endereco; // street, ", " and number (the street alone without a number)
    QString Bairro;
    QString CEP;
    QString Cidade;
    QString UF;
};

struct Remessa {
    QString cnpjSindicato;
    QString nomeSindicato; // NomeAbrv
    slips::engine::ContaBancaria conta;
    QString tipoRemessa;  // "240" or "400"
    qint64 sequencia = 1; // the account's file count carried in the header
    QDate hoje;
    QTime agora;
    QList<Titulo> titulos;
};

// A writer exists for the bank and layout.
bool temEscritor(const QString& banco, const QString& tipoRemessa);

// A file and what keeps it from being written: problems of the account or the union (the whole
// file is refused) and of single boletos (indexes into Remessa::titulos; the bank cannot
// register them). The bytes are there only when nothing is wrong.
struct Arquivo {
    QByteArray bytes;
    QStringList problemasConta;
    QMap<int, QStringList> problemasTitulos;
    bool ok() const { return problemasConta.isEmpty() && problemasTitulos.isEmpty(); }
};

// Checks the account, the union and every boleto and writes the file: records of exactly 240
// or 400 characters, CR LF after each, Windows-1252.
Arquivo geraArquivo(const Remessa& remessa);

// Boletos one at a time: fills `t` with the next and says whether there was one.
using ProximoTitulo = std::function<bool(Titulo& t)>;
// A boleto the bank cannot register, and why: it stays out of the file.
using TituloRetido = std::function<void(const Titulo& t, const QStringList& motivos)>;

// What writing a file as its boletos arrive came to.
struct Escrita {
    bool semTitulos = false;    // no boleto came: nothing was checked or written
    int gravados = 0;           // boletos in the file
    QStringList problemasConta; // the account or the union: the whole file is refused
    bool ok() const { return !semTitulos && gravados > 0 && problemasConta.isEmpty(); }
};

// The same file written as its boletos arrive (remessa.titulos is not read): the account and
// the union are checked, then each boleto; one the bank cannot register goes to `retido` and
// the file goes on without it. The records go to `saida` and the file is whole there (its
// last buffer handed on) only when the result is ok(); otherwise what reached it is no file.
Escrita escreveArquivo(const Remessa& remessa, const ProximoTitulo& proximo, const TituloRetido& retido, SaidaRegistros& saida);

// CNAB 400 instructions: CR and LF removed, other control characters as spaces, every
// "<dtCompetencia>" replaced by the month as "01/MM/yyyy".
QString instrucoes(const QString& observacoes, const QDate& periodo);

} // namespace remessa
