// The notification centre: delivery, sender filters, removal (also during a post),
// nested posts, observers going away while registered, and posts from other threads.
#include <TmwCore/Notifications/NotificationCenter.h>
#include <TmwCore/Notifications/NotificationObserver.h>

#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

struct Chapter
{
    QString title;
};

// A fresh centre per test; the default one is shared by the whole program.
class NotificationCenterTest : public ::testing::Test
{
protected:
    NotificationCenter center;
    QStringList calls;
    int ownerA = 0, ownerB = 0, ownerC = 0;
    int senderX = 0, senderY = 0;

    NotificationCenter::Handler record(const QString &who)
    {
        return [this, who](const Notification &n) { calls << who + ":" + n.name; };
    }
};

} // namespace

TEST_F(NotificationCenterTest, DeliversSynchronouslyByNameInRegistrationOrder)
{
    center.addObserver("Loaded", &ownerA, record("a"));
    center.addObserver("Loaded", &ownerB, record("b"));
    center.addObserver("Other", &ownerC, record("c"));
    center.post("Loaded", &senderX);
    EXPECT_EQ(calls, QStringList({"a:Loaded", "b:Loaded"}));
    center.post("loaded"); // names are case-sensitive
    center.post("Nobody listens");
    EXPECT_EQ(calls.size(), 2);
}

TEST_F(NotificationCenterTest, SenderFilterAndUserInfoObjects)
{
    auto chapter = std::make_shared<Chapter>(Chapter {"One"});
    std::shared_ptr<Chapter> received;
    const void *seenSender = nullptr;
    center.addObserver("ChapterDidLoaded", &ownerA, record("fromX"), &senderX);
    center.addObserver("ChapterDidLoaded", &ownerB, [&](const Notification &n) {
        received = n.value<std::shared_ptr<Chapter>>("chapter");
        seenSender = n.sender;
        EXPECT_EQ(n.value<QString>("chapter"), QString()); // wrong type reads as default
        EXPECT_FALSE(n.has("missing"));
    });

    center.post("ChapterDidLoaded", &senderY, {{"chapter", chapter}});
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(received, chapter); // the same shared object, not a copy
    EXPECT_EQ(seenSender, &senderY);

    center.post("ChapterDidLoaded", &senderX);
    EXPECT_EQ(calls, QStringList({"fromX:ChapterDidLoaded"}));
    EXPECT_EQ(received, nullptr);
}

TEST_F(NotificationCenterTest, RemoveObserverDropsEveryRegistrationOfTheOwner)
{
    center.addObserver("One", &ownerA, record("a"));
    center.addObserver("Two", &ownerA, record("a"));
    center.addObserver("One", &ownerB, record("b"));
    EXPECT_EQ(center.observerCount(&ownerA), 2);
    center.removeObserver(&ownerA);
    EXPECT_EQ(center.observerCount(&ownerA), 0);
    center.post("One");
    center.post("Two");
    EXPECT_EQ(calls, QStringList({"b:One"}));

    center.addObserver("One", &ownerB, record("b2"));
    center.removeObserver(&ownerB, "Two"); // nothing under that name
    center.removeObserver(&ownerB, "One");
    center.post("One");
    EXPECT_EQ(calls, QStringList({"b:One"}));
}

TEST_F(NotificationCenterTest, ChangesDuringAPost)
{
    // a removes b (registered after it) and adds d; b must not be called, d only
    // hears later posts; c removes itself and still completes its own call.
    center.addObserver("Post", &ownerA, [&](const Notification &) {
        calls << "a";
        center.removeObserver(&ownerB);
        center.addObserver("Post", &ownerA, record("d"));
    });
    center.addObserver("Post", &ownerB, record("b"));
    center.addObserver("Post", &ownerC, [&](const Notification &) {
        center.removeObserver(&ownerC);
        calls << "c";
    });
    center.post("Post");
    EXPECT_EQ(calls, QStringList({"a", "c"}));
    calls.clear();
    center.removeObserver(&ownerA);
    center.addObserver("Post", &ownerA, record("d"));
    center.post("Post");
    EXPECT_EQ(calls, QStringList({"d:Post"}));
}

TEST_F(NotificationCenterTest, NestedPostsDeliverInnerNoticesFirst)
{
    center.addObserver("Outer", &ownerA, [&](const Notification &) {
        calls << "outer-a";
        center.post("Inner");
        calls << "outer-a done";
    });
    center.addObserver("Outer", &ownerB, record("b"));
    center.addObserver("Inner", &ownerB, record("b"));
    center.post("Outer");
    EXPECT_EQ(calls, QStringList({"outer-a", "b:Inner", "outer-a done", "b:Outer"}));
}

TEST_F(NotificationCenterTest, ObserverDestroyedWhileRegisteredIsNeverCalled)
{
    struct Panel
    {
        explicit Panel(NotificationCenter &center, QStringList &calls)
            : calls(calls)
            , observer(center)
        {
            observer.observe("Reload", [this](const Notification &) { this->calls << "panel"; });
        }
        QStringList &calls;
        NotificationObserver observer; // last member: removed first
    };

    std::unique_ptr<Panel> panel;
    // The first observer destroys the panel in the middle of the post, before the
    // panel's turn comes.
    center.addObserver("Reload", &ownerA, [&](const Notification &) {
        calls << "killer";
        panel.reset();
    });
    panel = std::make_unique<Panel>(center, calls);
    center.post("Reload");
    EXPECT_EQ(calls, QStringList({"killer"}));
    EXPECT_EQ(panel, nullptr);

    // Going away outside a post works the same way.
    center.removeObserver(&ownerA);
    calls.clear();
    panel = std::make_unique<Panel>(center, calls);
    center.post("Reload");
    panel.reset();
    center.post("Reload");
    EXPECT_EQ(calls, QStringList({"panel"}));
}

TEST_F(NotificationCenterTest, RemovalFromAnotherThreadWaitsForARunningHandler)
{
    std::atomic<bool> inHandler {false};
    std::atomic<bool> release {false};
    std::atomic<bool> handlerDone {false};
    center.addObserver("Slow", &ownerA, [&](const Notification &) {
        inHandler = true;
        while (!release)
            std::this_thread::yield();
        handlerDone = true;
    });
    std::thread poster([&] { center.post("Slow"); });
    while (!inHandler)
        std::this_thread::yield();

    std::atomic<bool> removed {false};
    std::thread remover([&] {
        center.removeObserver(&ownerA);
        removed = true;
        EXPECT_TRUE(handlerDone) << "removal returned while the handler still ran";
    });
    // The remover takes the registration out and waits under one lock: once it is gone,
    // the remover is waiting (the check above holds whatever the timing).
    while (center.observerCount(&ownerA) != 0)
        std::this_thread::yield();
    EXPECT_FALSE(removed);
    release = true;
    remover.join();
    poster.join();
    EXPECT_TRUE(removed);
    center.post("Slow");
    EXPECT_EQ(center.observerCount(&ownerA), 0);
}

TEST(DefaultNotificationCenter, IsOneObject)
{
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}
