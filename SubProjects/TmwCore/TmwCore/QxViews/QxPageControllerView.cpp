/*
 * Feeds every wheel event to a child swipe adaptor, which passes the resulting swipe steps to
 * scrollEvent whenever a handler is installed.
 */
#include <TmwCore/QxViews/QxPageControllerView.h>

#include <TmwCore/QxViews/QxSwipeAdaptor.h>

#include <QWheelEvent>

QxPageControllerView::QxPageControllerView(QWidget *parent)
    : QWidget(parent)
    , m_adaptor(new QxSwipeAdaptor(
          [this](const QxSwipeEvent &event) {
              if (scrollEvent)
                  scrollEvent(event);
          },
          this))
{ }

QxPageControllerView::~QxPageControllerView() = default;

void QxPageControllerView::wheelEvent(QWheelEvent *event)
{
    m_adaptor->handle(*event);
    // Accepted even when no swipe results, so the wheel event never reaches the parent.
    event->accept();
}
