/*
 * A plain-text label that takes no text interaction and passes pointer enter and leave events to
 * its weakly held title delegate; with no delegate, both events are ignored.
 */
#include <TmwReader/Reader/PagorinTitleTextField.h>

PagorinTitleTextField::PagorinTitleTextField(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

PagorinTitleTextField::~PagorinTitleTextField() = default;

void PagorinTitleTextField::enterEvent(QEnterEvent *)
{
    if (auto *delegate = m_titleDelegate.get())
        delegate->mouseEnterTitle();
}

void PagorinTitleTextField::leaveEvent(QEvent *)
{
    if (auto *delegate = m_titleDelegate.get())
        delegate->mouseExitedTitle();
}
