// Stand-ins until the finders, viewers and block editor exist: the book's buttons say so.
#include "services/dental/Satellites.h"

#include "platform/ui/Prompter.h"

namespace dental {
namespace {
void ausente(QWidget* parent)
{
    ui::information(QStringLiteral("Esta janela ainda não está disponível nesta versão."), QStringLiteral("Atenção"), parent);
}
} // namespace

void abreProcura(QWidget* book, const MostraAgenda&)
{
    ausente(book);
}
void abreDisponibilidade(QWidget* book, const QDate&, const MostraAgenda&)
{
    ausente(book);
}
void abreHistorico(QWidget* book)
{
    ausente(book);
}
void abreBloqueios()
{
    ausente(nullptr);
}
void abreAuditoria(QWidget* book, const QDate&, int, int)
{
    ausente(book);
}
void abreFoto(QWidget* book, int, qint64, const QVariant&)
{
    ausente(book);
}

} // namespace dental
