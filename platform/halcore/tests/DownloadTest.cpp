#include <halcore/qenCurlManager.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

using namespace std::string_literals;

namespace {

// Answers each connection with one fixed HTTP response, on 127.0.0.1 and a free port.
class LoopbackServer {
public:
    explicit LoopbackServer(std::string response) : m_response(std::move(response))
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_socket, 4) != 0)
            return;
        socklen_t len = sizeof addr;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackServer()
    {
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        if (m_thread.joinable())
            m_thread.join();
    }
    int port() const { return m_port; }
    const std::string& request() const { return m_request; }

private:
    void serve()
    {
        const int client = ::accept(m_socket, nullptr, nullptr);
        if (client < 0)
            return;
        char buffer[4096];
        while (m_request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            m_request.append(buffer, static_cast<std::size_t>(n));
        }
        ::send(client, m_response.data(), m_response.size(), MSG_NOSIGNAL);
        ::shutdown(client, SHUT_WR);
        while (::recv(client, buffer, sizeof buffer, 0) > 0) {
        }
        ::close(client);
    }

    std::string m_response;
    int m_socket = -1;
    int m_port = 0;
    std::string m_request;
    std::thread m_thread;
};

std::string httpResponse(const std::string& status, const std::string& body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

CString url(int port, const char* path)
{
    return CString(("http://127.0.0.1:" + std::to_string(port) + path).c_str());
}

// A port on 127.0.0.1 that nobody listens on.
int closedPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    return ntohs(addr.sin_port);
}

}  // namespace

TEST(Download, FileLandsInTarget)
{
    const std::string body = "DWG\0binary\xff data"s;
    LoopbackServer server(httpResponse("200 OK", body));
    ASSERT_GT(server.port(), 0);
    const auto target = qentest::testDir() / "dl" / "host" / "block.dwg";
    qenCurlManager* curl = GetCurlManager(1);
    ASSERT_TRUE(curl);
    EXPECT_EQ(GetCurlManager(1), curl);
    EXPECT_EQ(curl->downloadFile(CString(target.c_str()), url(server.port(), "/lib/block.dwg"), true, 10000), 0);
    EXPECT_EQ(qentest::readFile(target), body);
    EXPECT_NE(server.request().find("GET /lib/block.dwg HTTP/1.1"), std::string::npos);
    // Nothing but the file itself is left in its folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.parent_path()), {}), 1);
}

TEST(Download, ClosedPortLeavesNoFile)
{
    const auto target = qentest::testDir() / "closed.dwg";
    const int rc = GetCurlManager(1)->downloadFile(CString(target.c_str()), url(closedPort(), "/x.dwg"), true, 10000);
    EXPECT_NE(rc, 0);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(std::filesystem::is_empty(qentest::testDir() / "drive"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(qentest::testDir()), {}), 1);  // drive only
}

TEST(Download, HttpErrorKeepsOldFileAndOtherSchemesAreRefused)
{
    LoopbackServer server(httpResponse("404 Not Found", "missing"));
    const auto target = qentest::writeFile("old.dwg", "old");
    EXPECT_EQ(GetCurlManager(2)->downloadFile(CString(target.c_str()), url(server.port(), "/x"), false, 10000), 404);
    EXPECT_EQ(qentest::readFile(target), "old");

    const auto secret = qentest::writeFile("secret.txt", "secret");
    const auto copy = qentest::testDir() / "copy.txt";
    EXPECT_NE(GetCurlManager(2)->downloadFile(CString(copy.c_str()), CString(("file://" + secret.string()).c_str()),
                                              false, 10000),
              0);
    EXPECT_FALSE(std::filesystem::exists(copy));
}
