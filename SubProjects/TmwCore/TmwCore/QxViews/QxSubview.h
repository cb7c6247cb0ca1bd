#pragma once

class QWidget;

// Replaces a view's owned subview: `old` is taken out and deleted later (unless it is
// `view` itself), `view` is added to `host` in front of the others, its frame unchanged.
// Either may be null.
void qxReplaceSubview(QWidget *host, QWidget *old, QWidget *view);
