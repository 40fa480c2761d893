/*
 * Makes a throwaway certificate authority and a localhost server certificate by running the
 * openssl command twice. Make creates the folder and a small configuration, then runs the
 * authority's request before the server's, which signs with the key and certificate the first run
 * left in the folder. The destructor removes the folder, so the files last no longer than the
 * object.
 */
#include "test_certificates.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

extern char** environ;

namespace {

// Runs openssl with `arguments`, its output out of sight; true when it succeeded.
bool RunOpenSsl(std::vector<std::string> arguments, std::string* error) {
  arguments.insert(arguments.begin(), "openssl");
  std::vector<char*> argv;
  // These pointers lead into the strings of `arguments`, so the vector must not change again
  // before the spawn.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int spawned = posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // A failed spawn skips waitpid, which with pid still -1 would wait for any child of the process.
  // posix_spawnp returns its error number, hence strerror(spawned) rather than errno below.
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    if (error)
      *error = "openssl " + arguments[1] + " failed" + (spawned ? ": " + std::string(strerror(spawned)) : "");
    return false;
  }
  return true;
}

}  // namespace

TestCertificates::~TestCertificates() {
  std::error_code ignored;
  if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
}

bool TestCertificates::Make(std::string* error) {
  std::string pattern = (std::filesystem::temp_directory_path() / "test_certificates_XXXXXX").string();
  // mkdtemp writes the folder's real name over the X's, so `pattern` holds the path afterwards.
  if (!mkdtemp(pattern.data())) {
    if (error) *error = "cannot make a folder: " + std::string(strerror(errno));
    return false;
  }
  m_folder = pattern;
  // A configuration of its own, so the system's cannot add extensions (a CA flag) to the server's.
  const std::string config = m_folder + "/req.cnf";
  // The unnamed stream closes at the end of this statement, which puts the text on disk before
  // openssl reads it.
  std::ofstream(config) << "[req]\ndistinguished_name = dn\n[dn]\n";
  const std::vector<std::string> common = {"req",     "-config", config,     "-x509",
                                           "-newkey", "ec",      "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                           "-nodes",  "-days",   "2"};
  std::vector<std::string> ca = common;
  ca.insert(ca.end(),
            {"-keyout", m_folder + "/ca.key", "-out", CaFile(), "-subj", "/CN=Carrowby Test CA", "-addext",
             "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
  std::vector<std::string> server = common;
  server.insert(server.end(), {"-keyout", KeyFile(), "-out", CertFile(), "-subj", "/CN=localhost", "-CA",
                               CaFile(), "-CAkey", m_folder + "/ca.key", "-addext",
                               "subjectAltName=DNS:localhost", "-addext", "basicConstraints=CA:FALSE"});
  return RunOpenSsl(ca, error) && RunOpenSsl(server, error);
}
