#pragma once
// A stored day as the program writes it, "YYYY-MM-DD" (a time may follow), read as integers at
// once; any other text, or a day the calendar does not have, is left to the general reading.
#include <QChar>

namespace db {

struct DiaIso {
    int ano = 0;
    int mes = 0;
    int dia = 0;
};

inline int unidadeIso(char c)
{
    return static_cast<unsigned char>(c);
}
inline int unidadeIso(QChar c)
{
    return c.unicode();
}

// True and `d` filled when `s` starts with a real day of the years 1 to 9999.
template<typename Text>
bool leDiaIso(const Text& s, DiaIso& d)
{
    if (s.size() < 10 || unidadeIso(s.at(4)) != '-' || unidadeIso(s.at(7)) != '-')
        return false;
    const auto numero = [&s](int de, int n) {
        int v = 0;
        for (int k = de; k < de + n; ++k) {
            const int c = unidadeIso(s.at(k));
            if (c < '0' || c > '9')
                return -1;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    d = {numero(0, 4), numero(5, 2), numero(8, 2)};
    if (d.ano < 1 || d.mes < 1 || d.mes > 12 || d.dia < 1)
        return false;
    static constexpr int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool bissexto = (d.ano % 4 == 0 && d.ano % 100 != 0) || d.ano % 400 == 0;
    return d.dia <= dias[d.mes - 1] + (d.mes == 2 && bissexto ? 1 : 0);
}

} // namespace db
