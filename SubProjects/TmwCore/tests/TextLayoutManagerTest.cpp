/*
 * Checks the text system: a storage feeding a layout manager that cuts lines into fixed-size page
 * containers, a view that paints and selects within one container, and the runs of an attributed
 * string. Each test builds a TextSystem, which attaches manager and recording delegate to the
 * storage, appends the text, then adds the pages. A layout pass runs on an event-loop turn or on
 * ensureLayout. Range queries such as characterRange return laid-out results even before a pass
 * has run, while a paint never starts one. The tests read the results back through page ranges,
 * used rects, the delegate's per-page notices and painted images.
 */
#include <TmwCore/Platform/TextLayoutManager.h>
#include <TmwCore/Platform/TextStorage.h>
#include <TmwCore/Platform/TextView.h>

#include "support/SampleChapter.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Attributes like the reader's pages (the page-view manager of the reader library
// makes the real ones): "Arial" 25 px, lines raised by 20 px, the arrow cursor, first
// lines indented by 10 px, justified.
AttributedString readingText(const QString &text)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(25);
    QTextCharFormat charFormat;
    charFormat.setFont(font);
    // The 20 px offset makes every reading line taller than the 25 px font, which
    // APageTakesExactlyTheLinesThatFit asserts before relying on the line height.
    charFormat.setProperty(AttributedString::BaselineOffset, 20.0);
    charFormat.setProperty(AttributedString::CursorShape, int(Qt::ArrowCursor));
    QTextBlockFormat blockFormat;
    blockFormat.setTextIndent(10);
    blockFormat.setAlignment(Qt::AlignJustify);
    return AttributedString(text, charFormat, blockFormat);
}

// Records the pass, container by container.
class RecordingDelegate final : public TextLayoutManagerDelegate
{
public:
    // One delegate notice: where the container sits in the manager's list and whether the text
    // ended in it.
    struct Call
    {
        qsizetype index;
        bool atEnd;
    };

    void layoutManager(TextLayoutManager &manager, TextContainer *container, bool atEnd) override
    {
        // The container is looked up by its shared pointer, so QList::indexOf gives -1 if the
        // container is no longer in the manager's list.
        calls.push_back({manager.textContainers().indexOf(container->shared_from_this()), atEnd});
    }

    std::vector<Call> calls;
};

struct TextSystem
{
    // The manager and delegate are attached before the text is appended, so the append reaches the
    // manager. Pages come last. With the defaults there are no pages at all.
    explicit TextSystem(const QString &text, const QSizeF &pageSize = {}, int pages = 0)
    {
        storage->addLayoutManager(manager);
        manager->setDelegate(delegate);
        storage->appendAttributedString(readingText(text));
        for (int i = 0; i < pages; ++i)
            manager->addTextContainer(TextContainer::create(pageSize));
    }

    // Concatenates each page's slice of the storage string in page order. The result equals the
    // stored text only if the ranges are contiguous, do not overlap and cover every character.
    // Empty trailing pages add nothing.
    QString joinedPages()
    {
        QString joined;
        for (const TextContainerPtr &container : manager->textContainers()) {
            const TextRange range = manager->characterRange(*container);
            joined += storage->string().mid(range.start, range.length);
        }
        return joined;
    }

    // Pages that hold text.
    int filledPages()
    {
        int filled = 0;
        for (const TextContainerPtr &container : manager->textContainers())
            filled += manager->characterRange(*container).length > 0 ? 1 : 0;
        return filled;
    }

    // Members are built in declaration order before the constructor body runs, so all three exist
    // when it wires them together.
    std::shared_ptr<TextStorage> storage = TextStorage::create();
    std::shared_ptr<TextLayoutManager> manager = TextLayoutManager::create();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

// Height of a reading line of a short text (that fits one line).
qreal oneLineHeight(const QString &text)
{
    // A 475-wide, 1000-tall page holds a short text on a single line, so the used rect's height is
    // the height of one line, baseline offset included.
    TextSystem system(text, {475, 1000}, 1);
    return system.manager->usedRect(*system.manager->textContainers().first()).height();
}

// The columns and rows holding ink, in a painted page.
QRect inkBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        // The cast to QRgb relies on paintPage's 32-bit ARGB format, one QRgb per pixel.
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Alpha above 96 of 255 counts as ink, so faint antialiased edge pixels do not widen
            // the bounds. A blank image leaves the rectangle empty.
            if (qAlpha(row[x]) > 96)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

QImage paintPage(TextLayoutManager &manager, const TextContainer &container)
{
    // The image is the container's size and starts transparent, so only what the manager draws
    // carries alpha.
    QImage image(container.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    manager.drawTextContainer(painter, container);
    return image;
}

} // namespace

struct FlowCase
{
    const char *name;
    QString text;
    QSizeF pageSize;
};

// Test listings show the case name, not the bytes of the case.
void PrintTo(const FlowCase &c, std::ostream *os)
{
    *os << c.name;
}

class TextFlowTest : public ::testing::TestWithParam<FlowCase>
{
};

// 400 pages are far more than any case needs. The empty pages after the text prove that layout
// stopped at the end of the text and did not run out of room.
TEST_P(TextFlowTest, PagesHoldEveryCharacterOnceAndNoLineCrossesTheBottom)
{
    const FlowCase &flow = GetParam();
    TextSystem system(flow.text, flow.pageSize, 400);
    EXPECT_TRUE(system.joinedPages() == flow.text) << "a character lost or doubled at a page break";

    const auto &containers = system.manager->textContainers();
    const int filled = system.filledPages();
    ASSERT_GT(filled, 0);
    // Requiring an unfilled page also keeps containers.at(filled) in range for the last check.
    ASSERT_LT(filled, containers.size()) << "400 pages were not enough for the case";
    for (int i = 0; i < filled; ++i) {
        const QRectF used = system.manager->usedRect(*containers.at(i));
        EXPECT_LE(used.bottom(), flow.pageSize.height()) << "page " << i << " clips its last line";
        EXPECT_GT(system.manager->characterRange(*containers.at(i)).length, 0) << "page " << i;
    }
    ASSERT_FALSE(system.delegate->calls.empty());
    // The delegate hears once per filled page and never about the empty ones. The last notice
    // carries atEnd and the last filled index.
    EXPECT_EQ(system.delegate->calls.size(), size_t(filled))
        << "told up to the page the text ends in";
    EXPECT_TRUE(system.delegate->calls.back().atEnd);
    EXPECT_EQ(system.delegate->calls.back().index, filled - 1);
    // The pages after the end hold nothing, at the end of the text.
    EXPECT_EQ(system.manager->characterRange(*containers.at(filled)),
              (TextRange {flow.text.size(), 0}));
}

// The cases vary script, page size and line breaks. LineEndings mixes CRLF, lone CR, the paragraph
// separator and a run of LFs, so each separator character must still land on exactly one page.
// UnbreakableWord puts a 600-letter word on a 300 px line, so a word wider than the line has to be
// cut. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextFlowTest,
    ::testing::Values(FlowCase {"Latin", TmwTest::latinChapter(12000), {475, 700}},
                      FlowCase {"Cjk", TmwTest::cjkChapter(12000), {475, 700}},
                      FlowCase {"Mixed", TmwTest::mixedChapter(12000), {475, 700}},
                      FlowCase {"NarrowLatin", TmwTest::latinChapter(4000, 2), {180, 230}},
                      FlowCase {"NarrowCjk", TmwTest::cjkChapter(4000, 2), {180, 230}},
                      FlowCase {
                          "LineEndings",
                          QStringLiteral("first\r\nsecond\rthird\u2029fourth\n\n\nafter blanks\n"),
                          {200, 100}},
                      FlowCase {"UnbreakableWord", QString(600, QLatin1Char('m')), {300, 200}},
                      FlowCase {"OneCharacter", QStringLiteral("\u6587"), {100, 80}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TextLayoutManagerTest, APageTakesExactlyTheLinesThatFit)
{
    const QString line = QStringLiteral("short line");
    const qreal lineHeight = oneLineHeight(line);
    ASSERT_GT(lineHeight, 25 + 20) << "a 25 px font plus the 20 px baseline offset";
    // Twelve one-line paragraphs, so each page's line count is the only variable.
    const QString text = QStringList(12, line).join(QLatin1Char('\n'));

    struct Case
    {
        qreal height;
        int pages;
    };
    // A page keeps a line only if the line's whole height fits. With 3 line heights, 12 lines give
    // 12/3 = 4 pages. Half a pixel less fits only 2 lines, so 12/2 = 6 pages. With 12 line heights
    // everything fits on 1 page.
    for (const Case c : {Case {.height = 3 * lineHeight, .pages = 4},
                         Case {.height = 3 * lineHeight - 0.5, .pages = 6},
                         Case {.height = 12 * lineHeight, .pages = 1}}) {
        TextSystem system(text, {475, c.height}, 20);
        EXPECT_EQ(system.filledPages(), c.pages) << "page height " << c.height;
    }
}

TEST(TextLayoutManagerTest, BreaksLinesOncePerTextAndWidthAndOnlyRecutsOnHeightChanges)
{
    TextSystem system(TmwTest::cjkChapter(6000), {475, 700}, 200);
    system.manager->ensureLayout();
    // lineLayoutCount counts the times lines were broken. One pass over new text and a width makes
    // 1.
    EXPECT_EQ(system.manager->lineLayoutCount(), 1);
    const int tallPages = system.filledPages();

    for (const TextContainerPtr &container : system.manager->textContainers())
        container->setSize({475, 350});
    system.manager->ensureLayout();
    EXPECT_EQ(system.manager->lineLayoutCount(), 1) << "a height-only change re-cuts";
    // Each full 700 px page's lines need at least two 350 px pages, but the last, partly filled
    // page may need only one. For example, 3 tall pages become at least 5 short ones.
    EXPECT_GE(system.filledPages(), 2 * tallPages - 1);
    EXPECT_TRUE(system.joinedPages() == system.storage->string());

    for (const TextContainerPtr &container : system.manager->textContainers())
        container->setSize({300, 350});
    system.manager->ensureLayout();
    EXPECT_EQ(system.manager->lineLayoutCount(), 2) << "a new width breaks the lines again";

    system.storage->appendAttributedString(readingText(QStringLiteral("\nmore")));
    system.manager->ensureLayout();
    EXPECT_EQ(system.manager->lineLayoutCount(), 3) << "a new text breaks the lines again";
    EXPECT_TRUE(system.joinedPages() == system.storage->string());
}

TEST(TextLayoutManagerTest, LayoutWaitsForTheEventLoopOrAnExplicitRequest)
{
    TextSystem system(TmwTest::latinChapter(300).left(300), {475, 700}, 2);
    // Appending the text in the constructor only marks layout as pending.
    EXPECT_TRUE(system.manager->hasPendingLayout());
    EXPECT_TRUE(system.delegate->calls.empty()) << "nothing is laid out inside the edit";
    QCoreApplication::processEvents();
    EXPECT_FALSE(system.manager->hasPendingLayout());
    // Two pages but one notice: the 300 characters end on the first page, and the pass stops
    // there.
    ASSERT_EQ(system.delegate->calls.size(), 1u);
    EXPECT_TRUE(system.delegate->calls.front().atEnd);

    // An editing batch reaches the manager once, at its end.
    system.delegate->calls.clear();
    system.storage->beginEditing();
    system.storage->deleteCharacters(0, system.storage->length());
    // Inside an editing batch the manager hears nothing yet.
    EXPECT_FALSE(system.manager->hasPendingLayout());
    system.storage->appendAttributedString(readingText(QStringLiteral("new text")));
    system.storage->endEditing();
    EXPECT_TRUE(system.manager->hasPendingLayout());
    // The range query already sees the new text while the pass is still pending.
    EXPECT_EQ(system.joinedPages(), QStringLiteral("new text"));
}

TEST(TextLayoutManagerTest, APaintDrawsTheLastFinishedPassAndNeverRunsOne)
{
    // Regression: a paint ran the pending pass, whose delegate then changed the widget tree
    // being painted (a crash in a real X server, where a resize paints at once).
    TextSystem system(TmwTest::latinChapter(300).left(300), {475, 700}, 1);
    const TextContainerPtr page = system.manager->textContainers().first();
    TextView view;
    view.resize(475, 700);
    // The view is grabbed before it has a container, to give the blank reference image.
    const QImage blank = view.grab().toImage();
    view.setTextContainer(page);
    EXPECT_EQ(view.grab().toImage(), blank) << "no pass yet: nothing";
    EXPECT_TRUE(system.manager->hasPendingLayout());
    EXPECT_TRUE(system.delegate->calls.empty());

    QCoreApplication::processEvents();
    ASSERT_EQ(system.delegate->calls.size(), 1u);
    const QImage laidOut = view.grab().toImage();
    EXPECT_NE(laidOut, blank);

    // A narrower page: until its pass runs, a paint shows the lines of the last one.
    page->setSize({300, 700});
    // Resizing only marks layout as pending. The paint reuses the old lines, and neither a notice
    // nor a line break happens until the event loop runs.
    EXPECT_EQ(view.grab().toImage(), laidOut);
    EXPECT_TRUE(system.manager->hasPendingLayout());
    EXPECT_EQ(system.delegate->calls.size(), 1u);
    EXPECT_EQ(system.manager->lineLayoutCount(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(system.delegate->calls.size(), 2u);
    EXPECT_EQ(system.manager->lineLayoutCount(), 2);
    EXPECT_NE(view.grab().toImage(), laidOut);
}

TEST(TextLayoutManagerTest, PassStopsWhenTheLastPageIsFullAndGoesOnIntoAppendedPages)
{
    // A delegate that appends one page per full page, like the pagination.
    class Growing final : public TextLayoutManagerDelegate
    {
    public:
        void layoutManager(TextLayoutManager &manager, TextContainer *container,
                           bool atEnd) override
        {
            ++calls;
            if (!atEnd && manager.textContainers().last().get() == container)
                manager.addTextContainer(TextContainer::create(container->size()));
        }
        int calls = 0;
    };
    const QString text = TmwTest::latinChapter(5000);
    TextSystem system(text, {475, 700}, 1);
    system.manager->ensureLayout();
    // 5000 characters overflow the one page, so the pass ends at that page with atEnd false.
    EXPECT_EQ(system.delegate->calls.size(), 1u) << "one page, and layout stops there";
    EXPECT_FALSE(system.delegate->calls.front().atEnd);

    const auto growing = std::make_shared<Growing>();
    system.manager->setDelegate(growing);
    // A height change marks layout as dirty, so ensureLayout runs a fresh pass that reports to the
    // growing delegate.
    system.manager->textContainers().first()->setSize({475, 690});
    system.manager->ensureLayout();
    // The delegate adds a page each time the last page fills, and the pass carries on into it. The
    // result is one notice per page, every page filled, and the whole text placed.
    EXPECT_EQ(growing->calls, system.manager->textContainers().size());
    EXPECT_EQ(system.filledPages(), system.manager->textContainers().size());
    EXPECT_TRUE(system.joinedPages() == text);
}

TEST(TextLayoutManagerTest, PaintsInsideTheLinePaddingWithTheFirstLineIndented)
{
    // One long justified paragraph: every line but the last spans the line width.
    const QString text
        = TmwTest::latinChapter(450).left(450).replace(QLatin1Char('\n'), QLatin1Char(' '));
    TextSystem system(text, {475, 700}, 2);
    const TextContainerPtr page = system.manager->textContainers().first();
    ASSERT_EQ(system.filledPages(), 1);
    const QImage image = paintPage(*system.manager, *page);
    const QRect ink = inkBounds(image);
    ASSERT_FALSE(ink.isEmpty());
    // Ink stays at least 5 px clear of both page edges.
    EXPECT_GE(ink.left(), 5) << "left line padding";
    EXPECT_LE(ink.right(), 475 - 5) << "right line padding";
    // Justified full lines end within 3 px of the right padding.
    EXPECT_GE(ink.right(), 475 - 5 - 3) << "justified lines reach the right padding";
    EXPECT_LE(ink.bottom(), system.manager->usedRect(*page).bottom());

    const qreal lineHeight = oneLineHeight(text.left(5));
    // The bands are cut at the truncated line height, so each holds one line's ink.
    const QRect firstLine = inkBounds(image.copy(0, 0, 475, int(lineHeight)));
    const QRect secondLine = inkBounds(image.copy(0, int(lineHeight), 475, int(lineHeight)));
    // The first line starts after the 5 px padding plus the 10 px indent from readingText.
    EXPECT_GE(firstLine.left(), 5 + 10) << "first-line indent";
    EXPECT_LT(secondLine.left(), 5 + 10);
}

TEST(TextLayoutManagerTest, SizesAreNeverNegative)
{
    // Negative dimensions are clamped to 0, and so is a NaN width, while the valid height is kept.
    const auto container = TextContainer::create({-10, -1});
    EXPECT_EQ(container->size(), QSizeF(0, 0));
    container->setSize({qQNaN(), 30});
    EXPECT_EQ(container->size(), QSizeF(0, 30));
}

TEST(TextViewTest, SelectsWithTheMouseAcrossLinesAndCopiesTheSelection)
{
    const QString text = TmwTest::cjkChapter(3000);
    TextSystem system(text, {475, 700}, 3);
    // The second page is used so that character indices carry the first page's offset.
    const TextContainerPtr page = system.manager->textContainers().at(1);
    TextView view;
    view.resize(475, 700);
    view.setTextContainer(page);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const TextRange pageRange = system.manager->characterRange(*page);
    const QPoint from(40, 10);
    const QPoint to(300, 160);
    // The expected range comes from the manager's own hit-test of the drag's end points.
    const qsizetype start = system.manager->characterIndexAt(*page, from);
    const qsizetype end = system.manager->characterIndexAt(*page, to);
    ASSERT_GE(start, pageRange.start);
    ASSERT_GT(end, start + 20) << "the drag spans several lines";

    QTest::mousePress(&view, Qt::LeftButton, {}, from);
    QTest::mouseMove(&view, QPoint(200, 80));
    QTest::mouseMove(&view, to);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
    EXPECT_EQ(view.selectedRange(), (TextRange {start, end - start}));
    EXPECT_EQ(view.selectedText(), text.mid(start, end - start));

    // The clipboard is cleared first, so leftover text cannot satisfy the check.
    QApplication::clipboard()->clear();
    view.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), text.mid(start, end - start));
    // The arrow shape comes from the CursorShape attribute that readingText puts on the
    // characters.
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor) << "the text's own cursor";

    // A click without a drag clears the selection.
    QTest::mouseClick(&view, Qt::LeftButton, {}, from);
    EXPECT_EQ(view.selectedRange(), TextRange {});
}

TEST(TextViewTest, AContainerShowsInOneViewAtATime)
{
    // The container-to-view link is one-to-one and stays in step from either side. Binding a new
    // view unhooks the earlier one, and a null view clears both ends.
    TextSystem system(QStringLiteral("page text"), {200, 200}, 1);
    const TextContainerPtr page = system.manager->textContainers().first();
    TextView first;
    TextView second;
    page->setTextView(&first);
    EXPECT_EQ(first.textContainer(), page);
    second.setTextContainer(page);
    EXPECT_EQ(page->textView(), &second);
    EXPECT_EQ(first.textContainer(), nullptr) << "the earlier view lets go";
    page->setTextView(nullptr);
    EXPECT_EQ(second.textContainer(), nullptr);
    EXPECT_EQ(page->textView(), nullptr);
}

struct RemoveCase
{
    qsizetype start;
    qsizetype length;
    const char *text;
    std::vector<std::pair<qsizetype, qsizetype>> runs;
};

TEST(AttributedStringTest, RemovingKeepsTheRunsOfTheCharactersLeft)
{
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // "aaa" + "bbb" + "ccc", three runs.
    AttributedString base(QStringLiteral("aaa"), {});
    base.append(AttributedString(QStringLiteral("bbb"), bold));
    base.append(AttributedString(QStringLiteral("ccc"), {}));

    // Removing part of a run shortens it, and removing a whole run drops it. In the 1+7 case the
    // emptied bold run vanishes, and the two plain remnants stay separate runs. A length past the
    // end, as in 0+99 and 8+5, is cut at the end of the text.
    const RemoveCase cases[] = {
        {.start = 0, .length = 0, .text = "aaabbbccc", .runs = {{0, 3}, {3, 3}, {6, 3}}},
        {.start = 2, .length = 2, .text = "aabbccc", .runs = {{0, 2}, {2, 2}, {4, 3}}},
        {.start = 3, .length = 3, .text = "aaaccc", .runs = {{0, 3}, {3, 3}}},
        {.start = 1, .length = 7, .text = "ac", .runs = {{0, 1}, {1, 1}}},
        {.start = 0, .length = 99, .text = "", .runs = {}},
        {.start = 8, .length = 5, .text = "aaabbbcc", .runs = {{0, 3}, {3, 3}, {6, 2}}},
    };
    for (const RemoveCase &c : cases) {
        // Each case works on its own copy, and base is still the full nine characters afterwards.
        AttributedString text = base;
        text.remove(c.start, c.length);
        EXPECT_EQ(text.string(), QLatin1String(c.text)) << c.start << "+" << c.length;
        std::vector<std::pair<qsizetype, qsizetype>> runs;
        for (const AttributedString::Run &run : text.runs())
            runs.emplace_back(run.start, run.length);
        EXPECT_EQ(runs, c.runs) << c.start << "+" << c.length;
    }
    // Index 4 falls inside the bold middle run.
    EXPECT_EQ(base.runAt(4)->charFormat.fontWeight(), QFont::Bold);
    EXPECT_EQ(base.runAt(9), &base.runs().last()) << "the end of the text reads the last run";
}
