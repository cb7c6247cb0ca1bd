#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>

// The one transient popover: a Qt::Popup window of a set content size (shorter where the
// screen holds less), anchored at a button, that closes by itself on a click outside it
// (Qt closes popups so). Every close, by the user or by close(), reports "did close" once.
// While it is open a popup takes every pointer event, so the popover hands the pointer's
// entering and leaving of the widgets outside it on to them (enter and leave events only).
// GUI thread only.
class Popover final : public QWidget
{
    Q_OBJECT

public:
    explicit Popover(QWidget *parent = nullptr);
    ~Popover() override;

    void setContentSize(const QSize &size);
    QSize contentSize() const { return m_contentSize; }
    static constexpr int BorderWidth = 1;

    // Takes `content` as the one child; it fills the popover inside its hairline border.
    void setContentWidget(QWidget *content);
    QWidget *contentWidget() const { return m_content; }

    // Shows the popover at `anchor`'s bounds as placement() puts it on the anchor's screen;
    // nothing when it is shown already.
    void showRelativeTo(QWidget *anchor);
    bool isShown() const { return isVisible(); }
    // Closes when shown; else nothing.
    void closePopover();
    void setDidClose(std::function<void()> handler) { m_didClose = std::move(handler); }

    // Where the popover goes for an anchor rectangle in global coordinates: centred under
    // the anchor, else above it when only there it fits whole, else on the side with more
    // room, shortened to that room; shifted and narrowed into `available` (none: no limit).
    // The content size stays what is asked for: the next opening may hold it all.
    static QRect placement(const QRect &anchorGlobal, const QSize &size, const QRect &available);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QRect contentRect() const;
    // Leaves the widgets the pointer was over outside the popover and enters those under
    // `global` (none: inside the popover or nowhere).
    void hoverOutside(QWidget *under, const QPointF &global);

    QPointer<QWidget> m_hoveredOutside;

    QSize m_contentSize {300, 600};
    QPointer<QWidget> m_content;
    std::function<void()> m_didClose;
};
