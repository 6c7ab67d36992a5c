#pragma once
// Golden page tests: whole printed pages as text, compared line by line with files kept beside
// the tests. A text job's page is its character grid (each line without trailing blanks) and
// then the spans printed in a style other than the plain one; a page report's page is the texts
// of its items in printing order. Pages are apart by a form-feed line.
//
// VORSO_GOLDEN_OUT=<folder> writes what the program printed there, one file per golden, to
// compare with the file kept in the tests.
#include "platform/report/PageModel.h"
#include "platform/textprint/TextReport.h"

#include <QList>
#include <QString>

namespace testing_support {

QString textPages(const QList<textprint::TextPage>& pages);
QString reportPages(const report::Document& doc);
// The pages of a text job as its preview window shows them (each grid without accents, as the
// printer gets it; no spans), in the form of textPages.
QString previewPages(textprint::TextPreviewDialog* preview);
// Compares with tests/<folder>/<name>; a failure names the first line that differs.
void expectPages(const QString& folder, const QString& name, const QString& printed);
// The text of a PDF file as a golden: each line with its blanks collapsed (the gaps depend on the
// font's metrics, the order of the texts does not), without empty lines.
QString pdfLines(const QString& pdf);

} // namespace testing_support
