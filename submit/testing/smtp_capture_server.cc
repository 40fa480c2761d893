/*
 * Runs a mail server script as a child process and hands back what it captured. Start makes a
 * temporary folder, passes it to the script and waits for the port on the child's output; the
 * reading methods then open numbered files in that folder. The child's input pipe is held open
 * while it should run, and Stop closes it and waits for the exit. The captures remain readable
 * after Stop, until the destructor removes the folder.
 */
#include "smtp_capture_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

constexpr char kPython[] = "/usr/bin/python3";  // Debian's interpreter, which has aiosmtpd
constexpr int kStartLimitMs = 20000;
constexpr auto kStopLimit = std::chrono::seconds(10);

}  // namespace

SmtpCaptureServer::~SmtpCaptureServer() {
  // The child must be gone before its folder is removed, or it could still be writing there.
  Stop();
  if (!m_captureDir.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(m_captureDir, ignored);
  }
}

bool SmtpCaptureServer::Start(const CaptureServerOptions& options, std::string* error) {
  // Serves each failure, however far Start got: Stop skips the pipe and the process if they were
  // not set. A folder already made is left to the destructor.
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    Stop();
    return false;
  };
  std::string pattern = (std::filesystem::temp_directory_path() / "smtp_capture_XXXXXX").string();
  // mkdtemp replaces the six X in place, so `pattern` holds the real path afterwards.
  if (!mkdtemp(pattern.data())) return fail("cannot make a capture folder: " + std::string(strerror(errno)));
  m_captureDir = pattern;

  int input[2];
  int output[2];
  // Close-on-exec keeps the parent's pipe ends out of the child. If the child inherited the write
  // end of its own input, it would never see that input end.
  if (pipe2(input, O_CLOEXEC) != 0) return fail("pipe: " + std::string(strerror(errno)));
  if (pipe2(output, O_CLOEXEC) != 0) {
    close(input[0]);
    close(input[1]);
    return fail("pipe: " + std::string(strerror(errno)));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicates on standard input and output do not carry the close-on-exec flag, so these two
  // alone survive into the server.
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  std::string script = SMTP_CAPTURE_SERVER_SCRIPT;
  // -I: no PYTHON* variable or user site folder of the caller's environment can change the server.
  std::vector<std::string> arguments = {kPython,          "-I",     script,      "--security",
                                        options.security, "--host", options.host};
  if (!options.certFile.empty())
    arguments.insert(arguments.end(), {"--cert", options.certFile, "--key", options.keyFile});
  if (!options.login.empty()) arguments.insert(arguments.end(), {"--login", options.login});
  if (options.loginOnly) arguments.push_back("--login-only");
  arguments.push_back(m_captureDir);
  // These pointers refer to the strings in `arguments`, which must not change or grow until the
  // spawn is done.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // posix_spawn returns the error number itself, which is why the message below uses `spawned` and
  // not errno.
  int spawned = posix_spawn(&m_pid, kPython, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  // While the parent held this write end, a child that died early would not show as end of output,
  // and the loop below would wait out its full limit.
  close(output[1]);
  m_stdin = input[1];
  if (spawned != 0) {
    // Keeps the Stop in `fail` from waiting for a process that does not exist.
    m_pid = -1;
    close(output[0]);
    return fail(std::string("cannot start ") + kPython + ": " + strerror(spawned));
  }

  // The server tells its port on its first line; it ends the line only once it listens.
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartLimitMs);
  while (line.find('\n') == std::string::npos) {
    // Recomputed each round, so a line that arrives in pieces still has 20 seconds in total, not
    // for each piece.
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{output[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
    char chunk[64];
    ssize_t n = read(output[0], chunk, sizeof chunk);
    if (n <= 0) break;
    line.append(chunk, static_cast<size_t>(n));
  }
  close(output[0]);
  // "port 2525\n" gives 2525, read from index 5. A timeout or an early exit leaves a line without
  // a valid port and ends in the failure below.
  if (line.rfind("port ", 0) != 0 || (m_port = std::atoi(line.c_str() + 5)) <= 0) {
    return fail("the capture server did not start (is python3-aiosmtpd installed?)");
  }
  return true;
}

void SmtpCaptureServer::Stop() {
  if (m_stdin >= 0) close(m_stdin);
  m_stdin = -1;
  if (m_pid <= 0) return;
  auto deadline = std::chrono::steady_clock::now() + kStopLimit;
  int status = 0;
  // With WNOHANG, 0 means the child still runs. It is asked every 10 ms for up to 10 seconds, then
  // killed; the waitpid after the kill collects it so that no zombie remains.
  while (waitpid(m_pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Makes a second Stop, such as the destructor's, do nothing.
  m_pid = -1;
}

int SmtpCaptureServer::CountFiles(const std::string& prefix) const {
  int count = 0;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(m_captureDir, ignored)) {
    std::string name = entry.path().filename().string();
    // "message-2.eml" counts for the prefix "message-"; a name that contains ".part" does not.
    if (name.rfind(prefix, 0) == 0 && name.find(".part") == std::string::npos) ++count;
  }
  return count;
}

int SmtpCaptureServer::SessionCount() const { return CountFiles("session-"); }
int SmtpCaptureServer::MessageCount() const { return CountFiles("message-"); }

// A file that does not exist reads as an empty string, just like an empty one, so a caller that
// must tell them apart needs the counts above.
std::string SmtpCaptureServer::ReadCaptured(const std::string& name) const {
  std::ifstream file(std::filesystem::path(m_captureDir) / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::string SmtpCaptureServer::RawBytes(int session) const {
  return ReadCaptured("session-" + std::to_string(session) + ".raw");
}

std::string SmtpCaptureServer::Message(int number) const {
  return ReadCaptured("message-" + std::to_string(number) + ".eml");
}

std::string SmtpCaptureServer::Envelope(int number) const {
  return ReadCaptured("envelope-" + std::to_string(number) + ".txt");
}

std::string SmtpCaptureServer::Subject(int number) const {
  return ReadCaptured("subject-" + std::to_string(number) + ".txt");
}
