// What Carrowby makes of arbitrary bytes: a subject from the first line of the input, a message body
// from the rest.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "mail_body.h"
#include "mail_header.h"
#include "text_file.h"

namespace {

// Every line of `text` ends in CR LF; no CR or LF stands anywhere else.
bool LinesEndInCrLf(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  }
  return text.empty() || text.ends_with("\r\n");
}

void CheckSubject(const std::string& subject) {
  const std::string field = SubjectField(subject);
  FuzzRequire(field.starts_with("Subject:"), "the field does not start with its name");
  FuzzRequire(LinesEndInCrLf(field), "a CR or LF of the subject reached the header");
  size_t lineStart = 0;
  for (size_t i = 0; i < field.size(); ++i) {
    const auto byte = static_cast<unsigned char>(field[i]);
    FuzzRequire(byte == '\r' || byte == '\n' || (byte >= 0x20 && byte < 0x7F), "a byte a header cannot hold");
    if (byte == '\n') {
      // Folded lines begin with a blank, so no subject can start a header field of its own.
      FuzzRequire(i + 1 == field.size() || field[i + 1] == ' ', "a folded line without its blank");
      // "Subject:" and a plain subject of 78 characters make the longest line.
      FuzzRequire(i - 1 - lineStart <= 8 + 78, "a header line longer than a plain subject makes");
      lineStart = i + 1;
    }
  }
}

void CheckBody(const std::string& path) {
  CTextFile file;
  FuzzRequire(file.Open(path), "cannot open the body file");
  const MailBody body = ReadMailBody(file);
  FuzzRequire(body.readError == 0, "a plain file failed to read");
  if (body.overlongLine != 0) return;
  FuzzRequire(LinesEndInCrLf(body.data), "a body line without CR LF");
  size_t lineStart = 0;
  for (size_t i = 0; i < body.data.size(); ++i) {
    FuzzRequire(static_cast<unsigned char>(body.data[i]) < 0x80, "an 8-bit byte in a 7-bit body");
    if (body.data[i] != '\n') continue;
    const std::string line = body.data.substr(lineStart, i - 1 - lineStart);
    // A lone period would end the message early; a doubled one adds one character to the limit.
    FuzzRequire(line != ".", "a lone period in the body");
    FuzzRequire(line.size() <= kMailLineLimit + (line.starts_with("..") ? 1 : 0), "a body line over the limit");
    lineStart = i + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  CheckSubject(input.substr(0, newline));
  const std::string path = FuzzFolder() + "/body.asm";
  const size_t bodyStart = newline == std::string::npos ? size : newline + 1;
  WriteFuzzFile(path, data + bodyStart, size - bodyStart);
  CheckBody(path);
  return 0;
}
