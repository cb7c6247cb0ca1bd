#pragma once

#include <TmwCore/Platform/TextView.h>

// The text view of a chapter page: shows its container's text, selectable with the
// mouse, but hands every key press (Tab included) on to its parent, so the reader's
// keyboard commands work while a page has the focus. Without a parent the key is
// dropped. The copy shortcut, like a menu command, is taken before the key.
class NoReplyTextView final : public TextView
{
    Q_OBJECT

public:
    explicit NoReplyTextView(QWidget *parent = nullptr);
    ~NoReplyTextView() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
};
