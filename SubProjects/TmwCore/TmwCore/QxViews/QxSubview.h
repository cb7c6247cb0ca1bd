#pragma once

class QWidget;

// Replaces a view's subview: `old` is taken out (see qxTakeOutSubview()) unless it is `view`
// itself, and `view` is added to `host` in front of the others, its frame unchanged. Either
// may be null.
void qxReplaceSubview(QWidget *host, QWidget *old, QWidget *view);

// Takes `view` out of `host`: hidden and parked in a hidden holder that belongs to `host`
// but is no subview of it, so it can be set again, here or elsewhere, and showing it
// meanwhile never makes it a window. `host` still deletes it when it is destroyed unless by
// then the view has been set into another parent widget or is gone; its owner may delete
// it at any time. Without a host the view is only hidden and left without a parent.
void qxTakeOutSubview(QWidget *host, QWidget *view);

// As qxTakeOutSubview(), for a view that belongs to someone else (a controller's view): the
// host never deletes it; if the host goes first, the view is left hidden without a parent
// widget for its owner.
void qxSetAsideSubview(QWidget *host, QWidget *view);
