/*
 * Runs a one-thread HTTP stub on the loopback address. The constructor binds to a port the system
 * picks, reads back which port it is and starts serve(), which handles one connection at a time
 * until the destructor sets m_stop and joins. The first line of each request is stored under
 * m_mutex, which requests() and clear() also take. Every request gets the same 200 reply and the
 * connection is then closed.
 */
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

// A tiny HTTP server on 127.0.0.1 (its own thread) that answers every request with one fixed
// body and keeps the request lines it saw.
class ReplyServer {
public:
    explicit ReplyServer(const QByteArray& body) : m_body(body)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 asks the system for a free port; getsockname below reads which one it gave.
        address.sin_port = 0;
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_socket, 8);
        socklen_t size = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~ReplyServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_socket);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QStringList requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_requests.clear();
    }

private:
    void serve()
    {
        while (!m_stop) {
            pollfd p{m_socket, POLLIN, 0};
            // The 50 ms poll timeout bounds how long the destructor waits for the loop to see
            // m_stop.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0)
                continue;
            QByteArray request;
            char chunk[1024];
            // Reading stops at the blank line ending the headers, or when the peer closes or
            // fails.
            while (!request.contains("\r\n\r\n")) {
                const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
                if (n <= 0)
                    break;
                request.append(chunk, n);
            }
            {
                std::lock_guard lock(m_mutex);
                // Keeps only the request line, such as GET / HTTP/1.1.
                m_requests << QString::fromUtf8(request.left(request.indexOf("\r\n")));
            }
            const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
                + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body;
            ::send(client, reply.constData(), reply.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    QByteArray m_body;
    int m_socket = -1;
    int m_port = 0;
    // Atomic because the test thread writes it while the serving thread reads it.
    std::atomic_bool m_stop = false;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QStringList m_requests;
};

} // namespace testing_support
