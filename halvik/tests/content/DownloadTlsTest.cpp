// A drawing downloaded over TLS from a loopback server whose certificate the test makes.
#include "ContentFixture.h"

#include "halvik/qenDwgLoad.h"

#include <qentest/TestEnv.h>
#include <win/Path.h>
#include <win/UiService.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using contenttest::ContentTest;
namespace fs = std::filesystem;

namespace {

// Binds to port 0, which the zeroed address leaves in place, so the system picks a free port, and
// then reads the choice back with getsockname. The socket is closed again so that the server can
// bind the same port.
int freePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(s);
  return ntohs(addr.sin_port);
}

// Only a TCP connection is tried and closed at once, without a TLS handshake. True means that
// something listens on the port, not that its certificate is usable.
bool accepts(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(s);
  return ok;
}

// "openssl s_server -WWW" serving the folder; stopped with the object.
class TlsServer {
public:
  // Starts the server as a child process and returns once its port accepts connections. The child
  // changes to root first because -WWW serves paths relative to the current directory; cert and
  // key should therefore be absolute paths.
  TlsServer(const fs::path& root, const fs::path& cert, const fs::path& key) : m_port(freePort()) {
    const std::string accept = "127.0.0.1:" + std::to_string(m_port);
    m_pid = ::fork();
    if (m_pid == 0) {
      // _exit ends the child without running the exit handlers and flushing the buffers it
      // inherited from the test process.
      if (::chdir(root.c_str()) != 0) ::_exit(127);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, STDIN_FILENO);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      ::execlp("openssl", "openssl", "s_server", "-accept", accept.c_str(), "-cert", cert.c_str(), "-key",
               key.c_str(), "-WWW", "-quiet", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Waits up to 200 * 25 ms, about five seconds. Running out of time raises no error, so the
    // user of the object has to ask running().
    for (int i = 0; i < 200 && !accepts(m_port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ~TlsServer() {
    // The guard matters when fork has failed: kill with -1 would signal every process the user may
    // signal. waitpid then collects the child so that no zombie remains.
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  int port() const { return m_port; }
  bool running() const { return m_pid > 0 && accepts(m_port); }

private:
  int m_port;
  pid_t m_pid = -1;
};

}  // namespace

TEST_F(ContentTest, DownloadFromALoopbackTlsServer) {
  const fs::path dir = qentest::testDir();
  const fs::path cert = dir / "cert.pem", key = dir / "key.pem";
  const std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
                           "-subj /CN=localhost -addext subjectAltName=IP:127.0.0.1 -keyout '" + key.string() +
                           "' -out '" + cert.string() + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0);
  fs::create_directories(dir / "www" / "blocks");
  {
    // This drawing is separate from the fixture's db and is gone at the end of the block, before
    // the server offers the file.
    AcDbDatabase drawing(true, true);
    ASSERT_EQ(drawing.saveAs((dir / "www" / "blocks" / "Ventil.dwg").wstring().c_str()), Acad::eOk);
  }
  ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
  TlsServer server(dir / "www", cert, key);
  fs::remove(key);  // the server has read it: no key is kept
  ASSERT_TRUE(server.running());
  const CString address(("https://127.0.0.1:" + std::to_string(server.port()) + "/blocks/Ventil.dwg").c_str());

  // Checks stay on: a certificate nobody trusts fails.
  ::unsetenv("QEN_EXTRA_CA_FILE");
  // Messages are cleared first, so any found afterwards come from the refused download.
  qenwin::UiService::instance().clear();
  EXPECT_TRUE(DwgLoad(address, CString(), true).isNull());
  ASSERT_FALSE(qenwin::UiService::instance().messages().empty());

  ::setenv("QEN_EXTRA_CA_FILE", cert.c_str(), 1);
  // The same address now succeeds because the self-signed certificate is named as an extra
  // authority. Only this setting differs from the failing call.
  const AcDbObjectId block = DwgLoad(address, CString(), true);
  ::unsetenv("QEN_EXTRA_CA_FILE");
  ASSERT_FALSE(block.isNull());
  // The block takes its name from the file name without the extension.
  EXPECT_EQ(getBlockDefId(CString(L"Ventil")), block);
  // The file landed in the private download folder, nowhere else.
  const fs::path landed = qenwin::toNativePath(std::wstring(qenDwgLoad::downloadPath(address).GetString()));
  EXPECT_TRUE(fs::exists(landed));
  // The file lies two levels below qenDownload, with one folder in between.
  EXPECT_EQ(landed.parent_path().parent_path().filename(), "qenDownload");
  EXPECT_FALSE(fs::exists(dir / "tmp" / ("127.0.0.1:" + std::to_string(server.port()))));
}
