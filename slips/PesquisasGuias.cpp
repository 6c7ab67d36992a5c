/*
 * Defines the three picker hooks; each stays empty until the program assigns it.
 */
#include "slips/PesquisasGuias.h"

namespace slips::pesquisas {

std::function<std::optional<qint64>(QWidget* parent)> escritorio;
std::function<std::optional<qint64>(QWidget* parent)> patronal;
std::function<std::optional<qint64>(QWidget* parent)> patronalAtivo;

} // namespace slips::pesquisas
