#pragma once

#include <QTimer>
#include <QWidget>

// A small painted indeterminate progress indicator: twelve spokes turning while it
// animates; hidden and without a running timer while stopped. Starting a running spinner
// or stopping a stopped one does nothing.
class Spinner final : public QWidget
{
    Q_OBJECT

public:
    explicit Spinner(QWidget *parent = nullptr);
    ~Spinner() override;

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return m_timer.isActive(); }

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    QColor m_color {80, 80, 80};
    int m_step = 0;
};
