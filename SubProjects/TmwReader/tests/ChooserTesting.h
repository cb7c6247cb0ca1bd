#pragma once

#include <TmwCore/Platform/ViewController.h>
#include <TmwReader/ChapterList/PagorinTitleSourceChapterPopoverController.h>

#include "support/TestSupport.h"

#include <QWidget>

namespace ReaderTest {

// Whether the chooser's content shows `panel` and, once a slide has ended, it alone,
// filling the content.
inline bool settlesOn(PagorinTitleSourceChapterPopoverController &content, ViewController *panel)
{
    return content.visibleController() == panel && TmwTest::waitUntil([&] {
               const auto shown
                   = content.view()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
               return shown.size() == 1 && shown.first() == panel->view()
                   && panel->view()->geometry() == content.view()->rect();
           });
}

} // namespace ReaderTest
