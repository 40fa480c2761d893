#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "testing_support.h"

// Runs of lc2as and lc2conv through /bin/sh in a folder of their own, and what the folder holds.
namespace cli_run {

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

/// Runs `script` with /bin/sh in `folder`, where the words lc2as and lc2conv run the tools built
/// here, its output collected beside the folder (so that it is no file of the folder).
inline ToolRun RunScript(const std::filesystem::path& folder, const std::string& script) {
  const std::string out = folder.string() + ".out";
  const std::string err = folder.string() + ".err";
  using testing_support::ShellQuoted;
  const std::string command = "lc2as() { " + ShellQuoted(LC2AS_PATH) + " \"$@\"; }; lc2conv() { " +
                              ShellQuoted(LC2CONV_PATH) + " \"$@\"; }; cd " + ShellQuoted(folder) + " && (" +
                              script + ") >" + ShellQuoted(out) + " 2>" + ShellQuoted(err);
  const int result = std::system(command.c_str());
  ToolRun run{WIFEXITED(result) ? WEXITSTATUS(result) : -1, testing_support::ReadFile(out),
              testing_support::ReadFile(err)};
  std::error_code ignored;
  std::filesystem::remove(out, ignored);
  std::filesystem::remove(err, ignored);
  return run;
}

/// Every entry under `folder` by its relative name: a file's bytes, a link's target, or a folder.
inline std::map<std::string, std::string> Contents(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> contents;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    if (entry.is_symlink()) {
      contents[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      contents[name] = "folder";
    } else {
      contents[name] = testing_support::ReadFile(entry.path().string());
    }
  }
  return contents;
}

}  // namespace cli_run
