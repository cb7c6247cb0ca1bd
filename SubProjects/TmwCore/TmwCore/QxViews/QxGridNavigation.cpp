/*
 * Computes the target index of an arrow key in a grid whose items run row by row.
 */
#include <TmwCore/QxViews/QxGridNavigation.h>

#include <algorithm>

namespace QxGridNavigation {

std::optional<qint64> arrowTarget(int key, qint64 selected, qint64 columns, qint64 count)
{
    // A negative column count becomes 0, so Up and Down return the same index. Example: with 4
    // columns, Down from index 5 gives 9, or stays at 5 when count is 8.
    const qint64 row = std::max<qint64>(columns, 0);
    qint64 target = selected;
    switch (key) {
    case Qt::Key_Left:
        target = selected - 1;
        break;
    case Qt::Key_Right:
        target = selected + 1;
        break;
    case Qt::Key_Down:
        target = selected + row;
        break;
    case Qt::Key_Up:
        target = selected - row;
        break;
    default:
        return std::nullopt;
    }
    return target >= 0 && target < count ? target : selected;
}

} // namespace QxGridNavigation
