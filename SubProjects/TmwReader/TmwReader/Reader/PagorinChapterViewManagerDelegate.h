#pragma once

#include <QtGlobal>

// Told by a chapter presenter which spread is on screen and whether spreads have one page.
class PagorinChapterViewManagerDelegate
{
public:
    virtual ~PagorinChapterViewManagerDelegate() = default;
    virtual void chapterPageIndexChanged(bool isSinglePage, qint64 pageIndex) = 0;
};
