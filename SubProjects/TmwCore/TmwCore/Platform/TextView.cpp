/*
 * Paints one text container through its layout manager, keeps a mouse-made selection in character
 * indices of the whole text, and copies it to the clipboard. The view writes itself into the
 * container's m_textView link, so at most one view shows a container; setTextContainer() and the
 * destructor keep that link pointing at the showing view or null. Press sets an anchor, moves with
 * the left button extend the selection from it, and release clears it. The cursor shape comes from
 * the layout manager over characters, and from the view otherwise.
 */
#include <TmwCore/Platform/TextView.h>

#include <TmwCore/Platform/TextStorage.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

TextView::TextView(QWidget *parent)
    : QWidget(parent)
    , m_copyAction(new QAction(qtTrId("Copy"), this))
{
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Like a menu key equivalent: the copy shortcut never reaches keyPressEvent.
    m_copyAction->setShortcut(QKeySequence::Copy);
    // WidgetShortcut: the copy shortcut fires only while this view has focus, so several views
    // never compete for it.
    m_copyAction->setShortcutContext(Qt::WidgetShortcut);
    connect(m_copyAction, &QAction::triggered, this, &TextView::copy);
    addAction(m_copyAction);
    // The widget's actions, here only the copy action, become its context menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setMouseTracking(true);
    updateCursor();
}

TextView::~TextView()
{
    // The link is cleared only if it still points here; another view may have taken the container
    // since.
    if (m_container && m_container->m_textView == this)
        m_container->m_textView = nullptr;
}

void TextView::setTextContainer(const TextContainerPtr &container)
{
    if (container == m_container)
        return;
    if (m_container && m_container->m_textView == this)
        m_container->m_textView = nullptr;
    m_container = container;
    // The selection and anchor index the old text, so they are reset and none outlives the switch.
    m_selection = {};
    m_anchor = -1;
    if (container) {
        // One view per container: the view that showed it shows nothing now.
        if (TextView *previous = container->m_textView; previous && previous != this)
            previous->setTextContainer(nullptr);
        container->m_textView = this;
    }
    updateCursor();
    update();
}

void TextView::setSelectable(bool selectable)
{
    m_selectable = selectable;
    if (!selectable)
        setSelectedRange({});
    updateCursor();
}

void TextView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void TextView::setSelectedRange(TextRange range)
{
    // A zero or negative length collapses to {0, 0}, so every empty selection compares equal and
    // causes no repaint.
    if (range.length <= 0)
        range = {};
    if (range == m_selection)
        return;
    m_selection = range;
    update();
}

QString TextView::selectedText() const
{
    const auto manager = m_container ? m_container->layoutManager() : nullptr;
    const auto storage = manager ? manager->textStorage() : nullptr;
    if (!storage || m_selection.length == 0)
        return {};
    return storage->string().mid(m_selection.start, m_selection.length);
}

void TextView::copy()
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void TextView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_backgroundColor.alpha() > 0)
        painter.fillRect(rect(), m_backgroundColor);
    const auto manager = m_container ? m_container->layoutManager() : nullptr;
    if (!manager)
        return;
    painter.setPen(palette().color(QPalette::Text));
    QColor highlight = palette().color(QPalette::Highlight);
    highlight.setAlphaF(0.35f);
    manager->drawTextContainer(painter, *m_container, m_selection, highlight);
}

qsizetype TextView::characterIndexAt(const QPointF &point) const
{
    const auto manager = m_container ? m_container->layoutManager() : nullptr;
    return manager ? manager->characterIndexAt(*m_container, point) : -1;
}

void TextView::mousePressEvent(QMouseEvent *event)
{
    if (!m_selectable || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // With no layout manager the anchor is -1, and later moves do not select.
    m_anchor = characterIndexAt(event->position());
    setSelectedRange({});
}

void TextView::mouseMoveEvent(QMouseEvent *event)
{
    updateCursor(event->position());
    if (m_anchor < 0 || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const qsizetype index = characterIndexAt(event->position());
    // The anchor may be either end. For example, anchor 7 and pointer at 3 give {3, 4}; pointer at
    // 10 gives {7, 3}.
    if (index >= 0)
        setSelectedRange({std::min(m_anchor, index), std::abs(index - m_anchor)});
}

void TextView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_anchor < 0 || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The release is handled as a last move, then the anchor is cleared so later moves no longer
    // select.
    mouseMoveEvent(event);
    m_anchor = -1;
}

void TextView::updateCursor(const QPointF &point)
{
    // The text's own cursor over its characters, else the view's.
    const auto manager = m_container ? m_container->layoutManager() : nullptr;
    std::optional<Qt::CursorShape> shape;
    // The default point (-1, -1) means no pointer position, so x < 0 skips the layout manager and
    // falls back to the view's cursor.
    if (manager && point.x() >= 0)
        shape = manager->cursorShapeAt(manager->characterIndexAt(*m_container, point));
    // Off any character, or without a manager, the cursor is an I-beam when selectable and an
    // arrow otherwise.
    setCursor(shape.value_or(m_selectable ? Qt::IBeamCursor : Qt::ArrowCursor));
}
