#pragma once

class QWidget;

// Replaces a view's subview: `old` is taken out (see qxTakeOutSubview()) unless it is `view`
// itself, and `view` is added to `host` in front of the others, its frame unchanged. Either
// may be null.
void qxReplaceSubview(QWidget *host, QWidget *old, QWidget *view);

// Takes `view` out of `host`: hidden and without a parent widget, so it can be set again,
// here or elsewhere. `host` still deletes it when it is destroyed unless by then the view
// has a parent widget again or is gone.
void qxTakeOutSubview(QWidget *host, QWidget *view);
