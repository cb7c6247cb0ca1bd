#include <TmwCore/QxViews/QxSubview.h>

#include <QWidget>

void qxReplaceSubview(QWidget *host, QWidget *old, QWidget *view)
{
    if (old && old != view) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    if (view) {
        const QRect frame = view->geometry();
        view->setParent(host);
        view->setGeometry(frame);
        view->show();
        view->raise();
    }
}
