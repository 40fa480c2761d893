#include "mail_header.h"

#include <unistd.h>

#include <cstdio>
#include <random>

#include "base64.h"

namespace {

// A longer subject is encoded and folded: RFC 5322 asks for lines of at most 78 characters.
constexpr size_t kPlainSubjectLimit = 78;
// Bytes per encoded word: 33 bytes are 44 base64 characters, so "Subject: " and one word make 65.
constexpr size_t kWordBytes = 33;

// The names of RFC 5322, never the locale's.
constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Length of the UTF-8 sequence that begins at `at`, or 0 when none valid does.
size_t Utf8SequenceLength(const std::string& text, size_t at) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = lead < 0x80                    ? 1
                  : lead >= 0xC2 && lead <= 0xDF ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  // Overlong forms, surrogates and code points past U+10FFFF.
  if ((lead == 0xE0 && byte(at + 1) < 0xA0) || (lead == 0xED && byte(at + 1) > 0x9F) ||
      (lead == 0xF0 && byte(at + 1) < 0x90) || (lead == 0xF4 && byte(at + 1) > 0x8F)) {
    return 0;
  }
  return length;
}

bool IsUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    size_t length = Utf8SequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

}  // namespace

std::string SubjectField(const std::string& subject) {
  // The subject comes from the student's file name: a control byte there must not reach the header.
  std::string text = subject;
  bool ascii = true;
  for (char& c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = ' ';
    if (byte >= 0x80) ascii = false;
  }
  if (ascii && text.size() <= kPlainSubjectLimit) return "Subject:" + text + "\r\n";

  // A file name need not be UTF-8; as Latin-1 every byte still arrives as itself.
  const bool utf8 = IsUtf8(text);
  const std::string start = utf8 ? "=?UTF-8?B?" : "=?ISO-8859-1?B?";
  std::string field = "Subject:";
  for (size_t at = 0; at < text.size();) {
    // A word never splits a character: RFC 2047 wants each word decodable by itself.
    size_t end = at;
    while (end < text.size()) {
      size_t length = utf8 ? Utf8SequenceLength(text, end) : 1;
      if (end + length - at > kWordBytes) break;
      end += length;
    }
    field += (at == 0 ? " " : "\r\n ") + start + Base64(text.substr(at, end - at)) + "?=";
    at = end;
  }
  return field + "\r\n";
}

std::string MailDate(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  const long offsetMinutes = local.tm_gmtoff / 60;
  const long magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  char text[64];
  std::snprintf(text, sizeof text, "%s, %d %s %d %02d:%02d:%02d %c%02ld%02ld", kDays[local.tm_wday],
                local.tm_mday, kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min,
                local.tm_sec, offsetMinutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  return text;
}

std::string NewMessageId(std::time_t when, const std::string& sender) {
  std::random_device source;
  const unsigned long long random = (static_cast<unsigned long long>(source()) << 32) | source();
  const size_t at = sender.rfind('@');
  const std::string domain =
      at == std::string::npos || at + 1 == sender.size() ? "localhost" : sender.substr(at + 1);
  char text[96];
  std::snprintf(text, sizeof text, "%lld.%ld.%016llx@", static_cast<long long>(when),
                static_cast<long>(getpid()), random);
  return text + domain;
}

std::string MailHeaderBlock(const MailHeaderFields& fields) {
  return "To: " + fields.to + "\r\n" + SubjectField(fields.subject) + "From: " + fields.from + "\r\n" +
         "Date: " + MailDate(fields.date) + "\r\n" + "Message-ID: <" + fields.messageId + ">\r\n" +
         "MIME-Version: 1.0\r\n" + "Content-Type: text/plain; charset=us-ascii\r\n" + "\r\n";
}
