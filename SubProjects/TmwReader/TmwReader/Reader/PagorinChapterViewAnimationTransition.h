#pragma once

#include <TmwReader/Reader/PagorinChapterViewTransition.h>

#include <TmwCore/Platform/Autoresizing.h>

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class QParallelAnimationGroup;
class QPropertyAnimation;

// The reader screen's chapter change: the new view slides in over 0.5 s while the old
// one slides out, both inside the base view (the view of the controller given at
// construction). The old view is left where it ends; removing it is the caller's work.
// The slide follows the base view's size while it runs and leaves the new view filling
// the base view as it is when the slide ends.
class PagorinChapterViewAnimationTransition final :
    public QObject,
    public PagorinChapterViewTransition
{
    Q_OBJECT

public:
    static constexpr int kDurationMs = 500;
    // Milliseconds of the slide shown at its start, one 60 Hz frame: what its first
    // timer tick would show a frame later.
    static constexpr int kFirstStepMs = 16;

    explicit PagorinChapterViewAnimationTransition(ViewController &viewController);
    ~PagorinChapterViewAnimationTransition() override;

    QWidget *baseView() const { return m_baseView; }
    bool isTransitioning() const override { return m_isTransitioning; }

    void transition(const std::shared_ptr<ViewController> &oldViewController,
                    const std::shared_ptr<ViewController> &newViewController,
                    PagorinChapterViewTransitionDirection direction,
                    std::function<void()> completedCallback) override;
    // Jumps the slide to its end: both views take their end frames and the completion runs.
    void endTransition() override;

    // Where the old view ends and the new one starts, in the base view's top-left
    // coordinates, for a base view of that size.
    static QRectF oldEndFrame(PagorinChapterViewTransitionDirection direction, const QSizeF &size);
    static QRectF newStartFrame(PagorinChapterViewTransitionDirection direction,
                                const QSizeF &size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void innerAnimationTransition(QWidget *oldView, QWidget *newView,
                                  PagorinChapterViewTransitionDirection direction);
    void showFirstStep(QParallelAnimationGroup *animation);
    // The running slide's frames for a base view of that size.
    void setSlideFrames(const QSizeF &size);
    void animationDidEnd();

    QPointer<QWidget> m_baseView;
    bool m_isTransitioning = false;
    std::function<void()> m_callback;
    QPointer<QParallelAnimationGroup> m_animation;
    PagorinChapterViewTransitionDirection m_direction = PagorinChapterViewTransitionDirection::NONE;
    QPointer<QWidget> m_oldView;
    QPointer<QWidget> m_newView;
    QPointer<QPropertyAnimation> m_oldSlide;
    QPointer<QPropertyAnimation> m_newSlide;
    // The sliding views' own autoresizing, given back when the slide ends.
    Autoresizing::Mask m_oldMask;
    Autoresizing::Mask m_newMask;
};
