// The networking-error notice over the default notification centre.
#include <TmwCore/Services/ErrorNoticfication.h>

#include <QStringList>

#include <gtest/gtest.h>

TEST(ErrorNoticfication, ObserverHearsEveryPostUntilRemoved)
{
    ErrorNoticfication &notifier = ErrorNoticfication::instance();
    EXPECT_EQ(&notifier, &ErrorNoticfication::instance());

    int observer = 0;
    QStringList messages;
    int otherCalls = 0;
    notifier.addNetworkingObserver(&observer, [&](const Notification &n) {
        EXPECT_EQ(n.name, QStringLiteral("NetworkingErrorNoticfication"));
        EXPECT_EQ(n.sender, nullptr);
        messages << n.value<QString>(NetworkingErrorMessageKey);
    });
    // Another registration of the same observer on the default centre.
    NotificationCenter::defaultCenter().addObserver("SomethingElse", &observer,
                                                    [&](const Notification &) { ++otherCalls; });

    notifier.postNetworkingError("timed out");
    notifier.postNetworkingError(QString());
    EXPECT_EQ(messages, QStringList({"timed out", ""}));

    notifier.removeObserver(&observer); // removes every registration, not only the notice's
    notifier.postNetworkingError("after removal");
    NotificationCenter::defaultCenter().post("SomethingElse");
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(otherCalls, 0);
}

TEST(ErrorNoticfication, PostingWithoutObserversDoesNothing)
{
    ErrorNoticfication &notifier = ErrorNoticfication::instance();
    int bystander = 0;
    int bystanderCalls = 0;
    NotificationCenter::defaultCenter().addObserver(
        "SomethingElse", &bystander, [&](const Notification &) { ++bystanderCalls; });
    notifier.postNetworkingError("nobody listens");

    // The unheard notice is neither delivered to other names nor kept for later observers.
    int observer = 0;
    QStringList messages;
    notifier.addNetworkingObserver(&observer, [&](const Notification &n) {
        messages << n.value<QString>(NetworkingErrorMessageKey);
    });
    notifier.postNetworkingError("heard");
    notifier.removeObserver(&observer);
    NotificationCenter::defaultCenter().removeObserver(&bystander);
    EXPECT_EQ(messages, QStringList({"heard"}));
    EXPECT_EQ(bystanderCalls, 0);
}
