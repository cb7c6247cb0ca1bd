#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class QNetworkReply;
class QUrl;

// What every web fetch of ours shares: which addresses may be fetched, the "User-Agent"
// every request carries, and the one capped GET that the book service's transport and
// the image views both use. One network manager on the GUI thread serves them all.
class WebFetch final
{
public:
    WebFetch() = delete;

    // Largest reply body accepted by default; a larger one fails the transfer.
    static constexpr qint64 MaximumBodySize = 8 * 1024 * 1024;
    // Milliseconds without a byte after which a transfer is given up, by default.
    static constexpr int TransferTimeoutMs = 30 * 1000;
    // Milliseconds from the start after which a transfer is given up, by default.
    static constexpr int TransferDeadlineMs = 2 * 60 * 1000;
    static constexpr int MaximumRedirects = 10;

    struct Limits
    {
        int transferTimeoutMs = TransferTimeoutMs;
        int transferDeadlineMs = TransferDeadlineMs; // 0 or less: no deadline
        qint64 maximumBodySize = MaximumBodySize;
    };

    // How a GET ended.
    struct Reply
    {
        QByteArray body; // the whole body; empty after a failure
        int status = 0; // the HTTP status, 0 when none came
        // Why the transfer failed (refused, overdue, oversized, cancelled, a network
        // error); empty when the server answered, whatever its status.
        QString failure;
        // The failure, or Qt's text for an error status; empty for a plain success.
        QString error;
        // Its owner ended it on purpose (TransferGroup::cancel()): no failure of the host,
        // nothing to report; the owner says once why it cut.
        bool cut = false;
    };
    using ReplyHandler = std::function<void(const Reply &reply)>;

    // One GET in flight.
    class Transfer;
    // The transfers one owner started, to end them together.
    class TransferGroup;

    // A valid http or https address with a host: the only kind we fetch or hand to the
    // browser. Qt's network manager would also read local files, resources and data:
    // URLs, which outside text must never reach.
    static bool isWebUrl(const QUrl &url);

    // TOMEWICK_USER_AGENT when set to printable ASCII, else "Tomewick/<version>"; read
    // anew at each call.
    static QString configuredUserAgent();
    // configuredUserAgent() as read at its first use in this process.
    static QString userAgent();

    // GET of url with the given "User-Agent", inactivity timeout, overall deadline and
    // body cap; a redirect is followed only to a web address and never from https to
    // http. The handler runs exactly once, on the GUI thread, on a later turn of the
    // event loop (at once for cancel()). GUI thread only. A transfer started while a
    // TransferGroup scope is open belongs to that group.
    static std::shared_ptr<Transfer> get(const QUrl &url, const QString &userAgent,
                                         const Limits &limits, ReplyHandler handler);
    // Answers the handler with a failure for the given reason on a later turn of the
    // event loop, as a transfer would end, without sending anything.
    static void fail(const QString &reason, ReplyHandler handler);
};

class WebFetch::Transfer final
{
public:
    Transfer(const Limits &limits, ReplyHandler handler);

    // Ends the transfer now as a failure for the given reason: the handler runs at once.
    void cancel(const QString &reason);

private:
    friend class WebFetch;

    void stop(const QString &reason);
    void readBody();
    void finish();
    void answer(const Reply &reply);

    friend class TransferGroup;

    const Limits m_limits;
    ReplyHandler m_handler;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    // Why we ended the transfer ourselves; empty while it runs or ended by itself.
    QString m_failure;
    // Its group cut it (Reply::cut).
    bool m_cut = false;
};

// Takes the transfers get() starts while one of its scopes is open (the innermost open
// scope takes them), so that their owner can end them all once it has no more use for
// them: a host gets only six connections, and a stalled transfer nobody waits for any
// more would keep one from the requests that follow until its deadline. GUI thread only.
class WebFetch::TransferGroup final
{
public:
    TransferGroup() = default;
    TransferGroup(const TransferGroup &) = delete;
    TransferGroup &operator=(const TransferGroup &) = delete;

    class Scope final
    {
    public:
        explicit Scope(TransferGroup &group);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        TransferGroup *m_outer;
    };

    // Ends every running transfer of the group as a failure for the given reason (each
    // handler runs at once, inside the call, its reply marked as cut); the group then
    // holds none. Answers how many transfers it ended.
    int cancel(const QString &reason);

private:
    friend class WebFetch;

    // The group of the innermost open scope; null when none is open.
    static TransferGroup *current();
    void add(const std::shared_ptr<Transfer> &transfer);

    std::vector<std::weak_ptr<Transfer>> m_transfers;
};
