#pragma once

#include <TmwCore/QxViews/QxWindowTitleView.h>

#include <QPointer>
#include <QWidget>

// A frameless top-level window with the toolkit's own title bar: the title view stays
// along the top edge, above the content, across resizes and activation. Presses on the
// window's edges (not taken by a child) resize it through the window manager.
class QxWindow : public QWidget
{
    Q_OBJECT

public:
    // Width of the band along the edges that resizes the window.
    static constexpr int ResizeMargin = 5;
    // The edges of a window of that size whose band holds the point (window coordinates).
    static Qt::Edges resizeEdgesAt(const QSize &size, const QPointF &at);

    explicit QxWindow(QWidget *parent = nullptr);
    ~QxWindow() override;

    // The content view: fills the window below the title view.
    QWidget *contentView() const { return m_contentView; }

    QxWindowTitleView *titleView() const { return m_titleView; }
    // Takes the title view; a previous one is taken out, as qxTakeOutSubview() says.
    void setTitleView(QxWindowTitleView *titleView);

    // Puts the title view along the top edge, full width, its bar height high, on top.
    void windowFrameChanged();

    // (Full screen: QWidget::isFullScreen(), from windowState().)

    // The widget tree below `view`, one line per widget: indentation, object name, frame
    // and class name (a diagnostic, written to the log at debug level).
    static QString describeViewTree(const QWidget *view, const QString &tab = QString());
    static void showView(const QWidget *view, const QString &tab = QString());

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<QWidget> m_contentView;
    QPointer<QxWindowTitleView> m_titleView;
};
