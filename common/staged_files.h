#pragma once

#include <cstdio>
#include <string>
#include <vector>

/// A run's output files, each written under a temporary name in its destination folder and renamed
/// into place only once every one is complete, so that a failed run leaves all earlier files as
/// they were. Renaming replaces a symbolic link at the destination instead of writing through it.
class CStagedFiles {
 public:
  CStagedFiles() = default;
  /// Removes every temporary file not yet renamed into place.
  ~CStagedFiles();
  CStagedFiles(const CStagedFiles&) = delete;
  CStagedFiles& operator=(const CStagedFiles&) = delete;

  /// Creates the temporary file for `path` with the mode a fresh fopen would give it, open for
  /// binary writing; the caller closes it. Null when `path` cannot be replaced or the file cannot
  /// be created, with the reason recorded.
  std::FILE* Create(const std::string& path);
  /// Renames every temporary onto its path, the first created last, while holding a lock on the
  /// folder, so that two runs writing the same outputs leave the whole set of one of them. The
  /// files must all be closed. False with the reason recorded when a rename fails.
  bool Commit();

  /// "PATH: REASON" of the first failure, or empty.
  const std::string& Failure() const { return m_failure; }
  /// Records `error` (an errno value) on `path`, unless a failure is recorded already.
  void RecordFailure(const std::string& path, int error);

 private:
  struct Staged {
    std::string path;
    std::string temporary;
  };
  std::vector<Staged> m_files;
  std::string m_failure;
};

/// Whether `path` could be replaced by a new file: it is no folder, a file there is writable, and
/// its folder lets a file be created. Otherwise false with the errno value in `error`.
bool CanReplace(const std::string& path, int& error);

/// Whether `a` and `b` both exist and are one file (same device and inode), however they are spelt.
bool IsSameFile(const std::string& a, const std::string& b);
