/*
 * Runs the frameless window. windowFrameChanged() refits the content view to the whole window and
 * the title view to a bar across the top. It is called after each resize, on activation, and when
 * the title view changes. describeViewTree() walks the widget tree for the debug log, and left
 * presses within ResizeMargin of an edge hand a resize to the window system.
 */
#include <TmwCore/QxViews/QxWindow.h>

#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/QxViews/QxSubview.h>
#include <TmwCore/Utils/Logger.h>

#include <QMouseEvent>
#include <QWindow>

QxWindow::QxWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_contentView(new QWidget(this))
{
    m_contentView->setObjectName(QStringLiteral("contentView"));
}

QxWindow::~QxWindow() = default;

void QxWindow::setTitleView(QxWindowTitleView *titleView)
{
    // The old title view is taken out only when a different one replaces it, so setting the same
    // view again keeps it.
    if (m_titleView != titleView)
        qxTakeOutSubview(this, m_titleView);
    m_titleView = titleView;
    if (titleView && titleView->parentWidget() != this)
        titleView->setParent(this);
    windowFrameChanged();
}

void QxWindow::windowFrameChanged()
{
    // The content view spans the whole window, under the title bar, and raise() below keeps the
    // bar above it.
    if (m_contentView)
        Geometry::setFrame(m_contentView, QRectF(rect()));
    if (!m_titleView)
        return;
    const qreal height = m_titleView->barHeight();
    Geometry::setFrame(m_titleView, {0, 0, qreal(width()), height});
    m_titleView->show();
    m_titleView->raise();
}

QString QxWindow::describeViewTree(const QWidget *view, const QString &tab)
{
    const QRectF frame = Geometry::frame(view);
    QString text = QStringLiteral("%1%2 -- (%3, %4, %5, %6) -- %7\n")
                       .arg(tab, view->objectName())
                       .arg(frame.x())
                       .arg(frame.y())
                       .arg(frame.width())
                       .arg(frame.height())
                       .arg(QLatin1String(view->metaObject()->className()));
    for (const QWidget *child : view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        text += describeViewTree(child, tab + QLatin1Char('\t'));
    return text;
}

void QxWindow::showView(const QWidget *view, const QString &tab)
{
    TMW_LOG_DEBUG(describeViewTree(view, tab));
}

bool QxWindow::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate)
        windowFrameChanged();
    return handled;
}

void QxWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    windowFrameChanged();
}

Qt::Edges QxWindow::resizeEdgesAt(const QSize &size, const QPointF &at)
{
    Qt::Edges edges;
    // Corners set two edges: in a 200x100 window, the point (2, 98) gives left and bottom.
    if (at.x() < ResizeMargin)
        edges |= Qt::LeftEdge;
    if (at.x() >= size.width() - ResizeMargin)
        edges |= Qt::RightEdge;
    if (at.y() < ResizeMargin)
        edges |= Qt::TopEdge;
    if (at.y() >= size.height() - ResizeMargin)
        edges |= Qt::BottomEdge;
    return edges;
}

void QxWindow::mousePressEvent(QMouseEvent *event)
{
    const Qt::Edges edges = resizeEdgesAt(size(), event->position());
    // The press is consumed only when it is a left press, outside full screen, with a native
    // window whose system resize starts; otherwise it goes to QWidget as usual.
    if (edges && event->button() == Qt::LeftButton && !isFullScreen() && windowHandle()
        && windowHandle()->startSystemResize(edges)) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
