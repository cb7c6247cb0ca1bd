#include <TmwCore/QxViews/QxSubview.h>

#include <QList>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace {

// Parks the views taken out of its host (its parent) in a hidden holder widget, so a
// parked view shown again stays hidden inside it instead of becoming a window of its own.
// This object is a plain QObject and the holder a separate widget that is never shown:
// neither is a subview of the host. When the host goes, the views it owns go with the
// holder, and the views set aside for another owner are left hidden without a parent for
// that owner to delete. A parked view set into a parent widget again, or deleted, simply
// leaves the holder.
class TakenOutViews final : public QObject
{
public:
    using QObject::QObject;

    ~TakenOutViews() override
    {
        if (!m_holder)
            return;
        for (const QPointer<QWidget> &view : std::as_const(m_setAside)) {
            if (view && view->parentWidget() == m_holder)
                view->setParent(nullptr);
        }
        delete m_holder.data();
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

    void park(QWidget *view, bool owned)
    {
        if (!m_holder) {
            m_holder = new QWidget; // deleted by this object, never shown
            m_holder->setObjectName(objectName());
            m_holder->setAttribute(Qt::WA_DontShowOnScreen);
        }
        m_setAside.removeIf(
            [view](const QPointer<QWidget> &kept) { return kept.isNull() || kept == view; });
        if (!owned)
            m_setAside.append(view);
        view->setParent(m_holder);
    }

private:
    QPointer<QWidget> m_holder;
    QList<QPointer<QWidget>> m_setAside; // parked, but owned elsewhere
};

void park(QWidget *host, QWidget *view, bool owned)
{
    if (!view)
        return;
    view->hide();
    if (host && host != view)
        TakenOutViews::of(host)->park(view, owned);
    else
        view->setParent(nullptr);
}

} // namespace

void qxTakeOutSubview(QWidget *host, QWidget *view)
{
    park(host, view, true);
}

void qxSetAsideSubview(QWidget *host, QWidget *view)
{
    park(host, view, false);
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
