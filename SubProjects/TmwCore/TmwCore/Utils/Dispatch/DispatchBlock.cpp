#include <TmwCore/Utils/Dispatch/DispatchBlock.h>

#include <TmwCore/Utils/Dispatch/DispatchTime_p.h>
#include <TmwCore/Utils/Logger.h>

#include <exception>

std::shared_ptr<DispatchBlock> DispatchBlock::create(Body body)
{
    return std::make_shared<DispatchBlock>(std::move(body));
}

DispatchBlock::DispatchBlock(Body body)
    : m_body(std::move(body))
{ }

void DispatchBlock::perform()
{
    Body body;
    {
        std::lock_guard lock(m_mutex);
        if (m_state != State::Pending)
            return;
        m_state = State::Running;
        body = std::move(m_body);
    }
    if (body) {
        // An escaping exception would leave waiters and continuations hanging for ever.
        try {
            body();
        } catch (const std::exception &e) {
            TMW_LOG_ERROR(
                QStringLiteral("Dispatch block threw: %1").arg(QString::fromUtf8(e.what())));
        } catch (...) {
            TMW_LOG_ERROR(QStringLiteral("Dispatch block threw an unknown exception"));
        }
    }
    // Captures are released on the running thread, before anyone is told it finished.
    body = nullptr;
    std::unique_lock lock(m_mutex);
    finishLocked(lock);
}

void DispatchBlock::cancel()
{
    Body body;
    std::unique_lock lock(m_mutex);
    m_cancelled = true;
    if (m_state != State::Pending)
        return;
    body = std::move(m_body);
    finishLocked(lock);
}

bool DispatchBlock::isCancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

bool DispatchBlock::isFinished() const
{
    std::lock_guard lock(m_mutex);
    return m_state == State::Finished;
}

bool DispatchBlock::wait(double seconds) const
{
    std::unique_lock lock(m_mutex);
    const auto done = [this] { return m_state == State::Finished; };
    // 0, or a limit beyond any clock, waits for ever.
    const auto deadline = seconds == 0 ? std::nullopt : DispatchTime::deadline(seconds);
    if (!deadline) {
        m_finished.wait(lock, done);
        return true;
    }
    return m_finished.wait_until(lock, *deadline, done);
}

void DispatchBlock::notify(std::function<void()> continuation)
{
    if (!continuation)
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_state != State::Finished) {
            m_continuations.push_back(std::move(continuation));
            return;
        }
    }
    continuation();
}

// Called with the lock held; releases it before running continuations, which may
// submit work or touch this block again.
void DispatchBlock::finishLocked(std::unique_lock<std::mutex> &lock)
{
    m_state = State::Finished;
    std::vector<std::function<void()>> continuations;
    continuations.swap(m_continuations);
    m_finished.notify_all();
    lock.unlock();
    for (const auto &continuation : continuations)
        continuation();
}
