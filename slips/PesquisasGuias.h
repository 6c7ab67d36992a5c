#pragma once
// The pickers the slip forms open with F2 (offices, employers): set by the program when it wires
// its forms; while unset, F2 does nothing.
#include <QtGlobal>
#include <functional>
#include <optional>

class QWidget;

namespace slips::pesquisas {

// The chosen key, or nullopt when the picker was left without a choice.
extern std::function<std::optional<qint64>(QWidget* parent)> escritorio;
extern std::function<std::optional<qint64>(QWidget* parent)> patronal;
// The same employer picker limited to active employers.
extern std::function<std::optional<qint64>(QWidget* parent)> patronalAtivo;

} // namespace slips::pesquisas
