/*
 * Stacks the title bar as three layers: the control strip at the bottom, the title label above it,
 * and a transparent hit-area widget on top. The label ignores the mouse. The hit area matches the
 * label's geometry and is masked to leave out the strip's visible buttons, so clicks there fall
 * through to the buttons. eventFilter turns the hit area's enter and leave into the label's own.
 * updateTitleHitArea runs again whenever the label, the strip's layout or the window changes.
 * Enter and leave for the whole bar go to the delegate, mouse presses drive m_drag, and showing or
 * hiding the strip is an animated opacity fade.
 */
#include <TmwReader/Reader/PagorinTitleView.h>

#include <TmwCore/Platform/AnimationContext.h>
#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/QxViews/QxSubview.h>
#include <TmwCore/QxViews/QxTrafficButtonsView.h>
#include <TmwReader/Reader/PagorinTitleControlView.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QLabel>
#include <QRegion>

PagorinTitleView::PagorinTitleView(QWidget *parent)
    : QxLayoutView(parent)
{ }

PagorinTitleView::~PagorinTitleView() = default;

void PagorinTitleView::setControlView(std::unique_ptr<PagorinTitleControlView> view)
{
    // The unique_ptr is released only after the swap, so from then on the strip belongs to this
    // widget as its parent.
    qxReplaceSubview(this, m_controlView, view.get());
    m_controlView = view.release();
    if (m_controlView)
        m_controlView->lower();
    // A strip set while the view already sits in a window gets traffic buttons here, but only when
    // that window differs from the one recorded in m_window.
    viewDidMoveToWindow();
    updateTitleHitArea();
}

void PagorinTitleView::setTitleField(std::unique_ptr<QLabel> field)
{
    // The replaced field stops feeding hit-area updates.
    if (m_titleField)
        m_titleField->removeEventFilter(this);
    qxReplaceSubview(this, m_titleField, field.get());
    m_titleField = field.release();
    if (m_titleField) {
        // The pointer reaches the field through the hit area only.
        m_titleField->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_titleField->installEventFilter(this);
        // The hit area is made once, with the first field, and reused for any later field.
        if (!m_titleHitArea) {
            m_titleHitArea = new QWidget(this);
            m_titleHitArea->setObjectName(QStringLiteral("titleHitArea"));
            m_titleHitArea->installEventFilter(this);
        }
        // Raising it above the newly added field keeps the hit area topmost.
        m_titleHitArea->raise();
    }
    updateTitleHitArea();
}

void PagorinTitleView::updateTitleHitArea()
{
    if (!m_titleHitArea)
        return;
    const QRect title = m_titleField ? m_titleField->geometry() : QRect();
    // The mask is in the hit area's own coordinates, so each button rectangle is mapped into this
    // view and shifted by the title's top-left. Example: a 200x32 title at (300, 4) and a 32x32
    // button at (290, 4) give (-10, 0, 32, 32), which removes columns 0 to 21 from the mask.
    QRegion hit(QRect(QPoint(0, 0), title.size()));
    if (m_controlView) {
        for (const QWidget *button : m_controlView->visibleButtons())
            hit -= QRect(button->mapTo(this, QPoint(0, 0)) - title.topLeft(), button->size());
    }
    m_titleHitArea->setGeometry(title);
    m_titleHitArea->setMask(hit);
    // The hit area is hidden when there is no field, the field is hidden, or buttons cover all of
    // it.
    m_titleHitArea->setVisible(m_titleField && !m_titleField->isHidden() && !hit.isEmpty());
}

void PagorinTitleView::layoutTitleTextField(const QSizeF &size)
{
    if (!m_titleField)
        return;
    // The field keeps its own size here; only its position changes.
    const QSizeF own = Geometry::frame(m_titleField).size();
    // The hit area follows through the field's move and resize events.
    Geometry::setFrame(m_titleField, Geometry::centered(own, QRectF(QPointF(0, 0), size)));
}

void PagorinTitleView::layoutSubviews(const QSizeF &size)
{
    layoutTitleTextField(size);
    if (m_controlView)
        m_controlView->setFrame(QRectF(QPointF(0, 0), size));
    updateTitleHitArea(); // the strip's buttons may have moved
}

void PagorinTitleView::fade(qreal controlOpacity, qreal titleOpacity)
{
    // Both opacities are animated in one group over FadeDuration.
    AnimationContext::runAnimationGroup([&](AnimationContext &context) {
        context.setDuration(FadeDuration);
        if (m_controlView)
            AnimationContext::animatedSetOpacity(m_controlView, controlOpacity);
        if (m_titleField)
            AnimationContext::animatedSetOpacity(m_titleField, titleOpacity);
    });
}

void PagorinTitleView::showControlView()
{
    fade(1.0, 1.0);
}

void PagorinTitleView::hideControlView()
{
    fade(0.0, HiddenTitleOpacity);
}

void PagorinTitleView::viewDidMoveToWindow()
{
    QWidget *window = QxTrafficButtonsView::hostWindow(this);
    // Traffic buttons are rebuilt only when the host window changes; setTrafficButtonsView deletes
    // the previous set.
    if (!m_controlView || window == m_window)
        return;
    m_window = window;
    auto *buttons = new QxTrafficButtonsView(m_controlView);
    m_controlView->setTrafficButtonsView(buttons);
    buttons->initTrafficButtons();
    // Relayout moves the list and refresh buttons to the right of the new traffic buttons; the
    // hit-area mask then follows.
    m_controlView->relayoutSubviews();
    updateTitleHitArea();
}

bool PagorinTitleView::event(QEvent *event)
{
    // The base class handles the event first; window tracking and delegate calls come after.
    const bool handled = QxLayoutView::event(event);
    // ParentChange covers a move into another window, and Show covers the first display.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        viewDidMoveToWindow();
    // A hidden window gets no leave from the window system: the pointer counts as gone,
    // so a reopened window does not keep the strip of the last hover.
    if (event->type() == QEvent::Hide) {
        if (auto *delegate = m_delegate.get())
            delegate->mouseExitedView();
    }
    return handled;
}

bool PagorinTitleView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_titleHitArea && m_titleField) {
        if (event->type() == QEvent::Enter) {
            // The synthesized enter carries the pointer position mapped into the field and into
            // its window, so the field sees a normal enter.
            const QPointF global = static_cast<QEnterEvent *>(event)->globalPosition();
            QEnterEvent enter(m_titleField->mapFromGlobal(global),
                              m_titleField->window()->mapFromGlobal(global), global);
            QCoreApplication::sendEvent(m_titleField, &enter);
        } else if (event->type() == QEvent::Leave) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(m_titleField, &leave);
        }
    } else if (watched == m_titleField) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            updateTitleHitArea();
            break;
        default:
            break;
        }
    }
    // Events are never consumed here; the base filter still receives every one.
    return QxLayoutView::eventFilter(watched, event);
}

void PagorinTitleView::enterEvent(QEnterEvent *)
{
    if (auto *delegate = m_delegate.get())
        delegate->mouseEnterView();
}

void PagorinTitleView::leaveEvent(QEvent *)
{
    if (auto *delegate = m_delegate.get())
        delegate->mouseExitedView();
}

void PagorinTitleView::mousePressEvent(QMouseEvent *event)
{
    // Press, move and release all go to m_drag, which decides whether the window is dragged.
    m_drag.press(this, event);
}

void PagorinTitleView::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
}

void PagorinTitleView::mouseReleaseEvent(QMouseEvent *event)
{
    m_drag.release(event);
}
