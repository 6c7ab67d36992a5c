#include "slips/PesquisasGuias.h"

namespace slips::pesquisas {

std::function<std::optional<qint64>(QWidget* parent)> escritorio;
std::function<std::optional<qint64>(QWidget* parent)> patronal;

} // namespace slips::pesquisas
