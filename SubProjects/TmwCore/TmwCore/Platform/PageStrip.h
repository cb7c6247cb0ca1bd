#pragma once

#include <TmwCore/Platform/PageStripDelegate.h>
#include <TmwCore/Platform/ViewController.h>
#include <TmwCore/Platform/WeakDelegate.h>

#include <QPointer>
#include <QVariantList>

class QParallelAnimationGroup;

// Shows one of its arranged objects at a time, full size in its view, and moves
// between them plainly or with a horizontal slide: the view of the object comes from
// the delegate's controller for the object's identifier. The views sit in an inner
// strip that the page strip sizes itself, on a later turn after its view was resized,
// so whatever the owner resizes on that size change (the pages' text containers) is
// sized before the views are. GUI thread only.
class PageStrip final : public ViewController
{
    Q_OBJECT

public:
    // Seconds of the animated slide.
    static constexpr double kSlideDuration = 0.3;
    // Milliseconds of the slide shown at its start, one 60 Hz frame: what its first
    // timer tick would show a frame later.
    static constexpr int kFirstStepMs = 16;

    PageStrip();
    ~PageStrip() override;

    PageStripDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(const WeakDelegate<PageStripDelegate> &delegate);

    const QVariantList &arrangedObjects() const { return m_arrangedObjects; }
    // The selected index stays as it is, also past the new end (then nothing shows).
    void setArrangedObjects(const QVariantList &objects);

    qint64 selectedIndex() const { return m_selectedIndex; }
    // Shows the object at once and reports the transition.
    void setSelectedIndex(qint64 index);
    // Slides to the object (in from the right when it lies after the selected one);
    // an index outside the arranged objects or the selected one does nothing.
    void takeSelectedIndexFrom(qint64 index);

    bool isTransitioning() const { return !m_slide.isNull(); }
    // Ends a running slide at once, as if it had run to its end.
    void completeTransition();

    // The view showing the selected object, if any.
    QWidget *selectedView() const { return m_selectedView; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *stripArea();
    QWidget *viewForIndex(qint64 index);
    void showSelected();
    void scheduleLayout();
    void layoutStrip();
    void slideEnded();
    void reportTransition();

    WeakDelegate<PageStripDelegate> m_delegate;
    QVariantList m_arrangedObjects;
    qint64 m_selectedIndex = 0;
    QPointer<QWidget> m_area;
    QPointer<QWidget> m_selectedView;
    QPointer<QWidget> m_leavingView;
    QPointer<QParallelAnimationGroup> m_slide;
    bool m_layoutScheduled = false;
};
