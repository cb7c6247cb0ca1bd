#pragma once

#include <qnamespace.h>

#include <optional>

// Arrow-key moves of a grid's selection, shared by the grid views: left and right step
// one index, up and down one row of `columns`; a move that would leave the `count`
// items keeps the selection (no wrapping at either end). -1 is "nothing selected".
namespace QxGridNavigation {

// The index an arrow `key` (a Qt::Key) moves the selection to, which is `selected`
// itself when the move leaves the grid; none for any other key. A column count below 1
// makes up and down stay.
std::optional<qint64> arrowTarget(int key, qint64 selected, qint64 columns, qint64 count);

} // namespace QxGridNavigation
