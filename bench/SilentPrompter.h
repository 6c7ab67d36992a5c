#ifndef VORSO_BENCH_SILENT_PROMPTER_H
#define VORSO_BENCH_SILENT_PROMPTER_H
// A prompter for the benchmarks: every question answered Yes, every chooser and dialog cancelled,
// so a form runs its whole path without waiting for anyone.
#include "platform/ui/Prompter.h"

namespace bench {

class SilentPrompter : public ui::Prompter {
public:
    int message(const ui::Message&, QWidget*) override { return ui::Yes; }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
    std::optional<QString> inputText(QWidget*, const QString&, const QString&, const QString&, bool) override { return {}; }
    int execDialog(QDialog*) override { return 0; }
};

} // namespace bench

#endif
