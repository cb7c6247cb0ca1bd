#pragma once

#include <TmwCore/Platform/TextLayoutManager.h>

#include <QColor>
#include <QWidget>

class QAction;

// A read-only view of one text container: paints the container's slice of its
// layout manager's lines (nothing copied) as of its last finished layout pass (a paint
// never runs a pass), lets the mouse select text and copies the selection (Ctrl+C or
// the context menu). The background is painted only when a colour with alpha is set.
// GUI thread only.
class TextView : public QWidget
{
    Q_OBJECT

public:
    explicit TextView(QWidget *parent = nullptr);
    ~TextView() override;

    TextContainerPtr textContainer() const { return m_container; }
    // Shows the container (taking it from the view that showed it); null shows nothing.
    void setTextContainer(const TextContainerPtr &container);

    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool selectable);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);

    // Characters of the whole text (not only this container's), empty when none.
    TextRange selectedRange() const { return m_selection; }
    void setSelectedRange(TextRange range);
    QString selectedText() const;
    // Puts the selected text on the clipboard; nothing when no text is selected.
    void copy();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qsizetype characterIndexAt(const QPointF &point) const;
    // The cursor for the pointer at the point (none: the view's own).
    void updateCursor(const QPointF &point = {-1, -1});

    TextContainerPtr m_container;
    bool m_selectable = true;
    QColor m_backgroundColor = Qt::transparent;
    TextRange m_selection;
    qsizetype m_anchor = -1;
    QAction *m_copyAction = nullptr;
};
