#include "mail_body.h"

#include <cerrno>

MailBody ReadMailBody(CTextFile& file) {
  MailBody body;
  std::string line;
  size_t lineNumber = 1;
  char chunk[4096];
  for (;;) {
    errno = 0;
    size_t length = file.GetLine(chunk, sizeof chunk);
    if (length == 0) {
      // Sending now would deliver part of the file as if it were all of it.
      if (file.Error()) {
        body.readError = errno != 0 ? errno : EIO;
        return body;
      }
      if (line.empty()) return body;
    } else {
      line.append(chunk, length);
      if (line.back() != '\n' && !file.AtEnd()) continue;
    }
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (line.size() > kMailLineLimit) {
      body.overlongLine = lineNumber;
      return body;
    }
    // A CR without its LF is no line end to a mail server, and some take "\r.\r\n" for the end of
    // the message: it goes out as a blank, like the bytes that 7-bit mail cannot hold.
    for (char& c : line) {
      if (static_cast<unsigned char>(c) >= 0x80 || c == '\r') c = ' ';
    }
    if (!line.empty() && line[0] == '.') body.data += '.';
    body.data += line;
    body.data += "\r\n";
    line.clear();
    ++lineNumber;
  }
}
