#include "platform/db/Database.h"
#include "platform/dbui/DataControls.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SelectOnEntry.h"
#include "support/DateBoxes.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Typing.h"
#include "support/dataset_helpers.h"

#include <QApplication>
#include <QBuffer>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QImage>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

using namespace dataset_testing;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

TEST(DataAwareMasks, TranslatesTheOriginalMaskSyntax)
{
    struct Case {
        const char* delphi;
        const char* qt;
        bool keep;
    };
    const Case cases[] = {
        {"(99) 99999-9999;1; ", "(00) 00000-0000; ", true},
        {"99999-999;1;_", "00000-000;_", true},
        {"99.999.999/9999-99;0;_", "00.000.000/0000-00;_", false},
        {"00/00/0000", "99/99/9999;_", true},
        {">LL-0000;1;_", ">AA-9999;_", true},
        {"\\N\\o 000;1;_", "\\No 999;_", true}, // literals that Qt would read as mask characters
        {"Nº 000;1;_", "\\Nº 999;_", true},
    };
    for (const Case& c : cases) {
        bool keep = !c.keep;
        EXPECT_EQ(dbui::qtInputMask(QString::fromUtf8(c.delphi), &keep), QString::fromUtf8(c.qt)) << c.delphi;
        EXPECT_EQ(keep, c.keep) << c.delphi;
    }
}

// A click into an amount the clerk has not changed selects all of it though the pointer moves a
// little while the button is down (a hand on a mouse or a touchpad), and though the click is the
// first of a double-click; only a drag past the system's drag distance selects part of it, from
// where the button went down to where the pointer is.
TEST(SelectOnEntry, AClickSelectsTheWholeAmountAndOnlyADragSelectsPart)
{
    QWidget janela;
    auto* antes = new QLineEdit(&janela);
    auto* valor = new QLineEdit(&janela);
    auto* linha = new QHBoxLayout(&janela);
    linha->addWidget(antes);
    linha->addWidget(valor);
    valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::selectOnEntry(valor);
    testing_support::showActive(&janela);
    const int quase = QApplication::startDragDistance() - 1;
    ASSERT_GT(quase, 2);
    const struct {
        const char* caso;
        QPoint movido; // where the pointer goes from the press, the button down
        bool duplo;    // the click is the first of a double-click
        bool parte;    // a part of the amount is selected, from the press to the pointer
    } casos[] = {
        {"a still click", {0, 0}, false, false},
        {"a click whose pointer moves up", {1, 2 - quase}, false, false},
        {"a click whose pointer moves along", {quase, 0}, false, false},
        {"a double-click", {0, 0}, true, false},
        {"a drag", {}, false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        antes->setFocus();
        valor->setText(QStringLiteral("1.234,56"));
        valor->repaint();
        const int y = valor->height() / 2;
        // The press just after the "1"; the drag ends just after the ",".
        auto em = [&](int posicao) {
            for (int x = 1; x < valor->width() - 1; ++x)
                if (valor->cursorPositionAt({x, y}) == posicao)
                    return QPoint(x + 1, y);
            ADD_FAILURE() << "no point puts the cursor at " << posicao;
            return QPoint(1, y);
        };
        const QPoint p = em(1);
        const QPoint fim = c.parte ? em(6) : p + c.movido;
        QTest::mousePress(valor, Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseMove(valor, p + (fim - p) / 2);
        QTest::mouseMove(valor, fim);
        QTest::mouseRelease(valor, Qt::LeftButton, Qt::NoModifier, fim);
        if (c.duplo) {
            QTest::mousePress(valor, Qt::LeftButton, Qt::NoModifier, p);
            QTest::mouseDClick(valor, Qt::LeftButton, Qt::NoModifier, p);
            QTest::mouseRelease(valor, Qt::LeftButton, Qt::NoModifier, p);
        }
        EXPECT_TRUE(valor->hasFocus());
        EXPECT_EQ(valor->selectedText().toStdString(), c.parte ? ".234," : "1.234,56");
    }
}

// A dialog's date edit once the clerk has typed into it: a step (an arrow key, the wheel) takes the
// date typed and steps the part the cursor stands in; over a text that is no date the step is
// refused with a beep, and the text stays for mending.
TEST(SelectOnEntry, AStepAfterTypingStepsThePartTheCursorStandsIn)
{
    FakePrompter prompter;
    QWidget janela;
    auto* data = new QDateEdit(&janela);
    data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    ui::selectOnEntry(data);
    auto* outro = new QLineEdit(&janela);
    auto* linha = new QHBoxLayout(&janela);
    linha->addWidget(data);
    linha->addWidget(outro);
    testing_support::showActive(&janela);
    QLineEdit* texto = testing_support::dateLine(data);
    // After 22/01/2027 typed over the date shown, a click and keys.
    const struct {
        const char* caso;
        int posicao;
        const char* teclas;
        int passo; // +1 Up, -1 the wheel turned down
        const char* mostrado;
        int bipes;
    } casos[] = {
        {"the day typed, then Up: its month steps", 0, "23", +1, "23/02/2027", 0},
        {"the year typed, then the wheel: the year steps", 6, "2030", -1, "22/01/2029", 0},
        {"a day that is none, then Up", 0, "3", +1, "32/01/2027", 1},
        {"a day that is none, then the wheel", 0, "3", -1, "32/01/2027", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        data->setDate(QDate(2026, 12, 15));
        outro->setFocus();
        testing_support::typeDate(data, testing_support::DateEntry::AfterFirstPart, QDate(2027, 1, 22));
        testing_support::typeAt(data, c.posicao, QString::fromLatin1(c.teclas));
        const quint64 bipes = ui::beepsGiven();
        if (c.passo > 0)
            QTest::keyClick(data, Qt::Key_Up);
        else
            testing_support::turnWheel(data, c.passo);
        EXPECT_EQ(texto->displayText().toStdString(), c.mostrado);
        EXPECT_EQ(ui::beepsGiven() - bipes, quint64(c.bipes));
        EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();
        if (!c.bipes)
            EXPECT_EQ(data->date().toString(QStringLiteral("dd/MM/yyyy")).toStdString(), c.mostrado);
    }
}

namespace {

class DataAwareControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        createTestTables();
        fillCoisas(1);
        ds.setTable(QStringLiteral("CoisasTeste"));
        ds.open();
    }
    TempDatabase database;
    FakePrompter prompter;
    db::Dataset ds;
};

} // namespace

TEST_F(DataAwareControls, MaskedEditStoresWithOrWithoutLiterals)
{
    dbui::DBEdit comLiterais(&ds, QStringLiteral("Obs"));
    comLiterais.setEditMask(QStringLiteral("99.999.999/9999-99;1;_"));
    dbui::DBEdit semLiterais(&ds, QStringLiteral("Descricao"));
    semLiterais.setEditMask(QStringLiteral("99.999.999/9999-99;0;_"));
    EXPECT_TRUE(comLiterais.isBlank());
    comLiterais.home(false);
    QTest::keyClicks(&comLiterais, QStringLiteral("11222333000181"));
    EXPECT_EQ(ds.state(), db::Dataset::Edit);
    EXPECT_EQ(ds.value("Obs").toString(), QStringLiteral("11.222.333/0001-81"));
    semLiterais.setFocus();
    semLiterais.selectAll();
    QTest::keyClick(&semLiterais, Qt::Key_Delete);
    semLiterais.home(false);
    QTest::keyClicks(&semLiterais, QStringLiteral("11222333000181"));
    EXPECT_EQ(ds.value("Descricao").toString(), QStringLiteral("11222333000181"));
    ASSERT_TRUE(ds.post());
    // Read back, both show the punctuation.
    EXPECT_EQ(semLiterais.displayText(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(comLiterais.displayText(), QStringLiteral("11.222.333/0001-81"));
    // Emptied, the field is null, not the bare punctuation.
    comLiterais.selectAll();
    QTest::keyClick(&comLiterais, Qt::Key_Delete);
    EXPECT_TRUE(comLiterais.isBlank());
    EXPECT_TRUE(ds.value("Obs").isNull());
}

TEST_F(DataAwareControls, CheckBoxRadioGroupAndDates)
{
    dbui::DBCheckBox ativo(QStringLiteral("Ativo"), &ds, QStringLiteral("Ativo"));
    dbui::DBRadioGroup situacao(QStringLiteral("Situação"), &ds, QStringLiteral("Valor"));
    situacao.addItem(QStringLiteral("Ativa"), 1);
    situacao.addItem(QStringLiteral("Inativa"), 0);
    dbui::DBDateEdit data(&ds, QStringLiteral("Data"));
    dbui::DBDateEdit mes(nullptr, QString(), nullptr, dbui::DBDateEdit::Month);
    EXPECT_FALSE(ativo.isChecked());
    EXPECT_TRUE(situacao.isBlank()); // 100 is none of the items
    ativo.click();
    situacao.findChildren<QRadioButton*>().at(1)->click();
    data.home(false);
    QTest::keyClicks(&data, QStringLiteral("29022024"));
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT Ativo || '/' || Valor || '/' || Data FROM CoisasTeste")).toString(),
              QStringLiteral("1/0/2024-02-29"));
    EXPECT_EQ(situacao.itemIndex(), 1);
    // An impossible date is refused when the field is left, and nothing is stored.
    data.setFocus();
    data.selectAll();
    QTest::keyClicks(&data, QStringLiteral("31022024"));
    EXPECT_EQ(ds.value("Data").toString(), QStringLiteral("2024-02-29"));
    // A month edit answers the first day of its month.
    mes.home(false);
    QTest::keyClicks(&mes, QStringLiteral("032023"));
    EXPECT_EQ(mes.date(), QDate(2023, 3, 1));
    mes.clearDate();
    EXPECT_TRUE(mes.isBlank());
    EXPECT_FALSE(mes.date().isValid());
}

// What the clerk typed into a date or an amount is the clerk's until the record is saved or
// another record is shown: left and reached again by a click, it takes the click as the place to
// mend a digit. Saved, or another record shown (its text the same as what was typed or not), a
// click takes the whole of it again, and what is typed then is what is stored.
TEST_F(DataAwareControls, AClickMendsWhatTheClerkTypedUntilTheRecordIsSavedOrAnotherShown)
{
    db::exec(QStringLiteral("UPDATE CoisasTeste SET Data = '2026-12-15', Valor = 100 WHERE Coisa_ID = 10"));
    db::exec(QStringLiteral("INSERT INTO CoisasTeste (Coisa_ID, Descricao, Valor, Data) VALUES (20, 'Outra', 123400, "
                            "'2027-01-20')"));
    ds.refresh();
    QWidget janela;
    auto* data = new dbui::DBDateEdit(&ds, QStringLiteral("Data"), &janela);
    auto* valor = new dbui::DBDecimalEdit(&ds, QStringLiteral("Valor"), dbui::DBDecimalEdit::Money, &janela);
    auto* outro = new QLineEdit(&janela);
    auto* linha = new QHBoxLayout(&janela);
    for (QWidget* w : {static_cast<QWidget*>(data), static_cast<QWidget*>(valor), static_cast<QWidget*>(outro)})
        linha->addWidget(w);
    testing_support::showActive(&janela);
    enum class Entre { Sai, Grava, MudaDeRegistro };
    const struct {
        const char* caso;
        QLineEdit* campo;
        const char* primeiro; // typed after a click just after the first part (the day, the units)
        Entre entre;
        int posicao;          // where the second click puts the cursor, if it places it
        bool apaga;           // Delete pressed after the second click
        const char* segundo;  // typed after the second click (and the Delete)
        const char* mostrado; // once left
        const char* gravado;  // the field of the record shown, once saved
    } casos[] = {
        {"a date typed and left", data, "20012027", Entre::Sai, 1, true, "1", "21/01/2027", "2027-01-21"},
        {"a date typed and saved", data, "20012027", Entre::Grava, 2, false, "21012027", "21/01/2027", "2027-01-21"},
        {"a date typed, then a record with that date", data, "20012027", Entre::MudaDeRegistro, 2, false, "21012027",
         "21/01/2027", "2027-01-21"},
        {"an amount typed and left", valor, "1234", Entre::Sai, 1, false, "9", "19.234,00", "1923400"},
        {"an amount typed and saved", valor, "1234", Entre::Grava, 1, false, "9", "9,00", "900"},
        {"an amount typed, then a record with that amount", valor, "1234", Entre::MudaDeRegistro, 1, false, "9", "9,00", "900"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ds.cancel();
        ds.first();
        QTest::mouseClick(c.campo, Qt::LeftButton, Qt::NoModifier,
                          testing_support::pointAt(c.campo, c.campo == data ? testing_support::firstPart(data) : 1));
        QTest::keyClicks(c.campo, QString::fromLatin1(c.primeiro));
        switch (c.entre) {
        case Entre::Sai:
            QTest::keyClick(c.campo, Qt::Key_Tab);
            ASSERT_FALSE(c.campo->hasFocus());
            break;
        case Entre::Grava:
            ASSERT_TRUE(ds.post());
            break;
        case Entre::MudaDeRegistro:
            ds.next(); // saves the record, then shows the one whose date and amount are what was typed
            ASSERT_EQ(ds.value("Coisa_ID").toInt(), 20);
            break;
        }
        QTest::mouseClick(c.campo, Qt::LeftButton, Qt::NoModifier, testing_support::pointAt(c.campo, c.posicao));
        if (c.apaga)
            QTest::keyClick(c.campo, Qt::Key_Delete);
        QTest::keyClicks(c.campo, QString::fromLatin1(c.segundo));
        QTest::keyClick(c.campo, Qt::Key_Tab); // an amount shown in its own form
        EXPECT_EQ(c.campo->displayText().toStdString(), c.mostrado);
        ASSERT_TRUE(ds.post());
        EXPECT_EQ(ds.value(c.campo == data ? "Data" : "Valor").toString().toStdString(), c.gravado);
        db::exec(QStringLiteral("UPDATE CoisasTeste SET Data = '2026-12-15', Valor = 100 WHERE Coisa_ID = 10"));
        db::exec(QStringLiteral("UPDATE CoisasTeste SET Data = '2027-01-20', Valor = 123400 WHERE Coisa_ID = 20"));
        ds.refresh();
    }
}

// Both kinds of date box, a dialog's date edit (with its parts) and a record's date box, take
// what the clerk types after a click into a date the clerk typed where the cursor stands, over
// the digit there: a key that cannot land there is refused with a beep, and a text that is no
// date (or a year outside 1900-2099) is refused with a word when the clerk leaves the box, which
// then holds and shows again the date it showed when the clerk clicked to mend it, still the
// clerk's to mend. Meanwhile the box holds no date but the one it shows or that one.
TEST_F(DataAwareControls, EveryDigitTypedAfterAClickLandsWhereTheCursorStands)
{
    db::exec(QStringLiteral("UPDATE CoisasTeste SET Data = '2026-12-15' WHERE Coisa_ID = 10"));
    ds.refresh();
    QWidget janela;
    auto* dialogo = new QDateEdit(&janela);
    dialogo->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dialogo->setCalendarPopup(true);
    ui::selectOnEntry(dialogo);
    auto* registro = new dbui::DBDateEdit(&ds, QStringLiteral("Data"), &janela);
    auto* outro = new QLineEdit(&janela);
    auto* linha = new QHBoxLayout(&janela);
    for (QWidget* w : {static_cast<QWidget*>(dialogo), static_cast<QWidget*>(registro), static_cast<QWidget*>(outro)})
        linha->addWidget(w);
    testing_support::showActive(&janela);
    // The clerk typed 22/01/2027 over the date shown (15/12/2026), then clicks and types again.
    const struct {
        const char* caso;
        int posicao;          // where the click puts the cursor
        bool apaga;           // Backspace pressed after the click
        const char* teclas;   // then typed
        const char* mostrado; // the box shows
        const char* guardado; // and holds (none: the date shown before the click)
        int bipes;            // keys refused
        const char* aviso;    // said when the clerk leaves the box
        const char* final;    // shown and held once left
    } casos[] = {
        {"23 at the start of the day", 0, false, "23", "23/01/2027", "23/01/2027", 0, "", "23/01/2027"},
        {"3 between the digits of the day", 1, false, "3", "23/01/2027", "23/01/2027", 0, "", "23/01/2027"},
        {"a whole date from the start of the day", 0, false, "25022028", "25/02/2028", "25/02/2028", 0, "", "25/02/2028"},
        {"a whole date with its separators", 0, false, "25/02/2028", "25/02/2028", "25/02/2028", 0, "", "25/02/2028"},
        {"a whole date after the day", 2, false, "22102027", "22/22/1020", nullptr, 2, "\"22/22/1020\" não é uma data válida.",
         "22/01/2027"},
        {"a year before 1900", 6, false, "1202", "22/01/1202", nullptr, 0,
         "\"22/01/1202\" não é uma data válida: o ano deve estar entre 1900 e 2099.", "22/01/2027"},
        {"a year after 2099", 6, false, "2100", "22/01/2100", nullptr, 0,
         "\"22/01/2100\" não é uma data válida: o ano deve estar entre 1900 e 2099.", "22/01/2027"},
        {"a day its month does not have", 0, false, "3102", "31/02/2027", nullptr, 0, "\"31/02/2027\" não é uma data válida.",
         "22/01/2027"},
        {"a letter", 0, false, "x", "22/01/2027", "22/01/2027", 1, "", "22/01/2027"},
        {"a digit past the end", 10, false, "5", "22/01/2027", "22/01/2027", 1, "", "22/01/2027"},
        {"Backspace after the day, then a digit", 2, true, "5", "25/01/2027", "25/01/2027", 0, "", "25/01/2027"},
        {"Backspace after the day, then nothing", 2, true, "", "2_/01/2027", nullptr, 0, "\"2_/01/2027\" não é uma data válida.",
         "22/01/2027"},
    };
    const auto guardada = [&](QWidget* caixa) {
        if (caixa == dialogo)
            return dialogo->date().toString(QStringLiteral("dd/MM/yyyy"));
        // The record's date box holds its date in the field.
        const QString doRegistro = dates::fromDb(ds.value("Data")).toString(QStringLiteral("dd/MM/yyyy"));
        EXPECT_EQ(registro->date().toString(QStringLiteral("dd/MM/yyyy")).toStdString(), doRegistro.toStdString());
        return doRegistro;
    };
    for (QWidget* caixa : {static_cast<QWidget*>(dialogo), static_cast<QWidget*>(registro)}) {
        QLineEdit* texto = testing_support::dateLine(caixa);
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(caixa == dialogo ? "a dialog's date edit, " : "a record's date box, ") + c.caso);
            ds.cancel();
            testing_support::showDate(caixa, QDate(2026, 12, 15));
            outro->setFocus();
            prompter.clear();
            testing_support::typeDate(caixa, testing_support::DateEntry::AfterFirstPart, QDate(2027, 1, 22));
            ASSERT_EQ(texto->displayText(), QStringLiteral("22/01/2027"));
            const quint64 bipes = ui::beepsGiven();
            QTest::mouseClick(texto, Qt::LeftButton, Qt::NoModifier, testing_support::pointAt(texto, c.posicao));
            ASSERT_EQ(texto->cursorPosition(), c.posicao);
            if (c.apaga)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.teclas));
            EXPECT_EQ(texto->displayText().toStdString(), c.mostrado);
            EXPECT_EQ(guardada(caixa).toStdString(), c.guardado ? c.guardado : "22/01/2027");
            EXPECT_EQ(ui::beepsGiven() - bipes, quint64(c.bipes));
            QTest::mouseClick(outro, Qt::LeftButton);
            EXPECT_EQ(prompter.texts().join(u'|').toStdString(), c.aviso);
            EXPECT_EQ(texto->displayText().toStdString(), c.final);
            EXPECT_EQ(guardada(caixa).toStdString(), c.final);
            // The date the clerk typed, shown again, is still the clerk's: a click there mends it.
            testing_support::typeAt(caixa, 0, QStringLiteral("23"));
            EXPECT_EQ(texto->displayText().toStdString(), "23" + std::string(c.final).substr(2));
        }
    }
}

TEST_F(DataAwareControls, ImageIsShownAtTheSizeOfItsBoxAndFollowsItsResizing)
{
    QImage picture(300, 400, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "JPEG"));
    dbui::DBImage image(&ds, QStringLiteral("Obs"));
    image.setFrameShape(QFrame::NoFrame);
    image.resize(60, 100);
    image.show();
    image.setImageData(jpeg);
    EXPECT_FALSE(image.isBlank());
    // Kept in proportion: the width fills the box.
    EXPECT_EQ(image.pixmap().size(), QSize(60, 80));
    image.resize(150, 400);
    EXPECT_EQ(image.pixmap().size(), QSize(150, 200));
    // Small pictures grow to the box as well.
    QImage small(30, 40, QImage::Format_RGB32);
    small.fill(Qt::green);
    QByteArray bmp;
    QBuffer b2(&bmp);
    b2.open(QIODevice::WriteOnly);
    ASSERT_TRUE(small.save(&b2, "BMP"));
    image.setImageData(bmp);
    EXPECT_EQ(image.pixmap().size(), QSize(150, 200));
    // Bytes that are no picture show nothing and count as blank.
    image.setImageData(QByteArray("not a picture at all"));
    EXPECT_TRUE(image.isBlank());
    EXPECT_TRUE(image.pixmap().isNull());
    // The same picture read again (a saved row read back) keeps what is shown; another picture,
    // or none, replaces it.
    image.setImageData(jpeg);
    const qint64 shown = image.pixmap().cacheKey();
    image.setImageData(QByteArray(jpeg.constData(), jpeg.size())); // equal bytes, not shared
    EXPECT_EQ(image.pixmap().cacheKey(), shown);
    image.setImageData(bmp);
    EXPECT_NE(image.pixmap().cacheKey(), shown);
    EXPECT_EQ(image.pixmap().size(), QSize(150, 200));
    image.setImageData({});
    EXPECT_TRUE(image.isBlank());
    EXPECT_TRUE(image.pixmap().isNull());
    image.setImageData(jpeg);
    EXPECT_FALSE(image.isBlank());
    EXPECT_EQ(image.pixmap().size(), QSize(150, 200));
}

TEST_F(DataAwareControls, ImageKeepsBmpAndJpegBytesAndRefusesOthers)
{
    QTemporaryDir dir;
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    dbui::DBImage image(&ds, QStringLiteral("Obs"));
    for (const char* format : {"BMP", "JPEG", "PNG"}) {
        SCOPED_TRACE(format);
        prompter.clear();
        const QString file = dir.filePath(QStringLiteral("foto.") + QString::fromLatin1(format).toLower());
        ASSERT_TRUE(picture.save(file, format));
        const bool accepted = QByteArray(format) != "PNG";
        EXPECT_EQ(image.loadFromFile(file), accepted);
        if (accepted) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(ds.value("Obs").toByteArray(), f.readAll());
            EXPECT_FALSE(image.isBlank());
        } else {
            ASSERT_EQ(prompter.shown().size(), 1);
            EXPECT_TRUE(prompter.lastText().contains(QLatin1String("BMP ou JPEG")));
        }
    }
    ASSERT_TRUE(ds.post());
    image.clearImage();
    EXPECT_TRUE(image.isBlank());
    EXPECT_TRUE(ds.value("Obs").isNull());
}

TEST_F(DataAwareControls, RealDecimalEditUsesTheCommaAndKeepsBadInputOut)
{
    dbui::DBDecimalEdit valor(&ds, QStringLiteral("Obs"), dbui::DBDecimalEdit::Real);
    valor.setFocus();
    QTest::keyClicks(&valor, QStringLiteral("2.5"));
    EXPECT_EQ(valor.text(), QStringLiteral("2,5"));
    EXPECT_DOUBLE_EQ(ds.value("Obs").toDouble(), 2.5);
    // "2,5," is not a number: nothing of it is kept, the field has what it had before the typing.
    QTest::keyClicks(&valor, QStringLiteral(","));
    EXPECT_TRUE(ds.value("Obs").isNull());
    EXPECT_EQ(dbui::DBDecimalEdit::parseReal(QStringLiteral("1.234,5")).value_or(0), 1234.5);
}

TEST_F(DataAwareControls, DecimalEditsStoreNothingOfATextThatIsNoAmount)
{
    // Typed key by key (a "." typed becomes ","), then the edit is left.
    struct Case {
        dbui::DBDecimalEdit::Kind kind;
        const char* field;
        const char* typed;
        const char* shown; // the text after typing, kept after the message
        bool valid;
        QVariant stored; // the field afterwards
    };
    const QVariant before = 100; // Valor of the first row
    const Case cases[] = {
        {dbui::DBDecimalEdit::Money, "Valor", "9.876,54", "9,876,54", false, before},
        {dbui::DBDecimalEdit::Money, "Valor", "45,9045,90", "45,9045,90", false, before},
        {dbui::DBDecimalEdit::Money, "Valor", "1,2,3", "1,2,3", false, before},
        {dbui::DBDecimalEdit::Money, "Valor", "92233720368547758,08", "92233720368547758,08", false, before},
        {dbui::DBDecimalEdit::Money, "Valor", "9876,54", "9876,54", true, qint64(987654)},
        {dbui::DBDecimalEdit::Money, "Valor", "12,3", "12,3", true, qint64(1230)},
        {dbui::DBDecimalEdit::Money, "Valor", "1.234", "1,234", false, before}, // no third decimal is cut
        {dbui::DBDecimalEdit::Money, "Valor", "12,345", "12,345", false, before},
        {dbui::DBDecimalEdit::Real, "Obs", "1.234,5", "1,234,5", false, QVariant()},
        {dbui::DBDecimalEdit::Real, "Obs", "3,25", "3,25", true, 3.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ds.cancel();
        ds.first();
        prompter.clear();
        dbui::DBDecimalEdit valor(&ds, QString::fromLatin1(c.field), c.kind);
        valor.setFocus();
        valor.selectAll();
        QTest::keyClicks(&valor, QString::fromLatin1(c.typed));
        EXPECT_EQ(valor.text(), QString::fromLatin1(c.shown));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&valor, &out);
        if (c.valid) {
            EXPECT_TRUE(prompter.shown().isEmpty());
        } else {
            // Quoted as the clerk typed it, the "." where it was typed.
            EXPECT_EQ(prompter.lastText(), QStringLiteral("\"%1\" não é um valor válido.").arg(QString::fromLatin1(c.typed)));
            // The text stays for correction, never a part of it.
            EXPECT_EQ(valor.text(), QString::fromLatin1(c.shown));
        }
        const QVariant v = ds.value(QString::fromLatin1(c.field));
        if (c.stored.isNull())
            EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
        else if (c.kind == dbui::DBDecimalEdit::Real)
            EXPECT_DOUBLE_EQ(v.toDouble(), c.stored.toDouble());
        else
            EXPECT_EQ(v.toLongLong(), c.stored.toLongLong());
        // Posting stores what the field holds.
        if (ds.isEditing()) {
            ds.post();
            EXPECT_EQ(
                db::scalar(QStringLiteral("SELECT %1 FROM CoisasTeste WHERE Coisa_ID = 10").arg(QString::fromLatin1(c.field)))
                    .toString(),
                v.toString());
            // Back to the first value for the next case.
            db::exec(QStringLiteral("UPDATE CoisasTeste SET Valor = 100, Obs = NULL WHERE Coisa_ID = 10"));
            ds.refresh();
        }
    }
}

// The refusal quotes the keys as the clerk pressed them, wherever the cursor put them: each
// "." typed stays a "." in the quote, each "," typed a ",", through deletions and moves.
TEST_F(DataAwareControls, ARefusedAmountIsQuotedAsTyped)
{
    struct Key {
        Qt::Key key = Qt::Key_unknown;
        const char* text = ""; // typed one character at a time
    };
    struct Case {
        std::vector<Key> keys;
        const char* shown;
        const char* quoted;
    };
    const Case cases[] = {
        {{{.text = "12.3"}, {.key = Qt::Key_Home}, {.text = "1."}}, "1,12,3", "1.12.3"},
        {{{.text = "1."}, {.key = Qt::Key_Left}, {.text = ","}}, "1,,", "1,."},
        {{{.text = "1,"}, {.key = Qt::Key_Left}, {.text = "."}}, "1,,", "1.,"},
        {{{.text = "5.5.5"}, {.key = Qt::Key_Home}, {.key = Qt::Key_Delete}}, ",5,5", ".5.5"},
        {{{.text = "1.2,3.4"}, {.key = Qt::Key_Left}, {.key = Qt::Key_Backspace}}, "1,2,34", "1.2,34"},
        {{{.text = "9,9"}, {.key = Qt::Key_Home}, {.key = Qt::Key_Right}, {.key = Qt::Key_Right}, {.key = Qt::Key_Backspace},
          {.text = ".,"}},
         "9,,9", "9.,9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quoted);
        ds.cancel();
        ds.first();
        prompter.clear();
        dbui::DBDecimalEdit valor(&ds, QStringLiteral("Valor"));
        valor.setFocus();
        valor.selectAll();
        for (const Key& k : c.keys) {
            if (k.key != Qt::Key_unknown)
                QTest::keyClick(&valor, k.key);
            for (const char* t = k.text; *t; ++t)
                QTest::keyClicks(&valor, QString(QLatin1Char(*t)));
        }
        EXPECT_EQ(valor.text(), QString::fromLatin1(c.shown));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&valor, &out);
        EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("\"%1\" não é um valor válido.").arg(QLatin1String(c.quoted))});
    }
}

TEST_F(DataAwareControls, LookupCombosShareTheirListAndFollowItsChanges)
{
    db::exec(QStringLiteral("UPDATE CoisasTeste SET Tipo_ID = 3 WHERE Coisa_ID = 10"));
    ds.refresh();
    db::Dataset tipos;
    tipos.setQuery(QStringLiteral("SELECT Tipo_ID, Nome FROM TiposTeste ORDER BY Nome COLLATE PTBR"));
    tipos.setRefreshOn({QStringLiteral("TiposTeste")});
    tipos.setImmediateRefreshLimit(1000000); // read again at once
    tipos.open();
    dbui::DBLookupCombo a(&ds, QStringLiteral("Tipo_ID")), b(&ds, QStringLiteral("Tipo_ID"));
    a.setListSource(&tipos, QStringLiteral("Tipo_ID"), QStringLiteral("Nome"));
    b.setListSource(&tipos, QStringLiteral("Tipo_ID"), QStringLiteral("Nome"));
    // One model for both: the rows are not copied into each combo.
    EXPECT_EQ(a.model(), b.model());
    const auto items = [](const QComboBox& c) {
        QStringList out;
        for (int i = 0; i < c.count(); ++i)
            out << c.itemText(i) + u'=' + c.itemData(i).toString();
        return out;
    };
    EXPECT_EQ(items(a), QStringList({"Bronze=1", "Ouro=3", "Prata=2"}));
    EXPECT_EQ(a.currentText(), QStringLiteral("Ouro"));
    EXPECT_EQ(a.keyValue(), QVariant(3));

    // A choice in one combo is the record's, and the other shows it.
    a.setCurrentIndex(2);
    Q_EMIT a.activated(2);
    EXPECT_EQ(ds.value(QStringLiteral("Tipo_ID")).toInt(), 2);
    b.load();
    EXPECT_EQ(b.currentText(), QStringLiteral("Prata"));

    // The list read again after a change: both combos show the new rows and keep the key.
    db::exec(QStringLiteral("INSERT INTO TiposTeste VALUES (4, 'Ágata')"));
    db::exec(QStringLiteral("UPDATE TiposTeste SET Nome = 'Prata Velha' WHERE Tipo_ID = 2"));
    db::notifyTableChanged(QStringLiteral("TiposTeste"));
    EXPECT_EQ(items(b), QStringList({"Ágata=4", "Bronze=1", "Ouro=3", "Prata Velha=2"}));
    EXPECT_EQ(a.currentText(), QStringLiteral("Prata Velha"));
    EXPECT_EQ(b.currentText(), QStringLiteral("Prata Velha"));

    // A key with no row in the list shows nothing; the delete key clears the field.
    ds.setValue(QStringLiteral("Tipo_ID"), 99);
    a.load();
    EXPECT_TRUE(a.isBlank());
    EXPECT_FALSE(a.keyValue().isValid());
    ds.setValue(QStringLiteral("Tipo_ID"), 1);
    a.load();
    QTest::keyClick(&a, Qt::Key_Delete);
    EXPECT_TRUE(ds.value(QStringLiteral("Tipo_ID")).isNull());
}
