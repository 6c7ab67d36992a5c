/*
 * Shows a patient's stored photo in a small always-on-top window. fotoPaciente reads and decodes
 * the Foto column of the dependant or the holder. abreFoto turns the outcome into a warning, a
 * notice or the window, deleting any instance already open.
 */
#include "services/dental/FotoDentista.h"

#include "platform/db/Database.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "services/dental/Satellites.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

TformFotoDentista::TformFotoDentista(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("formFotoDentista"));
    setWindowTitle(QStringLiteral("Foto"));
    // A tool window that stays above the book, with only a title bar and a close button.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    imgFoto = new QLabel(this);
    imgFoto->setObjectName(QStringLiteral("imgFoto"));
    imgFoto->setFixedSize(225, 300);
    imgFoto->setAlignment(Qt::AlignCenter);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(imgFoto);
    setFixedSize(sizeHint());
}

void TformFotoDentista::setFoto(const QImage& foto)
{
    // Scaled to fit 225 by 300 with its proportions kept, so a wide picture leaves empty bands
    // above and below.
    imgFoto->setPixmap(QPixmap::fromImage(foto.scaled(imgFoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

namespace dental {

FotoPaciente fotoPaciente(int tipo, qint64 socio, const QVariant& dependente)
{
    FotoPaciente out;
    // Only a dependant number above zero selects Dependentes. A null, invalid or 0 value reads the
    // holder's photo.
    QSqlQuery q = !dependente.isNull() && dependente.isValid() && dependente.toLongLong() > 0
        ? db::exec(QStringLiteral("SELECT Foto FROM Dependentes WHERE Tipo_ID = ? AND Socio_ID = ? AND Dependente_ID = ?"),
                   {tipo, socio, dependente.toLongLong()})
        : db::exec(QStringLiteral("SELECT Foto FROM Socios WHERE Tipo_ID = ? AND Socio_ID = ?"), {tipo, socio});
    // No row leaves encontrado false. A row with an empty Foto counts as found with a null image,
    // which abreFoto reports as no photo.
    if (!q.next())
        return out;
    out.encontrado = true;
    const QByteArray bytes = q.value(0).toByteArray();
    if (bytes.isEmpty())
        return out;
    // Photos were stored as bitmaps or JPEG pictures; any format Qt reads is shown.
    if (!out.imagem.loadFromData(bytes, "BMP") && !out.imagem.loadFromData(bytes, "JPEG") && !out.imagem.loadFromData(bytes))
        out.naoImagem = true;
    return out;
}

void abreFoto(QWidget* book, int tipo, qint64 socio, const QVariant& dependente)
{
    FotoPaciente foto;
    if (!ui::guard([&] { foto = fotoPaciente(tipo, socio, dependente); }, book))
        return;
    if (!foto.encontrado)
        return; // a patient deleted meanwhile: nothing to show
    if (foto.naoImagem) {
        ui::warning(QStringLiteral("A foto deste paciente não é uma imagem válida."), QStringLiteral("Atenção"), book);
        return;
    }
    if (foto.imagem.isNull()) {
        ui::information(QStringLiteral("Este paciente não tem foto cadastrada."), QStringLiteral("Informação"), book);
        return;
    }
    // The previous instance is deleted before a new one is created under detail::parentOf(book).
    // setFoto then fills the new one.
    delete forms::instance<TformFotoDentista>();
    forms::create<TformFotoDentista>(detail::parentOf(book));
    forms::instance<TformFotoDentista>()->setFoto(foto.imagem);
    detail::runAndFree<TformFotoDentista>();
}

} // namespace dental
