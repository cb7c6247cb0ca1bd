#pragma once

#include <TmwReader/Reader/PagorinChapterViewTransition.h>

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class QParallelAnimationGroup;

// The reader screen's chapter change: the new view slides in over 0.5 s while the old
// one slides out, both inside the base view (the view of the controller given at
// construction). The old view is left where it ends; removing it is the caller's work.
class PagorinChapterViewAnimationTransition final :
    public QObject,
    public PagorinChapterViewTransition
{
    Q_OBJECT

public:
    static constexpr int kDurationMs = 500;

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

private:
    void innerAnimationTransition(QWidget *oldView, QWidget *newView,
                                  PagorinChapterViewTransitionDirection direction);
    void animationDidEnd();

    QPointer<QWidget> m_baseView;
    bool m_isTransitioning = false;
    std::function<void()> m_callback;
    QPointer<QParallelAnimationGroup> m_animation;
};
