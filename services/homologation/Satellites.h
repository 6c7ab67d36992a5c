#pragma once
// The windows the homologation book opens. The book knows them only through these calls, which
// each window's own unit defines (as the dental book's satellites do): the booking dialog lives
// in its own files, goes back to the book only through what it is given, and is tested on its
// own.
#include "services/homologation/GradeHomologacao.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <optional>

namespace db {
class Dataset;
}

namespace homologacao {

// What the booking dialog is given of the book.
struct Marcacao {
    // The book's day dataset, which the book has put into insert or edit state: saving posts
    // that pending row, cancelling or closing gives it up.
    db::Dataset* agenda = nullptr;
    QDate dia;            // the book's day
    QString diaSemana;    // its weekday as the book shows it
    QTime hora;           // the time of the row
    bool encaixe = false; // a squeeze-in: the time is typed
    int linha = 0;        // the grid row the dialog is for (0: a squeeze-in)
    // The appointment being changed, shown with its values.
    std::optional<Agendamento> atual;
    // The typed "hh:mm" is already a row of the book's grid.
    std::function<bool(const QString& hora)> horaNaGrade;
    // Shows a saved appointment's texts (columns "Empresa" to "E-mail") in its grid row.
    std::function<void(int linha, const QStringList& textos)> escreveLinha;
};

struct ResultadoMarcacao {
    bool gravada = false; // the dialog saved
    // The appointment was taken or changed by another desk meanwhile: the grid must be read again.
    bool conflito = false;
};

// The booking dialog, modal over the active window, freed afterwards.
ResultadoMarcacao abreMarcacao(const Marcacao& marcacao);

} // namespace homologacao
