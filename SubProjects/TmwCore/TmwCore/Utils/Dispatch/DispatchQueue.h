#pragma once

#include <TmwCore/Utils/Dispatch/QosClass.h>

#include <QString>

#include <functional>
#include <memory>

class QThreadPool;

// Where dispatched work runs. The main queue is the GUI event loop: work is always
// posted as a queued call, never run inline, even when submitted from the GUI thread,
// and runs in submission order. The four global queues are process-wide thread pools,
// one per quality-of-service class; their work may run concurrently. A custom queue
// is a pool of its own (serial when it has one thread). Copies share the queue.
class DispatchQueue final
{
public:
    using Work = std::function<void()>;

    static DispatchQueue main();
    // The global queue of a class (process-wide, made on first use). Unspecified and
    // unknown values share the Default queue.
    static DispatchQueue global(QosClass qos);
    // A queue with its own pool of up to `maxThreadCount` threads (at least 1). Work
    // runs at `qos`. The pool ends when the last copy is dropped, after its work.
    static DispatchQueue create(const QString &label, int maxThreadCount = 1,
                                QosClass qos = QosClass::Default);

    QString label() const;
    QosClass qos() const;
    bool isMain() const;
    // One thread at most: blocks run one after the other, in submission order.
    bool isSerial() const;
    int maxThreadCount() const;

    // Queues the work and returns at once. Work submitted to the main queue while no
    // application object exists is dropped (with a warning).
    void submit(Work work) const;
    // Queues the work once `seconds` have passed, counted from this call; a delay of
    // 0 or less queues it at once.
    void submitAfter(double seconds, Work work) const;

    // Queues the work only when a thread is idle right now; answers whether it did
    // (never for the main queue). Lets Apply borrow spare threads without queueing.
    bool trySubmit(Work work) const;

    bool operator==(const DispatchQueue &other) const { return d == other.d; }

    struct Private;

private:
    explicit DispatchQueue(std::shared_ptr<Private> d);
    std::shared_ptr<Private> d;
};
