#pragma once

#include <QByteArray>
#include <QString>

// An HTTP client on a plain loopback socket, for the ways of leaving that Qt's network
// classes never take: resetting the connection (SO_LINGER 0, then close) at any point.
// Every call is bounded by the tests' wait cap.
class SocketClient
{
public:
    // Connects to `host` (127.0.0.1 or ::1) and sends a GET for `target`.
    SocketClient(const QString &host, quint16 port, const QByteArray &target);
    ~SocketClient();
    SocketClient(const SocketClient &) = delete;
    SocketClient &operator=(const SocketClient &) = delete;

    // Connected and the request sent.
    bool isSent() const { return m_sent; }
    // Reads until the reply's headers and `bodyBytes` bytes of its body have come.
    bool read(int bodyBytes = 0);
    // What has come so far.
    QByteArray received() const { return m_received; }
    void close();
    void reset();

private:
    int m_socket = -1;
    bool m_sent = false;
    QByteArray m_received;
};
