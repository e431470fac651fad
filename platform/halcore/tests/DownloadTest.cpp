/*
 * Downloads files through qenCurlManager from servers on this machine and checks the return code,
 * the file content and what is left in the folder. LoopbackServer answers plain HTTP from a thread
 * inside the test, while TlsServer runs openssl as a child process and serves answers stored as
 * files. A TLS test has to construct its server, check running() and store the answers before it
 * requests them. The return code is 0 for success, an HTTP status such as 404, or a libcurl error
 * number such as 63.
 */
#include <halcore/qenCurlManager.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using namespace std::string_literals;

namespace {

// Answers each connection with one fixed HTTP response, on 127.0.0.1 and a free port.
class LoopbackServer {
public:
    // Binds and listens before the constructor returns, so a client may connect at once, even
    // before the thread reaches accept. If bind or listen fails, the port stays 0 and no thread is
    // started.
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
        // On Linux the shutdown above wakes a thread still blocked in accept, so the join also
        // ends for a server nobody connected to, such as the plain one in the redirect test.
        if (m_thread.joinable())
            m_thread.join();
    }
    int port() const { return m_port; }
    const std::string& request() const { return m_request; }

private:
    // Handles a single connection and then ends the thread. The request is stored before the
    // answer goes out, so a test can read request() once its download has succeeded.
    void serve()
    {
        const int client = ::accept(m_socket, nullptr, nullptr);
        if (client < 0)
            return;
        char buffer[4096];
        // An empty line ends the headers, and a GET has no body after it. The search covers all
        // the text collected so far, because the four bytes may be split over two reads.
        while (m_request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            m_request.append(buffer, static_cast<std::size_t>(n));
        }
        ::send(client, m_response.data(), m_response.size(), MSG_NOSIGNAL);
        ::shutdown(client, SHUT_WR);
        // Reads on until the client closes. Closing with unread input could reset the connection
        // and cost the client the end of the answer.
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
    // Port 0 made the kernel choose a free port, and getsockname tells which one. The socket was
    // never put in listening state, so a connection to that port is refused.
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    return ntohs(addr.sin_port);
}

// Runs the program (found on PATH) with the arguments in folder; its process id, -1 when it
// does not start.
pid_t spawn(const std::vector<std::string>& args, const std::filesystem::path& folder)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Changes the folder in the child alone, so relative names such as key.pem are created there
    // and the test process keeps its own working folder.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool accepts(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(s);
    return ok;
}

// An HTTPS server on 127.0.0.1 (openssl s_server) with a self-signed certificate for that
// address, answering each path with the file of that name in its folder, which holds the whole
// HTTP answer. The certificate is the trusted extra one while the server runs.
class TlsServer {
public:
    // Makes the certificate, starts the server and waits until its port accepts connections. When
    // the certificate cannot be made, m_pid stays -1 and running() reports false.
    TlsServer() : m_folder(qentest::testDir() / "tls")
    {
        std::filesystem::create_directories(m_folder / "www");
        const pid_t made = spawn({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "key.pem",
                                  "-out", "cert.pem", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                                  "subjectAltName=IP:127.0.0.1"},
                                 m_folder);
        int status = -1;
        if (made < 0 || ::waitpid(made, &status, 0) != made || status != 0)
            return;
        m_port = closedPort();
        // Runs inside www, because -HTTP looks up request paths relative to the working folder.
        // Certificate and key lie one level higher and are given by full path.
        m_pid = spawn({"openssl", "s_server", "-quiet", "-HTTP", "-accept", "127.0.0.1:" + std::to_string(m_port),
                       "-cert", (m_folder / "cert.pem").string(), "-key", (m_folder / "key.pem").string()},
                      m_folder / "www");
        // Polls up to 200 times with 25 ms between, about 5 seconds in all, and stops at once if
        // the process was not started.
        for (int i = 0; i < 200 && m_pid > 0 && !accepts(m_port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        setenv("QEN_EXTRA_CA_FILE", (m_folder / "cert.pem").c_str(), 1);
    }
    ~TlsServer()
    {
        unsetenv("QEN_EXTRA_CA_FILE");
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool running() const { return m_pid > 0 && accepts(m_port); }
    // The path has no leading slash here: answer("small") stores what url("/small") requests.
    void answer(const std::string& path, const std::string& response) const
    {
        qentest::writeFile("tls/www/" + path, response);
    }
    std::string address(const char* path) const { return "https://127.0.0.1:" + std::to_string(m_port) + path; }
    CString url(const char* path) const { return CString(address(path).c_str()); }

private:
    std::filesystem::path m_folder;
    int m_port = 0;
    pid_t m_pid = -1;
};

// Sets an environment variable for the scope.
class ScopedSetting {
public:
    // Keeps the name pointer without a copy, so the name must outlive the object. Leaving the
    // scope removes the variable instead of restoring an earlier value.
    ScopedSetting(const char* name, const char* value) : m_name(name) { setenv(name, value, 1); }
    ~ScopedSetting() { unsetenv(m_name); }

private:
    const char* m_name;
};

}  // namespace

TEST(Download, OverHttpsRedirectsStayOnHttpsAndTheSizeIsBounded)
{
    const TlsServer server;
    ASSERT_TRUE(server.running()) << "openssl s_server did not start";
    LoopbackServer plain(httpResponse("200 OK", "over plain http"));
    server.answer("small", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello");
    server.answer("hop", "HTTP/1.0 302 Found\r\nLocation: " + server.address("/small") +
                             "\r\nContent-Length: 0\r\n\r\n");
    server.answer("down", "HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:" + std::to_string(plain.port()) + "/plain" +
                              "\r\nContent-Length: 0\r\n\r\n");
    const std::string body(5000, 'b');
    server.answer("big", "HTTP/1.0 200 OK\r\nContent-Length: 5000\r\n\r\n" + body);
    // The same 5000 bytes without a declared length, so that an excess shows only while the data
    // arrives.
    server.answer("unsized", "HTTP/1.0 200 OK\r\n\r\n" + body);
    qenCurlManager* curl = GetCurlManager(3);
    const auto target = qentest::testDir() / "dl" / "drawing.dwg";
    const CString local(target.c_str());

    EXPECT_EQ(curl->downloadFile(local, server.url("/small"), true, 10000), 0);
    EXPECT_EQ(qentest::readFile(target), "hello");
    // Removed so that the next check cannot pass on the file of the download before.
    std::filesystem::remove(target);
    EXPECT_EQ(curl->downloadFile(local, server.url("/hop"), true, 10000), 0) << "https to https is followed";
    EXPECT_EQ(qentest::readFile(target), "hello");
    std::filesystem::remove(target);

    EXPECT_EQ(curl->downloadFile(local, server.url("/down"), true, 10000), 1) << "CURLE_UNSUPPORTED_PROTOCOL";
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(plain.request(), "") << "the http address is never asked";

    // Within the default limit, then beyond a lower one, with and without a declared length.
    EXPECT_EQ(curl->downloadFile(local, server.url("/unsized"), true, 10000), 0);
    EXPECT_EQ(qentest::readFile(target), body);
    {
        // 5000 bytes are above this limit of 1000, so both paths must fail and leave the 5000
        // bytes of the earlier download in place.
        const ScopedSetting limit("QEN_DOWNLOAD_MAX_BYTES", "1000");
        for (const char* path : {"/big", "/unsized"}) {
            EXPECT_EQ(curl->downloadFile(local, server.url(path), true, 10000), 63) << path << ": CURLE_FILESIZE_EXCEEDED";
            EXPECT_EQ(qentest::readFile(target), body) << path << ": the file there stays";
        }
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target.parent_path()), {}), 1) << "no partial file";
}

TEST(Download, FileLandsInTarget)
{
    // The s suffix keeps the zero byte inside the string: 16 bytes, where a plain literal would be
    // cut after DWG.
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
    // The test folder holds an empty drive folder from the start, so the single entry counted
    // below proves that no partial file was left.
    EXPECT_TRUE(std::filesystem::is_empty(qentest::testDir() / "drive"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(qentest::testDir()), {}), 1);  // drive only
}

TEST(Download, HttpErrorKeepsOldFileAndOtherSchemesAreRefused)
{
    LoopbackServer server(httpResponse("404 Not Found", "missing"));
    const auto target = qentest::writeFile("old.dwg", "old");
    // The HTTP status comes back as the return code, and the body of the error answer does not
    // replace the old content.
    EXPECT_EQ(GetCurlManager(2)->downloadFile(CString(target.c_str()), url(server.port(), "/x"), false, 10000), 404);
    EXPECT_EQ(qentest::readFile(target), "old");

    const auto secret = qentest::writeFile("secret.txt", "secret");
    const auto copy = qentest::testDir() / "copy.txt";
    // The source exists and is readable, so a missing copy comes from the refused scheme and not
    // from a missing file.
    EXPECT_NE(GetCurlManager(2)->downloadFile(CString(copy.c_str()), CString(("file://" + secret.string()).c_str()),
                                              false, 10000),
              0);
    EXPECT_FALSE(std::filesystem::exists(copy));
}
