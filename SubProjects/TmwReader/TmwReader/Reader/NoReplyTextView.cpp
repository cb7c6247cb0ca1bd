#include <TmwReader/Reader/NoReplyTextView.h>

#include <TmwCore/Utils/Logger.h>

#include <QKeyEvent>

NoReplyTextView::NoReplyTextView(QWidget *parent)
    : TextView(parent)
{ }

NoReplyTextView::~NoReplyTextView()
{
    TMW_LOG_VERBOSE(QStringLiteral("NoReplyTextView.deinit"));
}

void NoReplyTextView::keyPressEvent(QKeyEvent *event)
{
    // Ignored, Qt offers the event to the parent, and so on up to the window.
    event->ignore();
}

bool NoReplyTextView::focusNextPrevChild(bool)
{
    // Tab is a key like any other here: it goes to the parent, not to focus moves.
    return false;
}
