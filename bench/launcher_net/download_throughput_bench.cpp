// Download throughput over loopback: a 200 MiB file fetched by HTTP (Python's http.server) and
// by FTP (pyftpdlib), by our client and by curl against the same servers in the same run; curl
// both writing its file (in 4 KiB pieces) and writing to /dev/null; and the loopback limit of
// this run, a plain socket copy of the same bytes between two threads.
// Run by hand: build/release/bench/launcher_net/launcher_net_bench (not part of the tests),
// with --benchmark_repetitions=N --benchmark_enable_random_interleaving=true for medians.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "launcher/net/event_socket.h"
#include "launcher/net/ftp_download.h"
#include "launcher/net/http_download.h"
#include "launcher/net/net_settings.h"
#include "tests/support/build_paths.h"

namespace {

// Times the same download through the launcher's sockets and through curl, and a bare TCP copy as
// the upper reference. main writes the file, enters the work folder, starts one HTTP and one FTP
// server as child processes and runs the benchmarks only when both have reported a port. The
// benchmarks find the servers through g_Http and g_Ftp; those that keep a file write it into the
// current folder, where Check measures and deletes it. The servers are stopped before their folder
// is removed.
constexpr std::int64_t kFileBytes = 200LL * 1024 * 1024;

// The defaults mean not started: StopServer ignores a pid of -1 and main refuses a port of 0.
struct Server {
  pid_t pid = -1;
  int port = 0;
};

std::filesystem::path g_Root;
std::filesystem::path g_Work;
Server g_Http, g_Ftp;

// Forks the server script with its stdout on a pipe and reads the port number it prints as its
// first line. A failed exec or an exit before that line closes the pipe, read returns 0, and the
// port comes out as 0.
Server StartServer(const std::vector<std::string>& args) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  Server server;
  const std::string script = wq7::test::SourcePath("tests/launcher/net/net_servers.py");
  server.pid = ::fork();
  if (server.pid == 0) {
    ::dup2(fds[1], 1);
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, 2);
    ::close(fds[0]);
    std::vector<std::string> argv = {"/usr/bin/python3", script};
    argv.insert(argv.end(), args.begin(), args.end());
    // execv wants a null-terminated array of pointers; they point into argv, which must not grow
    // after this.
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    ::execv(raw[0], raw.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string line;
  // Up to 100 waits of 100 ms, so a silent server costs about 10 s. The line may arrive in pieces
  // and is collected until its newline.
  for (int i = 0; i < 100 && line.find('\n') == std::string::npos; ++i) {
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buffer[64];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    line.append(buffer, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  server.port = std::atoi(line.c_str());
  return server;
}

void StopServer(Server& server) {
  // kill with -1 would signal every process this user may signal, and with 0 its own process
  // group. The waitpid below reaps the child and makes sure it is gone.
  if (server.pid <= 0) return;
  ::kill(server.pid, SIGTERM);
  ::waitpid(server.pid, nullptr, 0);
}

void Check(benchmark::State& state, const char* file) {
  std::error_code ec;
  // On an error file_size returns the largest uintmax_t, so a missing file fails this test just as
  // a short one does.
  if (std::filesystem::file_size(g_Work / file, ec) != static_cast<std::uintmax_t>(kFileBytes))
    state.SkipWithError("incomplete download");
  std::filesystem::remove(g_Work / file, ec);
}

void Finish(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * kFileBytes);
}

void BM_HttpOurs(benchmark::State& state) {
  // The URL below names no port; the server's goes through the settings instead, while the FTP
  // benchmark puts it into the URL.
  g_NetSettings.nHttpPort = g_Http.port;
  for (auto _ : state) {
    hSocket sk;
    if (!hSocketGetHttpFile(sk, "http://127.0.0.1/big.bin", "http_ours.bin")) state.SkipWithError("download failed");
    Check(state, "http_ours.bin");
  }
  Finish(state);
}

void BM_HttpCurl(benchmark::State& state) {
  const std::string command =
      "curl -s -o http_curl.bin http://127.0.0.1:" + std::to_string(g_Http.port) + "/big.bin";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
    Check(state, "http_curl.bin");
  }
  Finish(state);
}

void BM_FtpOurs(benchmark::State& state) {
  const std::string url = "ftp://127.0.0.1:" + std::to_string(g_Ftp.port) + "/big.bin";
  for (auto _ : state) {
    hSocket sk;
    if (!hSocketGetFtpFile(sk, url.c_str(), "ftp_ours.bin")) state.SkipWithError("download failed");
    Check(state, "ftp_ours.bin");
  }
  Finish(state);
}

void BM_FtpCurl(benchmark::State& state) {
  const std::string command =
      "curl -s --ftp-pasv -o ftp_curl.bin ftp://127.0.0.1:" + std::to_string(g_Ftp.port) + "/big.bin";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
    Check(state, "ftp_curl.bin");
  }
  Finish(state);
}

void BM_HttpCurlToNull(benchmark::State& state) {
  // No file is left to check here, so curl's exit status is the only sign of failure.
  const std::string command = "curl -s -o /dev/null http://127.0.0.1:" + std::to_string(g_Http.port) + "/big.bin";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  Finish(state);
}

void BM_FtpCurlToNull(benchmark::State& state) {
  const std::string command =
      "curl -s --ftp-pasv -o /dev/null ftp://127.0.0.1:" + std::to_string(g_Ftp.port) + "/big.bin";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  Finish(state);
}

// The loopback limit: the same number of bytes through one TCP connection on 127.0.0.1,
// written in 1 MiB pieces by one thread and read (and dropped) in 256 KiB pieces by this one.
void BM_LoopbackCopy(benchmark::State& state) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, so bind picks a free one; getsockname then writes it back into address for
  // the connect below.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 1) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    state.SkipWithError("no loopback socket");
    ::close(listener);
    return;
  }
  std::vector<char> in(256 * 1024);
  for (auto _ : state) {
    std::thread writer([&] {
      const int fd = ::accept(listener, nullptr, nullptr);
      std::vector<char> out(1 << 20, 'x');
      for (std::int64_t sent = 0; sent < kFileBytes;) {
        // Caps the last piece: with 300,000 bytes left it is 300,000, not 1,048,576. A short send
        // just leaves more for the next round.
        const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(kFileBytes - sent, 1 << 20));
        // With MSG_NOSIGNAL a closed peer gives an error here instead of a SIGPIPE that would end
        // the whole process.
        const ssize_t n = ::send(fd, out.data(), piece, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += n;
      }
      ::close(fd);
    });
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    std::int64_t received = 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      for (ssize_t n; (n = ::recv(fd, in.data(), in.size(), 0)) > 0;) received += n;
    }
    ::close(fd);
    writer.join();
    if (received != kFileBytes) state.SkipWithError("short copy");
  }
  ::close(listener);
  Finish(state);
}

// Ours and the references alternate so that all see the same machine state.
BENCHMARK(BM_HttpOurs)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HttpCurl)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HttpCurlToNull)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FtpOurs)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FtpCurl)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FtpCurlToNull)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoopbackCopy)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The work folder below is removed at the end: an output file named relative to the
  // caller's folder stays there.
  std::vector<std::string> args(argv, argv + argc);
  for (std::string& arg : args) {
    // Started in /work, --benchmark_out=r.json becomes --benchmark_out=/work/r.json. The equals
    // sign in the flag keeps --benchmark_out_format from matching.
    const std::string flag = "--benchmark_out=";
    if (arg.rfind(flag, 0) == 0 && arg.size() > flag.size() && arg[flag.size()] != '/')
      arg = flag + (std::filesystem::current_path() / arg.substr(flag.size())).string();
  }
  // These pointers go into args, so args must stay unchanged and alive while the library uses
  // argv.
  std::vector<char*> argvOut;
  for (std::string& arg : args) argvOut.push_back(arg.data());
  argvOut.push_back(nullptr);
  argc = static_cast<int>(args.size());
  argv = argvOut.data();
  char pattern[] = "/tmp/wq7-netbench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  g_Root = std::filesystem::path(pattern) / "root";
  g_Work = std::filesystem::path(pattern) / "work";
  std::filesystem::create_directories(g_Root);
  std::filesystem::create_directories(g_Work);
  {
    // The end of this block closes and flushes the file before a server is started on it.
    std::ofstream out(g_Root / "big.bin", std::ios::binary);
    std::vector<char> block(1 << 20);
    // The low byte runs 7, 138, 13 and so on, and the pattern repeats after 256 bytes.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
    for (std::int64_t written = 0; written < kFileBytes; written += static_cast<std::int64_t>(block.size()))
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  // Comes after the --benchmark_out rewrite, which needs the caller's folder, and before the
  // benchmarks, whose output names are relative.
  std::filesystem::current_path(g_Work);
  g_Http = StartServer({"http", g_Root.string()});
  g_Ftp = StartServer({"ftp", g_Root.string()});
  int result = 0;
  if (g_Http.port > 0 && g_Ftp.port > 0) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  } else {
    std::fprintf(stderr, "test servers did not start\n");
    result = 1;
  }
  StopServer(g_Http);
  StopServer(g_Ftp);
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
  return result;
}
