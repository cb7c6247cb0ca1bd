// Paginating a 30,000-character chapter (CJK and Latin) with the reading attributes
// (Arial 25 px, 20 px baseline offset, first-line indent, justified) into 475 x 700
// pages, next to a bare QTextLayout line-breaking of the same text at the same line
// width: the difference is what the pagination adds (formats, the page cut, the
// growing chain of containers, the callbacks). Also: a re-cut after a height-only
// change, painting one page, and the whole way from "chapter loaded" to the first
// spread painted by the chapter's page-view manager (1000 x 700 page area, two pages).
#include <TmwApi/Models/APIZarazoBookChapter.h>
#include <TmwCore/Notifications/NotificationCenter.h>
#include <TmwCore/QxViews/QxLayoutView.h>
#include <TmwCore/Utils/Logger.h>
#include <TmwReader/Manager/ReaderNotifications.h>
#include <TmwReader/Reader/AttributedTextPagination.h>
#include <TmwReader/Reader/PagorinChapterPageViewManager.h>

#include "support/SampleChapter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include "bench/support/RunBenchmarks.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kCharacters = 30000;
const QSizeF kPage(475, 700);

enum Script : int { Cjk = 0, Latin = 1 };

QString chapterText(const benchmark::State &state)
{
    return state.range(0) == Cjk ? TmwTest::cjkChapter(kCharacters)
                                 : TmwTest::latinChapter(kCharacters);
}

void label(benchmark::State &state, const QString &text)
{
    state.SetLabel(state.range(0) == Cjk ? "cjk" : "latin");
    state.counters["chars"] = double(text.size());
}

// Paginates the text at the page size until the count is known.
AttributedTextPaginationPtr paginate(const AttributedString &text, const QSizeF &page)
{
    auto pagination = AttributedTextPagination::create();
    pagination->attributeString(text);
    pagination->setContainerSize(page);
    pagination->textLayoutManager()->ensureLayout();
    return pagination;
}

void BM_Paginate(benchmark::State &state)
{
    const QString text = chapterText(state);
    const AttributedString attributed
        = PagorinChapterPageViewManager::chapterAttributedString(text);
    qint64 pages = 0;
    for (auto _ : state)
        pages = paginate(attributed, kPage)->containerCount();
    label(state, text);
    state.counters["pages"] = double(pages);
}
BENCHMARK(BM_Paginate)->Arg(Cjk)->Arg(Latin)->Unit(benchmark::kMillisecond);

// Only the line breaking: one QTextLayout per paragraph, lines of the page's width
// less the line padding.
void BM_BareTextLayout(benchmark::State &state)
{
    const QString text = chapterText(state);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(25);
    const qreal lineWidth = kPage.width() - 2 * TextContainer::kLineFragmentPadding;
    qint64 lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
            QTextLayout layout(paragraph, font);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(lineWidth);
                ++lines;
            }
            layout.endLayout();
        }
    }
    label(state, text);
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_BareTextLayout)->Arg(Cjk)->Arg(Latin)->Unit(benchmark::kMillisecond);

// Window height changes: the same lines cut into shorter or taller pages.
void BM_RecutAfterHeightChange(benchmark::State &state)
{
    const QString text = chapterText(state);
    const auto pagination
        = paginate(PagorinChapterPageViewManager::chapterAttributedString(text), kPage);
    const auto manager = pagination->textLayoutManager();
    bool shorter = false;
    for (auto _ : state) {
        shorter = !shorter;
        pagination->setContainerSize({kPage.width(), shorter ? 650.0 : kPage.height()});
        manager->ensureLayout();
    }
    label(state, text);
    state.counters["lineLayouts"] = double(manager->lineLayoutCount());
}
BENCHMARK(BM_RecutAfterHeightChange)->Arg(Cjk)->Arg(Latin)->Unit(benchmark::kMicrosecond);

void BM_PaintOnePage(benchmark::State &state)
{
    const QString text = chapterText(state);
    const auto pagination
        = paginate(PagorinChapterPageViewManager::chapterAttributedString(text), kPage);
    const TextContainerPtr page = pagination->textContainers().at(3);
    QImage image(kPage.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        pagination->textLayoutManager()->drawTextContainer(painter, *page);
    }
    label(state, text);
}
BENCHMARK(BM_PaintOnePage)->Arg(Cjk)->Arg(Latin)->Unit(benchmark::kMicrosecond);

void BM_ChapterLoadedToFirstSpreadPainted(benchmark::State &state)
{
    const QString text = chapterText(state);
    auto model = APIZarazoBookChapter::create();
    model->setTitle(QStringLiteral("Chapter 1"));
    model->setUrl(QStringLiteral("bench/1"));
    model->setContent(text);
    model->setContentLoaded(true);
    const ReaderChapterPtr chapter = ReaderChapter::create(0, model);
    QImage image(1000, 700, QImage::Format_ARGB32_Premultiplied);
    qint64 spreads = 0;
    PagorinChapterPageViewManagerPtr manager;
    for (auto _ : state) {
        state.PauseTiming();
        // A manager sized before its text, as on screen: spread "0" is there, empty.
        // The previous one and its views go outside the timing.
        manager = PagorinChapterPageViewManager::create(chapter, nullptr);
        qobject_cast<QxLayoutView *>(manager->viewController()->view())->setFrameSize({1000, 700});
        manager->textPagination()->textLayoutManager()->ensureLayout();
        state.ResumeTiming();

        NotificationCenter::defaultCenter().post(ChapterDidLoadedNotification, nullptr,
                                                 {{PagorinManagerChapterKey, chapter}});
        manager->textPagination()->textLayoutManager()->ensureLayout();
        image.fill(Qt::white);
        manager->pageController()->selectedView()->render(&image);
        spreads = manager->pageCount();
    }
    manager.reset();
    label(state, text);
    state.counters["spreads"] = double(spreads);
}
BENCHMARK(BM_ChapterLoadedToFirstSpreadPainted)
    ->Arg(Cjk)
    ->Arg(Latin)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    logger().setup(LogLevel::Error);
    return runBenchmarks(argc, argv);
}
