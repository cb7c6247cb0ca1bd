#pragma once

#include <QSizeF>

// Told the size of a chapter's page area.
class PagorinChapterPageLayoutViewDelegate
{
public:
    virtual ~PagorinChapterPageLayoutViewDelegate() = default;
    virtual void chapterViewSizeChanged(const QSizeF &size) = 0;
};
