#include "SocketClient.h"

#include "support/TestSupport.h"

#include <QDeadlineTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

SocketClient::SocketClient(const QString &host, quint16 port, const QByteArray &target)
{
    sockaddr_storage address {};
    socklen_t length = 0;
    if (host.contains(':')) {
        auto *v6 = reinterpret_cast<sockaddr_in6 *>(&address);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        if (inet_pton(AF_INET6, host.toLatin1().constData(), &v6->sin6_addr) != 1)
            return;
        length = sizeof *v6;
    } else {
        auto *v4 = reinterpret_cast<sockaddr_in *>(&address);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        if (inet_pton(AF_INET, host.toLatin1().constData(), &v4->sin_addr) != 1)
            return;
        length = sizeof *v4;
    }
    m_socket = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return;
    // Bounds the connect and the send.
    const timeval cap {TmwTest::kWaitCapMs / 1000, 0};
    setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &cap, sizeof cap);
    if (::connect(m_socket, reinterpret_cast<const sockaddr *>(&address), length) != 0)
        return;
    const QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: " + host.toLatin1()
        + "\r\nConnection: close\r\n\r\n";
    m_sent
        = ::send(m_socket, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL)
        == request.size();
}

SocketClient::~SocketClient()
{
    close();
}

bool SocketClient::read(int bodyBytes)
{
    const QDeadlineTimer deadline(TmwTest::kWaitCapMs);
    for (;;) {
        const qsizetype headersEnd = m_received.indexOf("\r\n\r\n");
        if (headersEnd >= 0 && m_received.size() - headersEnd - 4 >= bodyBytes)
            return true;
        pollfd entry {m_socket, POLLIN, 0};
        if (m_socket < 0 || deadline.hasExpired()
            || poll(&entry, 1, static_cast<int>(deadline.remainingTime())) <= 0)
            return false;
        char buffer[4096];
        const ssize_t got = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        m_received.append(buffer, got);
    }
}

void SocketClient::close()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

void SocketClient::reset()
{
    if (m_socket < 0)
        return;
    // Closing with a zero linger sends a reset instead of the usual end.
    const linger now {1, 0};
    setsockopt(m_socket, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    close();
}
