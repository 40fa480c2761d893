#include "staged_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

namespace {

// Tries before giving up on finding a free temporary name.
constexpr int kNameAttempts = 100;

std::string FolderOf(const std::string& path) {
  const size_t separator = path.rfind('/');
  if (separator == std::string::npos) return ".";
  return separator == 0 ? "/" : path.substr(0, separator);
}

// A new file of a name no other file has, in `folder`. Short and fixed in length, so that it fits
// wherever its destination's name fits. O_EXCL never follows a link planted under that name, and
// 0666 leaves the umask to decide, as fopen does. `name` is set only once the file exists, and
// without allocating, so that it never names a file of someone else's.
int CreateTemporary(const std::string& folder, std::string& name) {
  static std::mt19937_64 generator{std::random_device{}()};
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "/.lc2-%012llx",
                  static_cast<unsigned long long>(generator() & 0xFFFFFFFFFFFFULL));
    std::string candidate = folder + suffix;
    const int descriptor = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) name = std::move(candidate);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

CStagedFiles::~CStagedFiles() {
  for (const Staged& file : m_files) {
    if (!file.temporary.empty()) unlink(file.temporary.c_str());
  }
}

std::FILE* CStagedFiles::Create(const std::string& path) {
  int error = 0;
  if (!CanReplace(path, error)) {
    RecordFailure(path, error);
    return nullptr;
  }
  // Listed before the file exists, so that no temporary escapes the destructor.
  Staged& staged = m_files.emplace_back(Staged{path, {}});
  const int descriptor = CreateTemporary(FolderOf(path), staged.temporary);
  if (descriptor < 0) {
    RecordFailure(path, errno);
    return nullptr;
  }
  std::FILE* file = fdopen(descriptor, "wb");
  if (!file) {
    RecordFailure(path, errno);
    close(descriptor);
  }
  return file;
}

bool CStagedFiles::Commit() {
  if (m_files.empty()) return true;
  // Without the lock (no descriptor left, say) the renames still happen, only unordered.
  const int folder = open(FolderOf(m_files.front().path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) flock(folder, LOCK_EX);
  bool renamed = true;
  for (auto file = m_files.rbegin(); file != m_files.rend() && renamed; ++file) {
    if (std::rename(file->temporary.c_str(), file->path.c_str()) == 0) {
      file->temporary.clear();
    } else {
      RecordFailure(file->path, errno);
      renamed = false;
    }
  }
  if (folder >= 0) close(folder);
  return renamed;
}

void CStagedFiles::RecordFailure(const std::string& path, int error) {
  if (m_failure.empty()) m_failure = path + ": " + std::strerror(error);
}

bool CanReplace(const std::string& path, int& error) {
  struct stat status;
  if (lstat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      error = EISDIR;
      return false;
    }
    // A file the user may not write stays refused, as it was before files were replaced.
    if (S_ISREG(status.st_mode) && access(path.c_str(), W_OK) != 0) {
      error = errno;
      return false;
    }
  } else if (errno != ENOENT) {
    error = errno;
    return false;
  }
  if (access(FolderOf(path).c_str(), W_OK | X_OK) != 0) {
    error = errno;
    return false;
  }
  return true;
}

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat first;
  struct stat second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}
