#pragma once
// Whole pages against golden files: a text job as its character grid (each line without its
// trailing blanks, then the spans printed in another style as "@line:column style text"), a page
// report as the texts of its pages, and the line-by-line comparison with a file kept beside the
// tests. VORSO_GOLDEN_OUT=<folder> writes what the program printed there, to compare.
#include "platform/report/PageModel.h"
#include "platform/textprint/TextReport.h"

#include <QString>

namespace testing_support {

QString textPages(const QList<textprint::TextPage>& pages);
QString reportPages(const report::Document& doc);

// Compares `printed` with the file `name` of `folder` (below the tests' folder), line by line,
// so that a failure names the first line that differs.
void expectGoldenPages(const QString& folder, const QString& name, const QString& printed);

} // namespace testing_support
