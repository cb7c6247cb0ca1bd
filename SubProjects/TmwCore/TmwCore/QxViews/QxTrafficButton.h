#pragma once

#include <QAbstractButton>

// One of a window's own close, minimise and zoom buttons, drawn as a small round light.
// Clicking it acts on the window it is in; it takes no focus. On Linux the window
// manager's buttons cannot be adopted into a view, so the toolkit makes these.
class QxTrafficButton final : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Kind { Close = 0, Minimize = 1, Zoom = 2 };

    // The size the toolkit gives each button.
    static constexpr QSizeF Size {14, 16};

    explicit QxTrafficButton(Kind kind, QWidget *parent = nullptr);
    ~QxTrafficButton() override;

    Kind kind() const { return m_kind; }
    // The pointer rests on it (its glyph shows); reset when the window hides or shows,
    // which the window system reports no leave for.
    bool isHovered() const { return m_hovered; }

    // Acts on `window`: close, minimise, or toggle maximised; nothing in full screen for
    // zoom, nothing without a window.
    static void perform(Kind kind, QWidget *window);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Kind m_kind;
    bool m_hovered = false;
};
