// Servers for the launcher's network tests, all on 127.0.0.1 and started by the test itself:
// the Python http.server and pyftpdlib servers of net_servers.py in a child process, and a
// scripted TCP server whose connections are handled by the test's own function on a thread.
// Also the fixture that runs each test in a temporary folder with short network waits.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace wq7::test {

// net_servers.py in a child process; the port comes from its first output line.
class PythonServer {
 public:
  // args: "http ROOT" or "ftp ROOT [--options]"; fails the test when it does not come up.
  explicit PythonServer(const std::vector<std::string>& args);
  ~PythonServer();
  PythonServer(const PythonServer&) = delete;
  PythonServer& operator=(const PythonServer&) = delete;
  int port() const { return m_nPort; }

 private:
  pid_t m_Pid = -1;
  int m_nPort = 0;
};

// A TCP server on 127.0.0.1 that hands each accepted connection (numbered from 0) to handler
// on its own thread; it stops accepting after maxConnections or when destroyed.
class ScriptedServer {
 public:
  using Handler = std::function<void(int fd, int index)>;
  ScriptedServer(Handler handler, int maxConnections = 8);
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;
  int port() const { return m_nPort; }
  int connections() const { return m_nConnections.load(); }
  // The connections accepted once there are at least n, or after 5 s. A client's connect is done
  // when the kernel queues it, before this server's thread accepts it: a client that gave up on a
  // silent server may have left before its connection is counted.
  int WaitForConnections(int n) const;

  // Helpers for handlers: read until text (or 2 s pass), write all, wait for the peer to close.
  static std::string ReadUntil(int fd, const std::string& text);
  static void WriteAll(int fd, const std::string& bytes);
  static void WaitForClose(int fd, int timeoutMs);

 private:
  int m_nListen = -1;
  int m_nPort = 0;
  std::atomic<int> m_nConnections{0};
  std::atomic<bool> m_bStop{false};
  std::thread m_Thread;
  std::vector<std::thread> m_Workers;
};

// Runs each test in a temporary current folder with short network waits; the launcher logs
// and settings are reset around every test.
class NetTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The socket log of this test ("" when none was written).
  std::string SocketLogText();
  // The debug ring as "hDbqLog.txt" gets it (dumps and empties the ring).
  std::string DumpDebugRing();
  // Count of non-overlapping occurrences of needle in text.
  static int Count(const std::string& text, const std::string& needle);
  // A file of size bytes of a fixed pattern.
  static std::string Pattern(size_t size);

  TempDir m_Dir;
  std::unique_ptr<ScopedCurrentDir> m_pCwd;
};

}  // namespace wq7::test
