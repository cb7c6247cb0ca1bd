#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <limits>
#include <memory>

namespace UtilsDetail {
template<typename T> bool isNullObject(const T *object)
{
    return object == nullptr;
}
template<typename T> bool isNullObject(const std::shared_ptr<T> &object)
{
    return !object;
}
template<typename T> bool isNullObject(const QPointer<T> &object)
{
    return object.isNull();
}
template<typename T> bool isNullObject(const T &)
{
    return false;
}
} // namespace UtilsDetail

// Small stateless helpers: finding an object in a list, fitting an image into a
// view, and writing bytes to a file in one step.
class Utils final
{
public:
    // Answered by indexOfObject() when nothing matches.
    static constexpr qint64 NotFound = std::numeric_limits<qint64>::max();

    Utils() = delete;

    // The first position holding an element equal to the object (pointers and
    // shared pointers compare by identity); null elements are skipped.
    template<typename T> static qint64 indexOfObject(const QList<T> &list, const T &object)
    {
        for (qsizetype i = 0; i < list.size(); ++i) {
            const T &element = list.at(i);
            if (UtilsDetail::isNullObject(element))
                continue;
            if (element == object)
                return i;
        }
        return NotFound;
    }

    template<typename T> static bool containsObject(const QList<T> &list, const T &object)
    {
        return indexOfObject(list, object) != NotFound;
    }

    // The rectangle of an image of imageSize centred in a view of viewSize: a wide
    // image fills rate.width() of the view's width (the whole width when 0), any
    // other the rate.height() fraction of its height. Not clipped to the view.
    static QRectF imageScaleFrameRect(const QSizeF &imageSize, const QSizeF &viewSize,
                                      const QSizeF &rate = QSizeF(0, 0));

    // Replaces the file's contents atomically; a failure is logged and answered false,
    // leaving any earlier file untouched.
    static bool writeToFile(const QString &path, const QByteArray &data);
};
