#pragma once

class QWidget;

// Bringing a top-level window to the front, as the desktop's "show this window" does: a
// minimised window comes back first, in the state it had before (maximised or full screen
// kept). GUI thread only.
namespace WindowFront {

// Shows the window, de-minimised, raises it and makes it the active window; a window-modal
// box over it comes to the front with it and is the one made active.
void bringToFront(QWidget *window);

} // namespace WindowFront
