// Stand-in until the reminder sender exists: the book's button says so.
#include "services/dental/Satellites.h"

#include "platform/ui/Prompter.h"

namespace dental {

void abreEnviaSMS(QWidget* book)
{
    ui::information(QStringLiteral("Esta janela ainda não está disponível nesta versão."), QStringLiteral("Atenção"), book);
}

} // namespace dental
