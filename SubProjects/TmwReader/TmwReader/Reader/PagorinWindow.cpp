/*
 * Keeps the content controller's view filling this frameless white top-level window, laying it out
 * again on every resize. Presses reach an event filter on the native window handle, installed at
 * each show, which starts a system resize when a left press lands on an edge. After
 * observeFirstResponder() has connected the application's focus signal once,
 * observeValueForKeyPath() sends the focus back to the content view. The m_restoringFocus flag
 * stops that handler from reacting to its own refocus. The connection is dropped in the
 * destructor.
 */
#include <TmwReader/Reader/PagorinWindow.h>

#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/Platform/TextView.h>
#include <TmwCore/Platform/ViewController.h>
#include <TmwCore/QxViews/QxWindow.h>
#include <TmwReader/Reader/PagorinChapterPageLayoutView.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QWindow>

PagorinWindow::PagorinWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setMinimumSize(minimumWindowSize());
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
}

PagorinWindow::~PagorinWindow()
{
    // The focus observation ends with the window, before its widgets go.
    disconnect(m_focusConnection);
}

QSize PagorinWindow::minimumWindowSize()
{
    return {400, 300};
}

void PagorinWindow::setContentViewController(const std::shared_ptr<ViewController> &controller)
{
    // The controller is held weakly, so an expired one reads as null here and there is no old view
    // to detach. Passing the current controller again returns early, so its view is neither
    // reparented nor shown twice.
    const std::shared_ptr<ViewController> old = m_contentController.lock();
    if (old == controller)
        return;
    // setParent(nullptr) takes the old view out of this window without deleting it along with the
    // window.
    if (old && old->isViewLoaded())
        old->view()->setParent(nullptr);
    m_contentController = controller;
    if (!controller)
        return;
    QWidget *content = controller->view();
    content->setParent(this);
    // The view is framed to the window before it is shown, so it never appears at its previous
    // size.
    layoutContent();
    content->show();
}

bool PagorinWindow::makeContentFirstResponder()
{
    const auto content = m_contentController.lock();
    if (!content)
        return false;
    content->view()->setFocus(Qt::OtherFocusReason);
    return true;
}

void PagorinWindow::observeFirstResponder()
{
    if (m_focusConnection)
        return;
    m_focusConnection
        = connect(qApp, &QApplication::focusChanged, this, &PagorinWindow::observeValueForKeyPath);
}

void PagorinWindow::observeValueForKeyPath(QWidget *old, QWidget *now)
{
    const auto controller = m_contentController.lock();
    // Any focus change that arrives while makeContentFirstResponder() runs is ignored, so the
    // handler never recurses into its own refocus.
    if (m_restoringFocus || !controller || !controller->isViewLoaded())
        return;
    QWidget *content = controller->view();
    if (now == content || keepsFocus(now))
        return;
    // Only focus changes inside this window: another window's focus is its own business,
    // and losing the focus to another window is no reason to take it back.
    const bool inside
        = now ? now->window() == this : old && old->window() == this && isActiveWindow();
    if (!inside)
        return;
    m_restoringFocus = true;
    makeContentFirstResponder();
    m_restoringFocus = false;
}

bool PagorinWindow::keepsFocus(const QWidget *widget)
{
    // The page strip's view (the chapter's page area) stands for the strip itself.
    return qobject_cast<const TextView *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const PagorinChapterPageLayoutView *>(widget)
        || qobject_cast<const QAbstractItemView *>(widget)
        || qobject_cast<const QAbstractScrollArea *>(widget);
}

void PagorinWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void PagorinWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Presses reach the window before its widgets: the edges resize the frameless window.
    if (QWindow *handle = windowHandle())
        handle->installEventFilter(this);
}

bool PagorinWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        const Qt::Edges edges = QxWindow::resizeEdgesAt(size(), press->position());
        // A maximized or full-screen window is not resized. The press is consumed only when the
        // system resize really started; otherwise it reaches the widgets as usual.
        if (press->button() == Qt::LeftButton && edges && !isMaximized() && !isFullScreen()
            && windowHandle()->startSystemResize(edges))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PagorinWindow::layoutContent()
{
    // The frame starts at the window's origin and takes the window's whole size; a controller
    // whose view is not loaded gets no layout.
    if (const auto content = m_contentController.lock(); content && content->isViewLoaded())
        Geometry::setFrame(content->view(), QRectF(QPointF(), size()));
}
