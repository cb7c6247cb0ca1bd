#include "book-service/HeldRequests.h"

#include <httplib.h>

#include <dirent.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

namespace HeldRequests {

namespace {

// httplib's ThreadPool with threads added whenever no idle one is left for a job; those
// beyond its usual few end once idle for a while.
class GrowingPool final : public httplib::TaskQueue
{
public:
    explicit GrowingPool(std::chrono::milliseconds idleLimit)
        : m_idleLimit(idleLimit)
    { }

    void enqueue(std::function<void()> job) override
    {
        std::list<std::thread> ended;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ended.splice(ended.end(), m_ended);
            m_jobs.push_back(std::move(job));
            if (m_jobs.size() > m_idle) {
                try {
                    m_threads.emplace_back([this] { work(); });
                } catch (const std::system_error &) {
                    // No thread to be had: the job waits for a busy one.
                }
            }
            m_wake.notify_one();
        }
        joinAll(ended);
    }

    void shutdown() override
    {
        std::list<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_shutdown = true;
            // From here on no thread moves itself to m_ended.
            threads.splice(threads.end(), m_threads);
            threads.splice(threads.end(), m_ended);
        }
        m_wake.notify_all();
        joinAll(threads);
    }

private:
    // As many as httplib's own pool keeps at least.
    static constexpr size_t KeptThreads = 8;

    static void joinAll(std::list<std::thread> &threads)
    {
        for (std::thread &thread : threads)
            thread.join();
    }

    void work()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            ++m_idle;
            const bool woken = m_wake.wait_for(lock, m_idleLimit,
                                               [this] { return !m_jobs.empty() || m_shutdown; });
            --m_idle;
            if (m_jobs.empty()) {
                if (m_shutdown)
                    return;
                if (!woken && m_threads.size() > KeptThreads) {
                    // Joined by the next enqueue() or by shutdown(), once this returns.
                    const auto self = std::find_if(
                        m_threads.begin(), m_threads.end(), [](const std::thread &thread) {
                            return thread.get_id() == std::this_thread::get_id();
                        });
                    m_ended.splice(m_ended.end(), m_threads, self);
                    return;
                }
                continue;
            }
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    const std::chrono::milliseconds m_idleLimit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::list<std::thread> m_threads;
    std::list<std::thread> m_ended; // returned from work() or about to
    size_t m_idle = 0;
    bool m_shutdown = false;
};

bool endsAt(int (*name)(int, sockaddr *, socklen_t *), int socket, const std::string &address,
            int port)
{
    sockaddr_storage storage {};
    socklen_t length = sizeof storage;
    if (name(socket, reinterpret_cast<sockaddr *>(&storage), &length) != 0)
        return false;
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    if (getnameinfo(reinterpret_cast<sockaddr *>(&storage), length, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV)
        != 0)
        return false;
    return address == host && port == std::atoi(service);
}

// The open socket with the request's two ends (httplib does not hand it to handlers):
// -1 when none has them (a reset socket has no peer any more), nothing when the sockets
// could not be looked at.
std::optional<int> socketOf(const httplib::Request &request)
{
    DIR *folder = opendir("/proc/self/fd");
    if (!folder)
        return std::nullopt;
    int found = -1;
    while (const dirent *entry = readdir(folder)) {
        char *end = nullptr;
        const long socket = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0')
            continue;
        const int fd = static_cast<int>(socket);
        if (endsAt(getpeername, fd, request.remote_addr, request.remote_port)
            && endsAt(getsockname, fd, request.local_addr, request.local_port)) {
            found = fd;
            break;
        }
    }
    closedir(folder);
    return found;
}

} // namespace

void threadPerConnection(httplib::Server &server, std::chrono::milliseconds idleLimit)
{
    server.new_task_queue = [idleLimit] { return new GrowingPool(idleLimit); };
}

Client::Client(const httplib::Request &request)
    : m_socket(socketOf(request).value_or(Unknown))
{ }

bool Client::gone() const
{
    if (m_socket == Gone)
        return true;
    if (m_socket == Unknown)
        return false;
    // Polls without reading: what the client sent stays for the server.
    pollfd entry {m_socket, POLLRDHUP, 0};
    return poll(&entry, 1, 0) > 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

void Client::hangUp() const
{
    if (m_socket >= 0)
        shutdown(m_socket, SHUT_RDWR);
}

HoldEnd hold(std::chrono::steady_clock::time_point until, const std::atomic<bool> &stopping,
             const Client *client)
{
    for (;;) {
        if (stopping)
            return HoldEnd::Stopping;
        const auto now = std::chrono::steady_clock::now();
        if (now >= until)
            return HoldEnd::Reached;
        if (client && client->gone())
            return HoldEnd::ClientGone;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            until - now, std::chrono::milliseconds(5)));
    }
}

} // namespace HeldRequests
