// The reader window on its own: content filling it, the minimum size and the focus
// keeper, with a plain controller as content.
#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/Platform/ViewController.h>
#include <TmwReader/Reader/NoReplyTextView.h>

#include <TmwReader/Reader/PagorinWindow.h>

#include "support/TestSupport.h"
#include "support/WidgetTesting.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A content controller whose view holds one widget of each focus kind.
class FocusContent final : public ViewController
{
public:
    // Null until loadView runs; each widget is then a child of the view, which owns it.
    QPushButton *button = nullptr;
    QLineEdit *field = nullptr;
    QListView *list = nullptr;
    QTextEdit *textEdit = nullptr;
    QScrollArea *scroll = nullptr;
    NoReplyTextView *page = nullptr;

protected:
    void loadView() override
    {
        auto view = std::make_unique<QWidget>();
        // StrongFocus lets the bare view take focus itself: SetUp checks that
        // makeContentFirstResponder lands focus on it, and the focus test expects focus to return
        // there.
        view->setFocusPolicy(Qt::StrongFocus);
        button = new QPushButton(QStringLiteral("b"), view.get());
        field = new QLineEdit(view.get());
        list = new QListView(view.get());
        textEdit = new QTextEdit(view.get());
        scroll = new QScrollArea(view.get());
        page = new NoReplyTextView(view.get());
        // ClickFocus still accepts the mouse-reason focus the focus test gives, so the page text
        // can be checked like the other widgets.
        page->setFocusPolicy(Qt::ClickFocus);

        setView(std::move(view));
    }
};

class PagorinWindowTest : public ::testing::Test
{
protected:
    // The window must be shown and active before focus is asserted, because Qt only sets a focus
    // widget in the active window; a failed ASSERT here skips the test body.
    void SetUp() override
    {
        content = std::make_shared<FocusContent>();
        window.setContentViewController(content);
        window.observeFirstResponder();
        // 1000 by 780 is the frame the first test expects the content view to fill.
        ASSERT_TRUE(TmwTest::showOffscreen(&window, {1000, 780}));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.makeContentFirstResponder();
        ASSERT_EQ(QApplication::focusWidget(), content->view());
    }

    PagorinWindow window;
    std::shared_ptr<FocusContent> content;
};

} // namespace

TEST_F(PagorinWindowTest, ContentFillsTheWindowAndFollowsItsSize)
{
    EXPECT_EQ(content->view()->parentWidget(), &window);
    EXPECT_EQ(Geometry::frame(content->view()), QRectF(0, 0, 1000, 780));
    window.resize(700, 500);
    EXPECT_EQ(Geometry::frame(content->view()), QRectF(0, 0, 700, 500));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(PagorinWindowTest, NeverSmallerThanItsMinimumSoTheContentAreaStaysPositive)
{
    window.resize(10, 10);
    EXPECT_GE(window.width(), PagorinWindow::minimumWindowSize().width());
    EXPECT_GE(window.height(), PagorinWindow::minimumWindowSize().height());
    // The reader screen needs 100 wide and 110 high before its content area has any size.
    EXPECT_GT(PagorinWindow::minimumWindowSize().width(), 100);
    EXPECT_GT(PagorinWindow::minimumWindowSize().height(), 110);
}

TEST_F(PagorinWindowTest, FocusComesBackExceptToWidgetsThatNeedTheKeyboard)
{
    // keeps says whether a widget holds focus given by a mouse click, or the window hands focus
    // back to the content view.
    struct Case
    {
        const char *name;
        std::function<QWidget *(FocusContent &)> widget;
        bool keeps;
    };
    const Case cases[] = {
        {.name = "button", .widget = [](FocusContent &c) { return c.button; }, .keeps = false},
        {.name = "line edit", .widget = [](FocusContent &c) { return c.field; }, .keeps = true},
        {.name = "list view", .widget = [](FocusContent &c) { return c.list; }, .keeps = true},
        {.name = "text edit", .widget = [](FocusContent &c) { return c.textEdit; }, .keeps = true},
        {.name = "scroll view", .widget = [](FocusContent &c) { return c.scroll; }, .keeps = true},
        {.name = "page text", .widget = [](FocusContent &c) { return c.page; }, .keeps = true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from focus on the content view, so one case's outcome can't carry into
        // the next.
        window.makeContentFirstResponder();
        QWidget *widget = c.widget(*content);
        widget->setFocus(Qt::MouseFocusReason);
        // For the button, keeps is false, so focus is expected back on content->view(); the line
        // edit keeps it.
        EXPECT_EQ(QApplication::focusWidget(), c.keeps ? widget : content->view());
    }
}

TEST_F(PagorinWindowTest, FocusInAnotherWindowIsLeftAlone)
{
    // The line edit keeps focus, so it becomes the window's remembered focus widget.
    content->field->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(window.focusWidget(), content->field);
    QWidget other;
    // Declared after other, so it is destroyed first and leaves its parent before other deletes
    // its children.
    QPushButton button(QStringLiteral("x"), &other);
    button.setFocusPolicy(Qt::StrongFocus);
    ASSERT_TRUE(TmwTest::showOffscreen(&other, {200, 100}));
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    button.setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), &button);
    // Focus moved to another window is not pulled back, and this window still remembers the field.
    EXPECT_EQ(window.focusWidget(), content->field);
}
