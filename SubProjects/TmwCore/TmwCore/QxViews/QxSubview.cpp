#include <TmwCore/QxViews/QxSubview.h>

#include <QList>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace {

// Holds the views taken out of its host (its parent) and deletes, with the host, those
// nobody has taken in since. A plain QObject: it is no subview of the host.
class TakenOutViews final : public QObject
{
public:
    using QObject::QObject;

    ~TakenOutViews() override
    {
        for (const QPointer<QWidget> &view : std::as_const(m_views)) {
            if (view && !view->parentWidget())
                delete view.data();
        }
    }

    static TakenOutViews *of(QWidget *host)
    {
        // Found by name: without a meta-object of its own, a cast could not tell it apart.
        static const QString name = QStringLiteral("qx-taken-out-views");
        if (auto *found = host->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
            return static_cast<TakenOutViews *>(found);
        auto *made = new TakenOutViews(host); // owned by `host`
        made->setObjectName(name);
        return made;
    }

    void keep(QWidget *view)
    {
        m_views.removeIf([](const QPointer<QWidget> &kept) { return kept.isNull(); });
        if (!m_views.contains(view))
            m_views.append(view);
    }

private:
    QList<QPointer<QWidget>> m_views;
};

} // namespace

void qxTakeOutSubview(QWidget *host, QWidget *view)
{
    if (!view)
        return;
    view->hide();
    view->setParent(nullptr);
    if (host)
        TakenOutViews::of(host)->keep(view);
}

void qxReplaceSubview(QWidget *host, QWidget *old, QWidget *view)
{
    if (old && old != view)
        qxTakeOutSubview(host, old);
    if (view) {
        const QRect frame = view->geometry();
        view->setParent(host);
        view->setGeometry(frame);
        view->show();
        view->raise();
    }
}
