/*
 * Sends one HTTP GET over a bare socket and reads the reply on demand, so tests can leave a
 * connection by a plain close or by a reset. The constructor connects with a send timeout and
 * sends the request, and read() gathers bytes until the headers and a given body count have come.
 */
#include "SocketClient.h"

#include "support/TestSupport.h"

#include <QDeadlineTimer>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

SocketClient::SocketClient(const QString &host, quint16 port, const QByteArray &target)
{
    addrinfo hints {};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo *address = nullptr;
    // The numeric flags mean no name lookup is done, so a host name fails here and m_sent stays
    // false.
    if (getaddrinfo(host.toLatin1().constData(), QByteArray::number(port).constData(), &hints,
                    &address)
        != 0)
        return;
    m_socket = ::socket(address->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Bounds the connect and the send.
    const timeval cap {TmwTest::kWaitCapMs / 1000, 0};
    const bool connected = m_socket >= 0
        && setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &cap, sizeof cap) == 0
        && ::connect(m_socket, address->ai_addr, address->ai_addrlen) == 0;
    freeaddrinfo(address);
    if (!connected)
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
        // Example: the headers end at index 10, so the body starts at 14, and 15 bytes received
        // with bodyBytes 1 gives 15 - 10 - 4 = 1, so this returns true.
        if (headersEnd >= 0 && m_received.size() - headersEnd - 4 >= bodyBytes)
            return true;
        pollfd entry {m_socket, POLLIN, 0};
        if (m_socket < 0 || deadline.hasExpired()
            || poll(&entry, 1, static_cast<int>(deadline.remainingTime())) <= 0)
            return false;
        char buffer[4096];
        const ssize_t got = ::recv(m_socket, buffer, sizeof buffer, 0);
        // A return of 0 means the peer closed the connection, and that ends the read as a failure.
        if (got <= 0)
            return false;
        m_received.append(buffer, got);
    }
}

void SocketClient::close()
{
    if (m_socket >= 0)
        ::close(m_socket);
    // A second close() or reset() finds -1 and does nothing.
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
