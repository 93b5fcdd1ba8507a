#include "tests/launcher/net/net_test_servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "launcher/net/download_list.h"
#include "launcher/net/ftp_download.h"
#include "launcher/net/net_settings.h"
#include "launcher/util/launcher_log.h"
#include "tests/support/build_paths.h"

namespace wq7::test {

PythonServer::PythonServer(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) {
    ADD_FAILURE() << "pipe";
    return;
  }
  const std::string script = SourcePath("tests/launcher/net/net_servers.py");
  std::vector<std::string> argv = {"/usr/bin/python3", script};
  argv.insert(argv.end(), args.begin(), args.end());
  m_Pid = ::fork();
  if (m_Pid < 0) {
    ADD_FAILURE() << "fork";
    return;
  }
  if (m_Pid == 0) {
    ::dup2(pipeFds[1], 1);
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0) ::dup2(quiet, 2);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    ::execv(raw[0], raw.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  // The first line is the port; wait for it at most 60 s (a loaded machine starts Python slowly;
  // the wait ends as soon as the line is there).
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd fd{pipeFds[0], POLLIN, 0};
    if (::poll(&fd, 1, 200) <= 0) continue;
    char buffer[64];
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    line.append(buffer, static_cast<size_t>(n));
  }
  ::close(pipeFds[0]);
  m_nPort = std::atoi(line.c_str());
  if (m_nPort <= 0) ADD_FAILURE() << "test server did not start: " << line;
}

PythonServer::~PythonServer() {
  if (m_Pid > 0) {
    ::kill(m_Pid, SIGTERM);
    int status = 0;
    ::waitpid(m_Pid, &status, 0);
  }
}

ScriptedServer::ScriptedServer(Handler handler, int maxConnections) {
  m_nListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(m_nListen, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(m_nListen, 16);
  socklen_t length = sizeof address;
  ::getsockname(m_nListen, reinterpret_cast<sockaddr*>(&address), &length);
  m_nPort = ntohs(address.sin_port);
  m_Thread = std::thread([this, handler, maxConnections] {
    // Connections already waiting are still served after the stop.
    for (int index = 0; index < maxConnections;) {
      pollfd fd{m_nListen, POLLIN, 0};
      if (::poll(&fd, 1, 50) <= 0) {
        if (m_bStop) break;
        continue;
      }
      const int client = ::accept(m_nListen, nullptr, nullptr);
      if (client < 0) continue;
      m_nConnections++;
      const int number = index++;
      m_Workers.emplace_back([handler, client, number] {
        handler(client, number);
        ::close(client);
      });
    }
  });
}

int ScriptedServer::WaitForConnections(int n) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (connections() < n && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return connections();
}

ScriptedServer::~ScriptedServer() {
  m_bStop = true;
  m_Thread.join();
  for (std::thread& worker : m_Workers) worker.join();
  ::close(m_nListen);
}

std::string ScriptedServer::ReadUntil(int fd, const std::string& text) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (got.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

void ScriptedServer::WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void ScriptedServer::WaitForClose(int fd, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    char buffer[4096];
    if (::recv(fd, buffer, sizeof buffer, 0) <= 0) return;
  }
}

void NetTest::SetUp() {
  m_pCwd = std::make_unique<ScopedCurrentDir>(m_Dir.path());
  ResetLauncherLogs();
  ResetNetSettings();
  ResetDlProgress();
  g_bFtpPassiveMode = true;
  g_NetSettings.nWaitTimeoutMs = 3000;
  g_NetSettings.nCallbackPassMs = 20;
  g_NetSettings.nRecvLimitMs = 2000;
  g_NetSettings.nListAttempts = 3;
}

void NetTest::TearDown() {
  ResetLauncherLogs();
  ResetNetSettings();
  ResetDlProgress();
  g_bFtpPassiveMode = true;
  m_pCwd.reset();
}

std::string NetTest::SocketLogText() {
  std::ifstream in(m_Dir / "hSocketLog.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string NetTest::DumpDebugRing() {
  DebugLog(true, nullptr);
  std::ifstream in(m_Dir / "hDbqLog.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int NetTest::Count(const std::string& text, const std::string& needle) {
  int count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++count;
  return count;
}

std::string NetTest::Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
  return bytes;
}

}  // namespace wq7::test
