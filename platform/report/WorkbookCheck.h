#pragma once
// What the program checks of the spreadsheet library's writing before a spreadsheet is said saved.
//
// The library builds each part of the file (a sheet, its table of texts, its styles) in a
// temporary file of its own, copies that file into the finished one, and never says when writing
// it failed (a full disk): the finished file then lacks what was lost, and closing the workbook
// still succeeds. Two checks stand against it:
// - the library asks for each temporary file through lxw_tmpfile(), which a program may define in
//   its place; the program's own makes it in the folder the workbook names (the program's private
//   temporary folder) and watches every write and read: the first that fails is kept, with the
//   system's error number, for the writer to ask;
// - what a workbook holds is counted before it is written, and the finished file is read back
//   and compared: every part ends as it began, every sheet holds each of its rows and cells, the
//   table of texts each of its texts.
//
//     report::watchTemporaryFiles();
//     ... workbook_new_opt(), fill it ...
//     const report::WorkbookCounts counts = report::countWorkbook(workbook);
//     workbook_close(workbook);
//     if (report::temporaryFilesFailure() != 0 || report::readBack(path, counts) != report::ReadBack::Whole) ...
#include <QList>
#include <QString>

struct lxw_workbook;

namespace report {

// Forgets, on this thread, the failure of an earlier workbook's temporary files.
void watchTemporaryFiles();
// The system's error number of the first temporary file that could not be made, written or read
// on this thread since watchTemporaryFiles(); 0 when none failed.
int temporaryFilesFailure();

struct WorkbookCounts {
    struct Sheet {
        qint64 rows = 0;
        qint64 cells = 0;
    };
    QList<Sheet> sheets; // the worksheets, in their order
    qint64 texts = 0;    // the distinct texts of the table of texts
};

// What `workbook` holds, counted before workbook_close() writes it (and frees it).
WorkbookCounts countWorkbook(const lxw_workbook* workbook);

enum class ReadBack {
    Whole,      // every part ends as it began and holds what was counted
    Incomplete, // read to its end, and something counted is missing or a part was cut short
    Unreadable, // the file could not be read as a spreadsheet
};
// Reads the finished file back and compares it with `counts`. Where it is unreadable, `error`
// (when given) receives the system's error number, or 0 when the system gave none.
ReadBack readBack(const QString& file, const WorkbookCounts& counts, int* error = nullptr);

} // namespace report
