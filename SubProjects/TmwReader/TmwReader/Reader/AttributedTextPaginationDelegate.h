#pragma once

#include <TmwCore/Platform/TextContainer.h>

#include <QList>

// Told by an AttributedTextPagination when layout has reached the end of its text.
class AttributedTextPaginationDelegate
{
public:
    virtual ~AttributedTextPaginationDelegate() = default;
    // `count`: the containers that hold text; `containers`: every container of the
    // pagination in page order, empty ones after the last page included.
    virtual void paginationFinished(qint64 count, const QList<TextContainerPtr> &containers) = 0;
};
