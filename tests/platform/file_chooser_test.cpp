// The program's file chooser, as the clerk sees it.
#include "platform/ui/Prompter.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Runs `look` on the file chooser once it is shown, then closes it.
void whenShown(const std::function<void(QFileDialog*)>& look)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [look, timer] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* chooser = qobject_cast<QFileDialog*>(w); chooser && chooser->isVisible()) {
                timer->stop();
                timer->deleteLater();
                look(chooser);
                chooser->reject();
                return;
            }
    });
    timer->start(20);
}

} // namespace

// Whatever language the system's settings name, the chooser's list dates each file as the program
// writes dates (15/12/2026 10:30), not "15 Dec".
TEST(FileChooser, ListsTheFilesDatesInPortuguese)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("CB151201.RET")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0");
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 12, 15), QTime(10, 30)), QFileDevice::FileModificationTime));
    file.close();

    const struct {
        const char* way;
        std::function<void(ui::WidgetPrompter&)> open;
    } ways[] = {
        {"open", [&](ui::WidgetPrompter& p) { p.openFile(nullptr, QStringLiteral("Selecione o arquivo de Retorno"), dir.path(), {}); }},
        {"save", [&](ui::WidgetPrompter& p) { p.saveFile(nullptr, QStringLiteral("Salvar"), dir.filePath(QStringLiteral("x.txt")), {}); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        QString shown;
        whenShown([&](QFileDialog* chooser) {
            auto* list = chooser->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(list, nullptr);
            chooser->setViewMode(QFileDialog::Detail);
            const QAbstractItemModel* model = list->model();
            // The folder is read in the background: until its file is listed.
            const auto row = [&] {
                for (int r = 0; r < model->rowCount(list->rootIndex()); ++r)
                    if (model->index(r, 0, list->rootIndex()).data().toString() == QLatin1String("CB151201.RET"))
                        return r;
                return -1;
            };
            ASSERT_TRUE(QTest::qWaitFor([&] { return row() >= 0; }, 5000));
            shown = model->index(row(), 3, list->rootIndex()).data().toString();
        });
        ui::WidgetPrompter real;
        way.open(real);
        EXPECT_EQ(shown, QStringLiteral("15/12/2026 10:30"));
    }
    QLocale::setDefault(before);
}
