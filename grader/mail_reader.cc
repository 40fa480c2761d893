/*
 * Reads mail from an mbox, a single message file or a Maildir and turns each message into a
 * submission or a skipped entry with its reason. The three readers meet in AddMessage, which takes
 * the subject apart, finds the sender and decodes the body. Reading order is kept, because it
 * decides between submissions with equal dates. A reader returns false with an error when a file
 * or folder cannot be read; a mail that cannot be used does not stop it.
 */
#include "mail_reader.h"

#include <fcntl.h>
#include <gmime/gmime.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "console_text.h"
#include "subject.h"

namespace {

// GLib objects released when the holder goes.
struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
// For references the caller must give back. Objects that GMime merely lends, such as a part inside
// a message, stay plain pointers and must not be put in here.
template <typename T>
using Owned = std::unique_ptr<T, Unref>;

// Memory allocated by GLib has to go back through g_free, not delete.
struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};

// Each reader that uses GMime calls this first. The once_flag makes repeated calls, also from
// several threads, initialise the library a single time.
void InitMime() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

// The address part with its domain in lower case, which is how mail servers compare it.
std::string NormalAddress(std::string address) {
  // The last @ is taken because a quoted local part may contain one. The local part keeps its
  // case, since a server may tell case apart there.
  const size_t at = address.rfind('@');
  if (at != std::string::npos) {
    std::transform(address.begin() + static_cast<std::ptrdiff_t>(at), address.end(),
                   address.begin() + static_cast<std::ptrdiff_t>(at),
                   [](unsigned char c) { return std::tolower(c); });
  }
  return address;
}

// The first mailbox of an address header such as From or Return-Path.
std::string FirstMailbox(InternetAddressList* list) {
  if (!list) return {};
  for (int i = 0; i < internet_address_list_length(list); ++i) {
    InternetAddress* address = internet_address_list_get_address(list, i);
    // A group entry is not a mailbox and is passed over, as is a mailbox with an empty address.
    // The result is a copy, so it outlives the list.
    if (INTERNET_ADDRESS_IS_MAILBOX(address)) {
      const char* text = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address));
      if (text && *text) return text;
    }
  }
  return {};
}

std::string HeaderMailbox(GMimeMessage* message, const char* header) {
  const char* value = g_mime_object_get_header(GMIME_OBJECT(message), header);
  if (!value) return {};
  // Parsing makes a new list that is ours to release; the header text still belongs to the
  // message. A header that yields no list gives a null pointer, which FirstMailbox answers with an
  // empty string.
  Owned<InternetAddressList> list(internet_address_list_parse(nullptr, value));
  return FirstMailbox(list.get());
}

// "From SENDER DATE" as an mbox writes it; a writer with no envelope at hand puts MAILER-DAEMON.
std::string MarkerSender(const char* marker) {
  if (!marker || std::strncmp(marker, "From ", 5) != 0) return {};
  std::string sender(marker + 5);
  // The sender ends at the first blank or line break; without one, the rest of the line is taken.
  sender = sender.substr(0, sender.find_first_of(" \t\r\n"));
  return sender == "MAILER-DAEMON" ? std::string() : sender;
}

// The student: From, else the envelope sender a server recorded, else the mbox's From line.
std::string Student(GMimeMessage* message, const char* marker) {
  std::string student = FirstMailbox(g_mime_message_get_from(message));
  if (student.empty()) student = HeaderMailbox(message, "Return-Path");
  if (student.empty()) student = HeaderMailbox(message, "X-MailFrom");
  if (student.empty()) student = MarkerSender(marker);
  return NormalAddress(student);
}

// The part holding the source: the message itself, or the first text/plain part of a multipart.
GMimePart* SourcePart(GMimeObject* object) {
  // Multiparts may be nested, so the search goes into each part in turn and stops at the first
  // match. For a text part beside an attachment, the one that comes first wins if both are
  // text/plain.
  if (GMIME_IS_MULTIPART(object)) {
    GMimeMultipart* multipart = GMIME_MULTIPART(object);
    for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i) {
      if (GMimePart* part = SourcePart(g_mime_multipart_get_part(multipart, i))) return part;
    }
    return nullptr;
  }
  if (!GMIME_IS_PART(object)) return nullptr;
  GMimeContentType* type = g_mime_object_get_content_type(object);
  // A part with another declared type, such as text/html, is not used.
  if (type && !g_mime_content_type_is_type(type, "text", "plain")) return nullptr;
  // The part still belongs to its message and is valid only as long as the message is.
  return GMIME_PART(object);
}

// The body's bytes with the transfer encoding undone and its charset turned into console bytes.
bool BodyBytes(GMimePart* part, std::string& bytes, std::string& reason) {
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  if (!content) {
    reason = "the mail has no body";
    return false;
  }
  Owned<GMimeStream> memory(g_mime_stream_mem_new());
  // Writing the wrapper to a stream is what undoes base64 or quoted-printable.
  if (g_mime_data_wrapper_write_to_stream(content, memory.get()) < 0) {
    reason = "the body cannot be decoded";
    return false;
  }
  GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
  // Copied, because the array belongs to the memory stream.
  std::string raw(reinterpret_cast<const char*>(array->data), array->len);
  const char* charset = g_mime_object_get_content_type_parameter(GMIME_OBJECT(part), "charset");
  std::string utf8 = raw;
  // UTF-8, ASCII and a missing charset need no conversion; the bytes go on unchanged.
  if (charset && g_ascii_strcasecmp(charset, "utf-8") != 0 && g_ascii_strcasecmp(charset, "us-ascii") != 0) {
    gsize written = 0;
    // A null result means an unknown charset or bytes that do not fit it. The length comes from
    // `written`, so a zero byte in the text does not cut it short.
    std::unique_ptr<char, GFree> converted(
        g_convert(raw.data(), static_cast<gssize>(raw.size()), "UTF-8", charset, nullptr, &written, nullptr));
    if (!converted) {
      reason = "the body is not in its charset " + std::string(charset);
      return false;
    }
    utf8.assign(converted.get(), written);
  }
  // LC-2 characters are bytes: a source whose every character has one is assembled as those bytes.
  if (!Utf8ToConsoleBytes(utf8, bytes)) bytes = utf8;
  return true;
}

// Takes both kinds of slash, since the name was typed on the sender's system: "work\p.asm" and
// "work/p.asm" both give "p.asm".
std::string BaseName(const std::string& file) {
  const size_t slash = file.find_last_of("/\\");
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

// Leaves exactly one trace of each mail in the collection: a submission, or a skipped entry under
// the same origin. The checks run in order of subject, sender and body, and the first to fail
// gives the reason.
void AddMessage(GMimeMessage* message, const char* marker, const std::string& origin,
                Collection& collection) {
  const char* subject = g_mime_message_get_subject(message);
  const std::optional<SubmissionSubject> parts = ParseSubject(subject ? subject : "");
  if (!parts) {
    // A missing subject gets its own reason, although it was parsed as an empty one.
    collection.skipped.push_back(
        {origin, subject ? "the subject is not FILE -- PROGRAM -- DISCUSSION: " + std::string(subject)
                         : "the mail has no subject"});
    return;
  }
  Submission submission;
  submission.student = Student(message, marker);
  if (submission.student.empty()) {
    collection.skipped.push_back({origin, "the mail names no sender"});
    return;
  }
  submission.file = BaseName(parts->file);
  submission.program = parts->program;
  submission.discussion = parts->discussion;
  submission.origin = origin;
  // A mail without a usable date leaves the field empty, which ranks it as the oldest when the
  // latest is chosen.
  if (GDateTime* date = g_mime_message_get_date(message)) submission.date = g_date_time_to_unix(date);
  GMimePart* part = SourcePart(g_mime_message_get_mime_part(message));
  // This reason stands when there is no part; BodyBytes replaces it when decoding fails.
  std::string reason = "the mail has no text/plain part";
  if (!part || !BodyBytes(part, submission.source, reason)) {
    collection.skipped.push_back({origin, reason});
    return;
  }
  collection.Add(std::move(submission));
}

// On failure the holder is empty and `error` names the path. The GError is ours to free once its
// message has been copied.
Owned<GMimeStream> OpenStream(const std::string& path, std::string& error) {
  GError* failure = nullptr;
  Owned<GMimeStream> stream(g_mime_stream_fs_open(path.c_str(), O_RDONLY, 0, &failure));
  if (!stream) {
    error = path + ": " + (failure ? failure->message : "cannot be read");
    if (failure) g_error_free(failure);
  }
  return stream;
}

}  // namespace

bool ReadMbox(const std::string& path, Collection& collection, std::string& error) {
  InitMime();
  Owned<GMimeStream> stream = OpenStream(path, error);
  if (!stream) return false;
  Owned<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  // Has to be set before the first message is read, or the whole file would be parsed as a single
  // mail.
  g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MBOX);
  for (int number = 1; !g_mime_parser_eos(parser.get()); ++number) {
    Owned<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
    // Nothing at the first position means the file is no mbox, which is reported as skipped. At a
    // later position it ends the reading, and the mails before it are kept.
    if (!message) {
      if (number == 1)
        collection.skipped.push_back({path, "no mail in mbox form (a first line \"From ...\")"});
      break;
    }
    // Asked for after the message is built, since it is the From line of that message. The string
    // is ours to free.
    std::unique_ptr<char, GFree> marker(g_mime_parser_get_mbox_marker(parser.get()));
    // Numbered from 1, so the third mail has the origin "path #3".
    AddMessage(message.get(), marker.get(), path + " #" + std::to_string(number), collection);
  }
  return true;
}

// A file without a mail is a skipped entry and still counts as success, so one such file does not
// end the reading of a Maildir.
bool ReadMessageFile(const std::string& path, Collection& collection, std::string& error) {
  InitMime();
  Owned<GMimeStream> stream = OpenStream(path, error);
  if (!stream) return false;
  Owned<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  Owned<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
  if (!message) {
    collection.skipped.push_back({path, "no mail"});
    return true;
  }
  // There is no mbox From line here, so the student has to come from the headers.
  AddMessage(message.get(), nullptr, path, collection);
  return true;
}

bool ReadMaildir(const std::string& path, Collection& collection, std::string& error) {
  std::vector<std::filesystem::path> files;
  // The third Maildir folder, tmp, holds mails still being delivered and is left alone.
  for (const char* folder : {"cur", "new"}) {
    std::error_code failure;
    // The error_code forms report a failure instead of throwing. Either folder missing ends the
    // call before any mail is read.
    for (std::filesystem::directory_iterator it(std::filesystem::path(path) / folder, failure), end;
         !failure && it != end; it.increment(failure)) {
      if (it->is_regular_file(failure)) files.push_back(it->path());
    }
    if (failure) {
      error = (std::filesystem::path(path) / folder).string() + ": " + failure.message();
      return false;
    }
  }
  // In the order of delivery: by the time each file was written (Maildir names do not sort by
  // time within a second), then by name.
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> byTime;
  for (const std::filesystem::path& file : files) {
    std::error_code ignored;
    // A file whose time cannot be read gets the smallest time and sorts first.
    byTime.emplace_back(std::filesystem::last_write_time(file, ignored), file);
  }
  std::sort(byTime.begin(), byTime.end(), [](const auto& a, const auto& b) {
    // Ties compare the file name without its folder, so mails from "cur" and "new" mix by name.
    return a.first != b.first ? a.first < b.first : a.second.filename() < b.second.filename();
  });
  files.clear();
  for (auto& [time, file] : byTime) files.push_back(std::move(file));
  for (const std::filesystem::path& file : files) {
    // A file that cannot be opened ends the reading; what was read before it stays in the
    // collection.
    if (!ReadMessageFile(file.string(), collection, error)) return false;
  }
  return true;
}
