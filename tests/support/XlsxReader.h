#pragma once
// Reads the first worksheet of an .xlsx file back as text cells (shared and inline strings,
// numbers as written), so tests can compare what the spreadsheet device wrote.
#include <QList>
#include <QString>
#include <QStringList>

namespace testing_support {

// Rows of the first sheet; a missing cell is an empty string. Empty on a file it cannot read.
QList<QStringList> readXlsx(const QString& file);

} // namespace testing_support
