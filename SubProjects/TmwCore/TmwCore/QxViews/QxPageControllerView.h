#pragma once

#include <TmwCore/QxViews/QxSwipeEvent.h>

#include <QWidget>

#include <functional>

// The page controller's container: it hands its wheel input, as swipe steps, to the
// handler its controller installs.
class QxPageControllerView final : public QWidget
{
    Q_OBJECT
public:
    explicit QxPageControllerView(QWidget *parent = nullptr);
    ~QxPageControllerView() override;

    std::function<void(const QxSwipeEvent &)> scrollEvent;

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    class QxSwipeAdaptor *m_adaptor;
};
