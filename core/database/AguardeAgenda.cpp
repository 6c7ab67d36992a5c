/*
 * Modal dialog used by the upgrade step that adds area codes to the dental book. At first it shows
 * only an input for a two-digit code. Enter in that input checks the code, swaps to the waiting
 * panel and updates Agenda row by row through the connection the dialog was given. Escape and the
 * close button are ignored, so the dialog ends only by accept() after the last row, or by
 * QDialog::reject() with the database error kept for errorText().
 */
#include "core/database/AguardeAgenda.h"

#include "platform/db/Database.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QVBoxLayout>

// CustomizeWindowHint with only WindowTitleHint shows a title bar without a close button; the
// connection handle is kept so the updates run on the caller's connection.
TformAguardeAgenda::TformAguardeAgenda(const QSqlDatabase& database, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_db(database)
{
    setObjectName(QStringLiteral("formAguardeAgenda"));
    setWindowTitle(QStringLiteral("Atualização Agenda"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);

    pnlDDD = new QWidget(this);
    pnlDDD->setObjectName(QStringLiteral("pnlDDD"));
    auto* dddLayout = new QVBoxLayout(pnlDDD);
    auto* lblDDD = new QLabel(QStringLiteral("Insira o DDD"), pnlDDD);
    txtDDD = new QLineEdit(pnlDDD);
    txtDDD->setObjectName(QStringLiteral("txtDDD"));
    txtDDD->setMaxLength(2);
    // The validator admits only up to two digits and setMaxLength caps the length at two;
    // confirmaDDD still checks the text itself before anything is written.
    txtDDD->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), txtDDD));
    // The filter catches Return and Enter in this box, because the dialog has no button to confirm
    // with.
    txtDDD->installEventFilter(this);
    lblDDD->setBuddy(txtDDD);
    dddLayout->addWidget(lblDDD);
    dddLayout->addWidget(txtDDD);
    layout->addWidget(pnlDDD);

    pnlAguarde = new QWidget(this);
    pnlAguarde->setObjectName(QStringLiteral("pnlAguarde"));
    auto* waitLayout = new QVBoxLayout(pnlAguarde);
    waitLayout->addWidget(new QLabel(QStringLiteral("Aguarde! Atualizando agenda"), pnlAguarde));
    auto* busy = new QProgressBar(pnlAguarde); // the moving picture: a bar with no end
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    waitLayout->addWidget(busy);
    lblRegistros = new QLabel(pnlAguarde);
    lblRegistros->setObjectName(QStringLiteral("lblRegistros"));
    waitLayout->addWidget(lblRegistros);
    // Hidden until confirmaDDD accepts a code, so the first view shows only the input.
    pnlAguarde->hide();
    layout->addWidget(pnlAguarde);

    setMinimumWidth(280);
}

void TformAguardeAgenda::reject()
{
    // Escape and the close button do nothing: the book is updated only with an area code.
}

bool TformAguardeAgenda::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtDDD && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            confirmaDDD();
            // The key is consumed here so it goes no further once the code was handled.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TformAguardeAgenda::confirmaDDD()
{
    QString digits;
    for (const QChar c : txtDDD->text())
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    // Example: "07" passes as 7; "0", "00" and a single digit leave the dialog as it was, still
    // asking.
    if (digits.size() != 2 || digits.toInt() <= 0)
        return; // anything else leaves the dialog waiting
    pnlDDD->hide();
    pnlAguarde->show();
    atualizaAgenda();
}

void TformAguardeAgenda::atualizaAgenda()
{
    // With the code "12", each phone of exactly nine characters, such as "3456-7890", becomes
    // "(12) 3456-7890", fourteen characters.
    const QString prefix = QStringLiteral("(") + txtDDD->text() + QStringLiteral(") ");
    try {
        QList<qint64> rows;
        // All row ids are read before any update, so the walk is not disturbed by the rows it
        // changes and the total is known for the label.
        QSqlQuery all = db::exec(m_db, QStringLiteral("SELECT rowid FROM Agenda ORDER BY rowid"));
        while (all.next())
            rows.append(all.value(0).toLongLong());
        const QString total = QString::number(rows.size());
        int n = 0;
        for (const qint64 row : rows) {
            ++n;
            lblRegistros->setText(QStringLiteral("Atualizando registro ") + QString::number(n) + QStringLiteral(" de ") + total);
            repaint();
            // Lets the label and the busy bar repaint between rows while keys and clicks stay
            // queued.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // Phones of any length other than nine are left alone, so a phone that already carries
            // a code is not prefixed twice.
            db::exec(m_db,
                     QStringLiteral("UPDATE Agenda SET "
                                    "Telefone = CASE WHEN length(Telefone) = 9 THEN ? || Telefone ELSE Telefone END, "
                                    "Telefone2 = CASE WHEN length(Telefone2) = 9 THEN ? || Telefone2 ELSE Telefone2 END, "
                                    "Telefone3 = CASE WHEN length(Telefone3) = 9 THEN ? || Telefone3 ELSE Telefone3 END "
                                    "WHERE rowid = ?"),
                     {prefix, prefix, prefix, row});
        }
    } catch (const db::Error& e) {
        m_error = e.message();
        // QDialog::reject is called by name because the override ignores rejection; the dialog
        // ends Rejected with m_error set for the caller.
        QDialog::reject();
        return;
    }
    accept();
}
