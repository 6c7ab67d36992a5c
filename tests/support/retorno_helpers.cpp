/*
 * Builds a CNAB 240 return file from fixed-width records: one header, then a T segment and a U
 * segment. Each record is a line of 240 spaces with fields written at their positions, encoded in
 * Latin-1 and ended by CRLF. escreve saves those bytes through a gtest assertion.
 */
#include "support/retorno_helpers.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace retorno_helpers {

QByteArray caixa(const char* mes, const char* valor, const char* patronal)
{
    auto rec = [](std::initializer_list<std::pair<int, QString>> campos) {
        QString l(240, u' ');
        for (const auto& [pos, texto] : campos)
            l.replace(pos - 1, texto.size(), texto);
        return l.toLatin1() + "\r\n";
    };
    const auto S = [](const char* t) { return QString::fromUtf8(t); };
    return rec({{1, S("104")}, {4, S("0000")}, {8, S("0")}, {59, S("123456")}, {143, S("2")}, {144, S("01062026")}})
        + rec({{1, S("104")}, {4, S("0001")}, {8, S("3")}, {14, S("T")}, {40, S("24")}, {47, S("003") + S(mes) + S("15") + S(patronal)}})
        + rec({{1, S("104")},
               {4, S("0001")},
               {8, S("3")},
               {14, S("U")},
               {16, S("06")},
               {93, S(valor)},
               {123, S("000000000000000")}});
}

void escreve(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    // A failed ASSERT_TRUE marks the test failed and returns from this function, not from the
    // calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace retorno_helpers
