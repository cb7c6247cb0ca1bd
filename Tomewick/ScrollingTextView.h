#pragma once

#include <QFont>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <optional>

// Draws one text and moves it upward by 1 every 30 ms: it rises in from below the
// bottom edge, leaves through the top and comes back in from below. A click toggles
// the scrolling; stopping and starting again go on from where the text stood.
//
// textRect() is kept in bottom-left coordinates (y grows upward, the view's bottom
// edge is y 0) as the scrolling rules are written that way; textRectInView() is the
// same rectangle in the widget's own top-left coordinates, where it is painted.
class ScrollingTextView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTickIntervalMs = 30;

    explicit ScrollingTextView(QWidget *parent = nullptr);
    ~ScrollingTextView() override;

    // The repeating timer while the text scrolls, null when idle.
    QTimer *timer() const { return m_timer; }
    const std::optional<QString> &attributedString() const { return m_attributedString; }
    QFont textFont() const { return m_font; }
    QRectF textRect() const { return m_textRect; }
    void setTextRect(const QRectF &rect) { m_textRect = rect; }
    QRectF textRectInView() const;

    bool isTextScrolling() const;
    // Starts the timer and moves the text one step at once; nothing while scrolling.
    void startScrollText();
    // Stops and drops the timer; nothing while idle.
    void stopScrollText();
    // One tick: back below the bottom edge once the text has left the view, then up by 1.
    void drawScrollText();

    // Replaces and measures the text against the current size; the text then starts
    // just below the bottom edge. Neither starts nor stops the scrolling.
    void setString(const QString &text);

    // "Lucida Grande" at 10 where installed, else the default family at 10.
    static QFont scrollFont();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<QTimer> m_timer;
    std::optional<QString> m_attributedString;
    QFont m_font;
    QRectF m_textRect;
};
