#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// One student's file as it arrived, before grading. Texts from a mail are UTF-8 as the mail
/// decoded them; nothing here is trusted.
struct Submission {
  std::string student;  // the sender's address, or the folder or file name
  std::string program;  // the program number; empty when the source named none
  std::string file;     // the file's base name
  std::string discussion;
  std::string source;           // the file's bytes
  std::string origin;           // where it was read: a path, and the mail's number in a mailbox
  std::optional<int64_t> date;  // the mail's Date, seconds since 1970
  size_t sequence = 0;          // order of reading, the later wins between equal dates
};

/// A source that holds no submission, and why.
struct Skipped {
  std::string source;
  std::string reason;
};

/// Everything read from the sources named on the command line.
struct Collection {
  std::vector<Submission> submissions;
  std::vector<Skipped> skipped;

  void Add(Submission submission) {
    submission.sequence = submissions.size();
    submissions.push_back(std::move(submission));
  }
};

/// How a submission's file is turned into an object file.
enum class SourceKind { kAssembly, kBinary, kHex };

/// By the file's extension: .bin and .hex are converted, anything else is assembled.
SourceKind SourceKindOf(const std::string& file);
