/*
 * Finds out what a path names and passes it to the matching reader. Folders are tested first, then
 * a program's extension, then the first bytes of the file, and whatever is left is taken for a
 * single mail. Program files become submissions here, while mail goes to the functions of
 * mail_reader.h; both fill the same collection.
 */
#include "source_reader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "mail_reader.h"

namespace fs = std::filesystem;

namespace {

bool IsProgramFile(const fs::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return extension == ".asm" || extension == ".bin" || extension == ".hex";
}

bool ReadBytes(const fs::path& path, std::string& bytes, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (file) bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  // An empty file passes and gives a submission with an empty source.
  if (!file.is_open() || file.bad()) {
    error = path.string() + ": cannot be read";
    return false;
  }
  return true;
}

bool AddProgramFile(const fs::path& file, const std::string& student, Collection& collection,
                    std::string& error) {
  Submission submission;
  if (!ReadBytes(file, submission.source, error)) return false;
  submission.student = student;
  submission.file = file.filename().string();
  submission.origin = file.string();
  collection.Add(std::move(submission));
  return true;
}

bool ReadFolder(const fs::path& root, Collection& collection, std::string& error) {
  std::vector<fs::path> files;
  std::error_code failure;
  // Links to folders are not followed: a link loop cannot make the walk endless.
  for (fs::recursive_directory_iterator it(root, failure), end; !failure && it != end;
       it.increment(failure)) {
    if (it->is_regular_file(failure) && IsProgramFile(it->path())) files.push_back(it->path());
  }
  if (failure) {
    error = root.string() + ": " + failure.message();
    return false;
  }
  // The walk comes in no set order; sorting makes the sequence numbers given by Collection::Add
  // the same on each run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const fs::path relative = file.lexically_relative(root);
    // Under class, ann/deep/p.asm has three parts and gives ann; carl.bin has one and gives carl.
    const std::string student = std::distance(relative.begin(), relative.end()) > 1
                                    ? relative.begin()->string()
                                    : file.stem().string();
    // The first unreadable file ends the walk, but files added before it stay in the collection.
    if (!AddProgramFile(file, student, collection, error)) return false;
  }
  return true;
}

bool StartsWithFromLine(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  char start[5] = {};
  file.read(start, sizeof start);
  // The blank matters: a single mail may start with the header "From:". A file shorter than five
  // bytes is no mbox.
  return file.gcount() == 5 && std::string_view(start, 5) == "From ";
}

}  // namespace

bool ReadSource(const std::string& path, Collection& collection, std::string& error) {
  std::error_code failure;
  const fs::file_status status = fs::status(path, failure);
  if (failure || !fs::exists(status)) {
    error = path + ": " + (failure ? failure.message() : "no such file or folder");
    return false;
  }
  if (fs::is_directory(status)) {
    // Must come before ReadFolder, which would look in a Maildir for program extensions and pass
    // over its mails.
    if (fs::is_directory(fs::path(path) / "cur", failure) &&
        fs::is_directory(fs::path(path) / "new", failure)) {
      return ReadMaildir(path, collection, error);
    }
    return ReadFolder(path, collection, error);
  }
  // The extension outranks the content: a .asm file that begins with "From " is still a program.
  if (IsProgramFile(path)) return AddProgramFile(path, fs::path(path).stem().string(), collection, error);
  if (StartsWithFromLine(path)) return ReadMbox(path, collection, error);
  return ReadMessageFile(path, collection, error);
}
