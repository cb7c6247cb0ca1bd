#pragma once

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace TmwTest {

// A view taken out of `host`: alive, not a subview of the host at any depth and not a
// window of its own, so showing it again shows nothing.
inline ::testing::AssertionResult isTakenOut(const QWidget *host, const QWidget *view)
{
    if (!view)
        return ::testing::AssertionFailure() << "the view is gone";
    for (const QWidget *above = view->parentWidget(); above; above = above->parentWidget()) {
        if (above == host)
            return ::testing::AssertionFailure() << "still inside the host";
    }
    if (view->isWindow())
        return ::testing::AssertionFailure() << "a window of its own";
    return ::testing::AssertionSuccess();
}

// Sets A, B, then A again through a fresh host's setter and checks, after a turn of the event
// loop, that A is shown in the host and B taken out but alive; then that destroying the host
// takes both with it.
template<typename Host, typename View>
void expectSwappingBackKeepsViews(void (Host::*set)(View *), View *(Host::*get)() const)
{
    auto host = std::make_unique<Host>();
    QPointer<View> a = new View;
    QPointer<View> b = new View;
    ((*host).*set)(a);
    ((*host).*set)(b);
    ((*host).*set)(a);
    TmwTest::spinFor(10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    EXPECT_EQ(((*host).*get)(), a.data());
    EXPECT_EQ(a->parentWidget(), host.get());
    EXPECT_FALSE(a->isHidden());
    EXPECT_TRUE(isTakenOut(host.get(), b));
    EXPECT_TRUE(b->isHidden());
    host.reset();
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull()) << "a replaced view never set again dies with its host";
}

} // namespace TmwTest
