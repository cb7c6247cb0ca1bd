// How a shelf search ends, against the local book service: a request that fails says so
// and a second Return asks again; a search that finds nothing says that.
#include <TmwShelf/ShelfBookListModel.h>
#include <TmwShelf/ShelfView.h>
#include <TmwShelf/ShelfViewController.h>

#include <TmwCore/Platform/Spinner.h>

#include "ShelfOnBookService.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One way a search ends: the service answers the search as if its path carried the
// prefix (none: as it is).
struct SearchEnd
{
    const char *name;
    const char *prefix;
    const char *text;
    bool failed;
};

void PrintTo(const SearchEnd &end, std::ostream *os)
{
    *os << end.name;
}

const SearchEnd kSearchEnds[] = {
    {"ServerError", "/_fail/500", "Quiet", true},
    {"ResetConnection", "/_reset", "Quiet", true},
    {"HtmlPage", "/_html/200", "Quiet", true},
    // Ends by the transfer timeout, shortened for this row only.
    {"NoReply", "/_stall", "Quiet", true},
    {"NothingFound", "", "Nowhere", false},
};

class ShelfSearchEndsTest : public ShelfOnBookService<::testing::TestWithParam<SearchEnd>>
{
protected:
    void pressReturn()
    {
        view->searchField()->setFocus();
        TmwTest::pressKey(view->searchField(), Qt::Key_Return);
    }

    bool answered(int rows) const
    {
        return TmwTest::waitUntil([&] {
            return !view->spinner()->isAnimating() && controller->resultModel()->rowCount() == rows;
        });
    }
};

} // namespace

// A failed request read like a search that found nothing: "Results for “Quiet” (0)"
// and "No books found", although the service holds "Quiet Orbit".
TEST_P(ShelfSearchEndsTest, AFailedSearchSaysSoAndAnEmptyOneSaysNothingWasFound)
{
    const SearchEnd &end = GetParam();
    const QString searchPath = QStringLiteral("/book/fuzzy-search");
    const QString quoted = QStringLiteral("\u201C%1\u201D").arg(QLatin1String(end.text));
    const int transferTimeout = http->transferTimeout();
    service.setPathPrefix(searchPath, QLatin1String(end.prefix));
    if (QLatin1String(end.prefix) == QLatin1String("/_stall"))
        http->setTransferTimeout(300);
    TmwTest::LogCapture log;

    view->searchField()->setText(QLatin1String(end.text));
    pressReturn();
    ASSERT_TRUE(answered(0));
    EXPECT_TRUE(view->emptyLabel()->isVisible());
    EXPECT_EQ(log.count(LogLevel::Error, QStringLiteral("search book error")), end.failed ? 1 : 0);
    if (!end.failed) {
        EXPECT_EQ(view->headingLabel()->text(), QStringLiteral("Results for %1 (0)").arg(quoted));
        EXPECT_EQ(view->emptyLabel()->text(), QStringLiteral("No books found for %1.").arg(quoted));
        return;
    }
    EXPECT_EQ(view->headingLabel()->text(), QStringLiteral("Search for %1 failed").arg(quoted));
    EXPECT_EQ(view->emptyLabel()->text(),
              QStringLiteral("The search failed. Check the connection and press Return to try "
                             "again."));

    // The service answers again: Return asks again and finds the book.
    service.setPathPrefix(searchPath, QString());
    http->setTransferTimeout(transferTimeout);
    pressReturn();
    ASSERT_TRUE(answered(1));
    EXPECT_EQ(controller->resultModel()->book(0)->title(), QStringLiteral("Quiet Orbit"));
    EXPECT_EQ(view->headingLabel()->text(), QStringLiteral("Results for %1 (1)").arg(quoted));
}

INSTANTIATE_TEST_SUITE_P(Ends, ShelfSearchEndsTest, ::testing::ValuesIn(kSearchEnds),
                         [](const ::testing::TestParamInfo<SearchEnd> &info) {
                             return std::string(info.param.name);
                         });
