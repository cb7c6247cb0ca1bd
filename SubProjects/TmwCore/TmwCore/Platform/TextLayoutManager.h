#pragma once

#include <TmwCore/Platform/TextContainer.h>
#include <TmwCore/Platform/TextRange.h>
#include <TmwCore/Platform/WeakDelegate.h>

#include <QColor>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QTextLayout;
class TextLayoutManager;
class TextStorage;

// Told of a layout pass, container by container.
class TextLayoutManagerDelegate
{
public:
    virtual ~TextLayoutManagerDelegate() = default;
    // The pass has finished the container (called for each container in page order
    // until the text ends or no container is left); `atEnd`: the text ended in it.
    // The delegate may append a container: the pass goes on into it.
    virtual void layoutManager(TextLayoutManager &layoutManager, TextContainer *container,
                               bool atEnd)
        = 0;
};

// Lays the text of its storage out and flows the lines through its chain of text
// containers, one page per container. Laying out and cutting are kept apart: the
// lines are broken once per text and line width (every paragraph a QTextLayout,
// the width being the first container's less its line padding), and a change of
// the containers' heights or number only re-cuts the same lines into pages. Text
// views draw their container's slice straight from these layouts; no text is copied.
//
// Layout is deferred: a change of text or containers queues one pass on the event
// loop; ensureLayout() (and every query below but drawing) runs a pending pass at once.
// Drawing never runs it: the pass calls the delegate, which may change the widget tree,
// and a paint can come at any moment (on X11 a window-system resize paints at once).
// A line goes into a container only when it fits whole; a container that cannot
// hold the next line ends the pass unless the delegate appends another.
// Paragraph style: the block format of a paragraph's first character
// (textIndent() indents the first line, alignment() aligns every line); lines grow
// by the char format's AttributedString::BaselineOffset. GUI thread only.
class TextLayoutManager final :
    public QObject,
    public std::enable_shared_from_this<TextLayoutManager>
{
    Q_OBJECT

public:
    // Containers find their manager through a weak reference: hold it in a shared_ptr.
    static std::shared_ptr<TextLayoutManager> create();
    TextLayoutManager();
    ~TextLayoutManager() override;

    TextLayoutManagerDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(const WeakDelegate<TextLayoutManagerDelegate> &delegate);

    std::shared_ptr<TextStorage> textStorage() const { return m_textStorage.lock(); }

    const QList<TextContainerPtr> &textContainers() const { return m_containers; }
    // A container that belongs to another manager is moved over.
    void addTextContainer(const TextContainerPtr &container);
    void removeTextContainerAtIndex(qsizetype index);

    // Runs a pending pass now (does nothing inside a pass).
    void ensureLayout();
    bool hasPendingLayout() const { return m_pending; }
    // Passes that broke the text into lines (a re-cut does not count).
    qint64 lineLayoutCount() const { return m_lineLayoutCount; }

    // The characters the container holds (empty at the position where its page
    // would start when it holds none).
    TextRange characterRange(const TextContainer &container);
    // The rectangle the container's lines take, in its own coordinates.
    QRectF usedRect(const TextContainer &container);
    // Nearest character boundary to a point of the container.
    qsizetype characterIndexAt(const TextContainer &container, const QPointF &point);
    // The AttributedString::CursorShape of the text at the position, if any.
    std::optional<Qt::CursorShape> cursorShapeAt(qsizetype position) const;

    // Paints the container's lines as of the last finished pass at its origin, the
    // selected characters over a highlight; nothing for a container no pass has cut yet.
    // A pending pass is left to the event loop (it updates the container's view).
    void drawTextContainer(QPainter &painter, const TextContainer &container,
                           TextRange selection = {}, const QColor &highlight = {});

    // Called by the text storage and the containers.
    void setTextStorage(const std::weak_ptr<TextStorage> &textStorage);
    void textStorageEdited();
    void textContainerChangedGeometry(const TextContainer &container);

private:
    struct Paragraph;
    struct Line
    {
        qsizetype paragraph = 0;
        int line = 0;
        // Characters of the line, and its end with the paragraph's terminator.
        qsizetype start = 0;
        qsizetype textEnd = 0;
        qsizetype end = 0;
        qreal height = 0;
        // Top of the line within its container, as of the last cut.
        qreal top = 0;
    };

    void scheduleLayout();
    void performLayout();
    void layOutLines(qreal lineWidth);
    void cutIntoContainers();
    qsizetype indexOf(const TextContainer &container) const;
    TextRange sliceRange(const TextContainer &container) const;

    WeakDelegate<TextLayoutManagerDelegate> m_delegate;
    std::weak_ptr<TextStorage> m_textStorage;
    QList<TextContainerPtr> m_containers;

    std::vector<Paragraph> m_paragraphs;
    std::vector<Line> m_lines;
    std::optional<qreal> m_linesWidth;
    qint64 m_lineLayoutCount = 0;
    qsizetype m_textLength = 0;
    bool m_pending = false;
    bool m_inPass = false;
    bool m_passAgain = false;
};

using TextLayoutManagerPtr = std::shared_ptr<TextLayoutManager>;
