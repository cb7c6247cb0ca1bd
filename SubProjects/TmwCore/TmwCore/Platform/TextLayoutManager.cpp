/*
 * Breaks the storage's text into paragraphs, each with its own QTextLayout, and records every line
 * with its character span and height in m_lines; a cut then deals these lines out to the
 * containers in order as page slices. scheduleLayout queues one ensureLayout on the event loop,
 * or, inside a pass, marks that another is needed. performLayout re-breaks lines only when the
 * line width changed or the text was edited, and otherwise only re-cuts. Queries run a pending
 * pass first; drawing reads the lines and slices of the last finished cut.
 */
#include <TmwCore/Platform/TextLayoutManager.h>

#include <TmwCore/Platform/TextStorage.h>
#include <TmwCore/Platform/TextView.h>

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

// Line heights are sums of 1/64 px steps: a little slack keeps a line that fits
// exactly from being pushed to the next page by rounding.
constexpr qreal kFitSlack = 1.0 / 128;

// CR, LF and U+2029 each end a paragraph; a CR LF pair is joined where paragraphs are split.
bool isParagraphSeparator(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

QTextOption textOption(const QTextBlockFormat &blockFormat)
{
    QTextOption option;
    // Only the horizontal part of the alignment is used, and none falls back to left; a word too
    // long for the line is broken anywhere.
    const Qt::Alignment alignment = blockFormat.alignment() & Qt::AlignHorizontal_Mask;
    option.setAlignment(alignment ? alignment : Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

} // namespace

// One paragraph's span in the storage string and the layout holding its lines; the offset and
// indent come from its first run.
struct TextLayoutManager::Paragraph
{
    qsizetype start = 0;
    // Characters laid out, without the terminator.
    qsizetype textLength = 0;
    // Up to the next paragraph, the terminator included.
    qsizetype length = 0;
    std::unique_ptr<QTextLayout> layout;
    qreal baselineOffset = 0;
    qreal indent = 0;
};

std::shared_ptr<TextLayoutManager> TextLayoutManager::create()
{
    return std::make_shared<TextLayoutManager>();
}

TextLayoutManager::TextLayoutManager() = default;

TextLayoutManager::~TextLayoutManager()
{
    // Each container's back-reference is cleared, so none points at this manager once it is gone.
    for (const auto &container : std::as_const(m_containers))
        container->m_layoutManager.reset();
}

void TextLayoutManager::setDelegate(const WeakDelegate<TextLayoutManagerDelegate> &delegate)
{
    m_delegate = delegate;
}

void TextLayoutManager::addTextContainer(const TextContainerPtr &container)
{
    if (!container)
        return;
    // A container is taken from its previous manager first; adding it to this manager again does
    // nothing.
    if (const auto previous = container->layoutManager()) {
        if (previous.get() == this)
            return;
        const qsizetype index = previous->indexOf(*container);
        if (index >= 0)
            previous->removeTextContainerAtIndex(index);
    }
    // weak_from_this is empty unless the manager is owned by a shared_ptr, as create() gives.
    container->m_layoutManager = weak_from_this();
    // The new container shows nothing until the next cut gives it a slice.
    container->m_firstLine = container->m_endLine = 0;
    m_containers.append(container);
    // A pass that is running continues into the new container by itself.
    if (!m_inPass)
        scheduleLayout();
}

void TextLayoutManager::removeTextContainerAtIndex(qsizetype index)
{
    if (index < 0 || index >= m_containers.size())
        return;
    // The local pointer keeps the container alive while its state is reset and its view repainted.
    const TextContainerPtr container = m_containers.takeAt(index);
    container->m_layoutManager.reset();
    container->m_firstLine = container->m_endLine = 0;
    if (container->m_textView)
        container->m_textView->update();
    scheduleLayout();
}

void TextLayoutManager::setTextStorage(const std::weak_ptr<TextStorage> &textStorage)
{
    m_textStorage = textStorage;
    // A new storage clears the line width, so the lines are broken again.
    textStorageEdited();
}

void TextLayoutManager::textStorageEdited()
{
    // Clearing the width makes the next pass break lines anew even when the width is unchanged.
    m_linesWidth.reset();
    scheduleLayout();
}

void TextLayoutManager::textContainerChangedGeometry(const TextContainer &)
{
    scheduleLayout();
}

void TextLayoutManager::scheduleLayout()
{
    // A change made during a pass, by the delegate, is queued only once the pass ends.
    if (m_inPass) {
        m_passAgain = true;
        return;
    }
    // At most one queued call: changes made before the event loop runs share a single pass.
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &TextLayoutManager::ensureLayout, Qt::QueuedConnection);
}

void TextLayoutManager::ensureLayout()
{
    // A queued call that finds the pass already run by a query does nothing.
    if (m_pending && !m_inPass)
        performLayout();
}

void TextLayoutManager::performLayout()
{
    m_pending = false;
    if (m_containers.isEmpty())
        return;
    // The delegate and the containers may go away during the pass.
    const auto self = weak_from_this().lock();
    m_inPass = true;
    // The width comes from the first container only: 400 px wide gives 400 - 2 * 5 = 390 px lines;
    // anything under 10 px gives 0.
    const qreal lineWidth = std::max<qreal>(
        0, m_containers.first()->size().width() - 2 * TextContainer::kLineFragmentPadding);
    // An empty optional never equals a width, so the first pass, or one after an edit, always
    // breaks lines.
    if (m_linesWidth != lineWidth)
        layOutLines(lineWidth);
    cutIntoContainers();
    m_inPass = false;
    if (m_passAgain) {
        m_passAgain = false;
        scheduleLayout();
    }
}

void TextLayoutManager::layOutLines(qreal lineWidth)
{
    // Counts line-breaking passes only, for lineLayoutCount().
    ++m_lineLayoutCount;
    m_linesWidth = lineWidth;
    m_paragraphs.clear();
    m_lines.clear();
    const auto storage = textStorage();
    const AttributedString empty;
    // Without a storage the text is empty and no paragraphs or lines result.
    const AttributedString &text = storage ? storage->attributedString() : empty;
    const QString &string = text.string();
    m_textLength = string.size();

    qsizetype start = 0;
    // Each turn takes one paragraph: [start, end) is its text and [end, next) its terminator; a
    // terminator at the very end starts no empty paragraph after it.
    while (start < m_textLength) {
        qsizetype end = start;
        while (end < m_textLength && !isParagraphSeparator(string.at(end)))
            ++end;
        qsizetype next = end;
        // Example: "ab\r\ncd" gives a first paragraph with textLength 2 and length 4, and the next
        // one starts at 4.
        if (next < m_textLength)
            next += (string.at(next) == u'\r' && next + 1 < m_textLength
                     && string.at(next + 1) == u'\n')
                ? 2
                : 1;

        Paragraph paragraph;
        paragraph.start = start;
        paragraph.textLength = end - start;
        paragraph.length = next - start;
        // The run at the paragraph's start sets its font, block format and baseline offset; other
        // runs become format ranges below.
        const AttributedString::Run *run = text.runAt(start);
        const QTextCharFormat charFormat = run ? run->charFormat : QTextCharFormat();
        paragraph.baselineOffset = charFormat.doubleProperty(AttributedString::BaselineOffset);
        paragraph.indent = run ? run->blockFormat.textIndent() : 0;
        paragraph.layout
            = std::make_unique<QTextLayout>(string.mid(start, end - start), charFormat.font());
        paragraph.layout->setTextOption(textOption(run ? run->blockFormat : QTextBlockFormat()));
        paragraph.layout->setCacheEnabled(true);
        // Further formats inside the paragraph, relative to it.
        QList<QTextLayout::FormatRange> formats;
        for (const AttributedString::Run &other : text.runs()) {
            if (&other == run || other.start >= end || other.start + other.length <= start)
                continue;
            const qsizetype from = std::max(other.start, start);
            const qsizetype to = std::min(other.start + other.length, end);
            // Ranges are clipped to the paragraph and made relative to its start: a run over 3..9
            // in a paragraph over 5..8 gives {0, 3}.
            formats.append({int(from - start), int(to - from), other.charFormat});
        }
        if (!formats.isEmpty())
            paragraph.layout->setFormats(formats);

        QTextLayout &layout = *paragraph.layout;
        qreal y = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Only a paragraph's first line takes the indent, and every line starts after the left
            // padding.
            const qreal indent = line.lineNumber() == 0 ? paragraph.indent : 0;
            // The line's height then includes the font's leading.
            line.setLeadingIncluded(true);
            line.setLineWidth(std::max<qreal>(0, lineWidth - indent));
            line.setPosition({TextContainer::kLineFragmentPadding + indent, y});
            Line entry;
            entry.paragraph = qsizetype(m_paragraphs.size());
            entry.line = line.lineNumber();
            // Positions are stored as absolute indexes into the storage string, not
            // paragraph-relative.
            entry.start = start + line.textStart();
            entry.textEnd = entry.start + line.textLength();
            entry.end = entry.textEnd;
            // Every line grows by the paragraph's baseline offset, so y stacks the lines at their
            // grown heights.
            entry.height = line.height() + paragraph.baselineOffset;
            y += entry.height;
            m_lines.push_back(entry);
        }
        layout.endLayout();
        // The last line carries the terminator, so the lines cover every character.
        if (!m_lines.empty() && m_lines.back().paragraph == qsizetype(m_paragraphs.size()))
            m_lines.back().end = next;
        m_paragraphs.push_back(std::move(paragraph));
        start = next;
    }
}

void TextLayoutManager::cutIntoContainers()
{
    const qsizetype lineCount = qsizetype(m_lines.size());
    qsizetype next = 0;
    qsizetype i = 0;
    // The delegate may append containers while this runs: read the count each turn.
    for (; i < m_containers.size(); ++i) {
        const TextContainerPtr container = m_containers.at(i);
        const qreal height = container->size().height();
        container->m_firstLine = next;
        qreal top = 0;
        // A line goes in only when it fits whole: height 100 with lines of 40 takes two (80) and
        // leaves the third, which would reach 120.
        while (next < lineCount && top + m_lines[next].height <= height + kFitSlack) {
            // The top is kept for drawing, hit testing and usedRect.
            m_lines[next].top = top;
            top += m_lines[next].height;
            ++next;
        }
        container->m_endLine = next;
        if (container->m_textView)
            container->m_textView->update();
        const bool ended = next == lineCount;
        // Taken before the delegate runs: if the delegate appends a container, the count grows and
        // the loop goes on into it.
        const bool wasLast = i == m_containers.size() - 1;
        if (const auto delegate = m_delegate.lock())
            delegate->layoutManager(*this, container.get(), ended);
        // Done, or text left over and nowhere to put it: layout stops here.
        if (ended || (wasLast && i == m_containers.size() - 1)) {
            // break skips the loop's own increment, so this moves past the container just filled.
            ++i;
            break;
        }
    }
    // Containers after the stop hold nothing.
    for (; i < m_containers.size(); ++i) {
        const TextContainerPtr &container = m_containers.at(i);
        // Empty slices start where the text stopped, so characterRange reports that position for
        // them.
        container->m_firstLine = container->m_endLine = next;
        if (container->m_textView)
            container->m_textView->update();
    }
}

qsizetype TextLayoutManager::indexOf(const TextContainer &container) const
{
    for (qsizetype i = 0; i < m_containers.size(); ++i) {
        if (m_containers.at(i).get() == &container)
            return i;
    }
    return -1;
}

TextRange TextLayoutManager::sliceRange(const TextContainer &container) const
{
    // A container of another manager, or of none, gets a default range.
    if (container.layoutManager().get() != this)
        return {};
    const qsizetype first = container.m_firstLine;
    const qsizetype end = container.m_endLine;
    // From the first line's start to the last line's end, the terminator included.
    if (first < end)
        return {m_lines[first].start, m_lines[end - 1].end - m_lines[first].start};
    // An empty slice sits at the start of the line that would come next, or at the text's end when
    // every line is placed.
    return {first < qsizetype(m_lines.size()) ? m_lines[first].start : m_textLength, 0};
}

TextRange TextLayoutManager::characterRange(const TextContainer &container)
{
    ensureLayout();
    return sliceRange(container);
}

QRectF TextLayoutManager::usedRect(const TextContainer &container)
{
    ensureLayout();
    if (container.layoutManager().get() != this || container.m_firstLine >= container.m_endLine)
        return {};
    const Line &last = m_lines[container.m_endLine - 1];
    // Full container width; height to the bottom of the last line, so lines of 20 and 18 give 38.
    return QRectF(0, 0, container.size().width(), last.top + last.height);
}

qsizetype TextLayoutManager::characterIndexAt(const TextContainer &container, const QPointF &point)
{
    ensureLayout();
    const TextRange range = sliceRange(container);
    // An empty slice, or a point above the top, gives the slice's start.
    if (range.length == 0 || point.y() < 0)
        return range.start;
    for (qsizetype i = container.m_firstLine; i < container.m_endLine; ++i) {
        const Line &line = m_lines[i];
        // Lines are in top order, so the first whose bottom lies below the point holds it.
        if (point.y() >= line.top + line.height)
            continue;
        const Paragraph &paragraph = m_paragraphs[line.paragraph];
        const QTextLine textLine = paragraph.layout->lineAt(line.line);
        const qsizetype index
            = paragraph.start + textLine.xToCursor(point.x(), QTextLine::CursorBetweenCharacters);
        // Clamped to the line's own characters, so a point past its end stops before the
        // terminator.
        return std::clamp(index, line.start, line.textEnd);
    }
    // A point below the last line gives the slice's end.
    return range.end();
}

std::optional<Qt::CursorShape> TextLayoutManager::cursorShapeAt(qsizetype position) const
{
    const auto storage = textStorage();
    const AttributedString::Run *run
        = storage ? storage->attributedString().runAt(position) : nullptr;
    if (!run || !run->charFormat.hasProperty(AttributedString::CursorShape))
        return std::nullopt;
    return Qt::CursorShape(run->charFormat.intProperty(AttributedString::CursorShape));
}

void TextLayoutManager::drawTextContainer(QPainter &painter, const TextContainer &container,
                                          TextRange selection, const QColor &highlight)
{
    // A paint inside a pass (the delegate may show a view at once) finds the lines
    // already re-broken while later containers still hold their old slices.
    if (container.layoutManager().get() != this || m_inPass
        || container.m_endLine > qsizetype(m_lines.size()))
        return;
    for (qsizetype i = container.m_firstLine; i < container.m_endLine; ++i) {
        const Line &line = m_lines[i];
        const Paragraph &paragraph = m_paragraphs[line.paragraph];
        const QTextLine textLine = paragraph.layout->lineAt(line.line);
        // The selection is clipped to the line including its terminator, so selecting a newline
        // highlights to the line's right edge.
        const qsizetype from = std::max(selection.start, line.start);
        const qsizetype to = std::min(selection.end(), line.end);
        if (from < to) {
            // The layout works in paragraph-relative positions, hence the subtraction of the
            // paragraph's start.
            const qreal left = textLine.cursorToX(int(from - paragraph.start));
            // Selected past the line's last character: highlight to its right edge.
            const qreal right = to >= line.textEnd ? textLine.x() + textLine.width()
                                                   : textLine.cursorToX(int(to - paragraph.start));
            painter.fillRect(
                QRectF(std::min(left, right), line.top, std::abs(right - left), line.height),
                highlight);
        }
        // The layout placed lines at paragraph-relative y; subtracting that and adding the line's
        // top puts the line on its page.
        textLine.draw(&painter, QPointF(0, line.top - textLine.y()));
    }
}
