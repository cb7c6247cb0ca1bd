#pragma once

#include <QAnimationDriver>
#include <QTimer>

// The time of every animation while it lives: each tick of its timer advances them by one
// 60 Hz frame, however long the tick took to come, so a slide passes through the same
// steps on a loaded machine and never jumps to its end between two looks of a test;
// hold() stops that time (the timer still ticks) until release().
class FrameClock final : public QAnimationDriver
{
public:
    static constexpr int kFrameMs = 16;

    FrameClock()
    {
        m_ticks.setInterval(kFrameMs);
        m_ticks.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_ticks, &QTimer::timeout, this, [this] {
            if (m_held)
                return;
            m_elapsed += kFrameMs;
            advance();
        });
        install();
    }
    ~FrameClock() override { uninstall(); }
    FrameClock(const FrameClock &) = delete;
    FrameClock &operator=(const FrameClock &) = delete;

    // From the start of the running animations' time, as the animation timer expects.
    qint64 elapsed() const override { return m_elapsed; }

    void hold() { m_held = true; }
    void release() { m_held = false; }

protected:
    void start() override
    {
        m_elapsed = 0;
        m_ticks.start();
        QAnimationDriver::start();
    }
    void stop() override
    {
        m_ticks.stop();
        QAnimationDriver::stop();
    }

private:
    QTimer m_ticks;
    qint64 m_elapsed = 0;
    bool m_held = false;
};
