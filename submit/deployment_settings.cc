/*
 * Parses a key=value file over settings the caller already holds, and supplies the built-in values
 * to start from. The loader reads the whole file into memory, cuts it into trimmed lines and hands
 * each pair to one function that finds the member by its key, checks the value and stores it in a
 * working copy. The first bad line ends the load. Login is checked against security only after the
 * last line, and the copy replaces the caller's settings only when that passes too.
 */
#include "deployment_settings.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "text_file.h"

namespace {

// CR counts as a blank, so trimming a line also takes off the first half of a CR LF.
constexpr char kBlanks[] = " \t\r";

std::string_view Trim(std::string_view text) {
  size_t first = text.find_first_not_of(kBlanks);
  // An all-blank text must stop here: substr throws when it is given npos as a start.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The text must be a number from end to end: "25x" stops at the x and fails, as do an empty text,
// a leading plus and a value too large for int. `number` is written only on success.
bool ParseNumber(std::string_view text, int low, int high, int& number) {
  int value = 0;
  auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (failure != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
  number = value;
  return true;
}

// Applies one key=value pair; false with `problem` set when the key is unknown or the value bad.
bool ApplySetting(std::string_view key, std::string_view value, DeploymentSettings& settings,
                  std::string& problem) {
  if (key == "security") {
    if (value == "none")
      settings.security = MailSecurity::None;
    else if (value == "starttls")
      settings.security = MailSecurity::StartTls;
    else if (value == "tls")
      settings.security = MailSecurity::Tls;
    else {
      problem = "security must be none, starttls or tls";
      return false;
    }
    return true;
  }
  if (key == "auth") {
    if (value != "none" && value != "login") {
      problem = "auth must be none or login";
      return false;
    }
    settings.login = value == "login";
    return true;
  }
  // Both may be empty: no CA of the course's own, a user name that is the unique name alone.
  if (key == "ca_file" || key == "auth_user_suffix") {
    (key == "ca_file" ? settings.caFile : settings.authUserSuffix) = value;
    return true;
  }

  // Numbered keys count from 1, so domain_label_2 is index 1. A number past the array, such as
  // instructor_15, matches nothing here and ends below as an unknown key.
  std::string* text = nullptr;
  if (key == "recipient_mailbox") text = &settings.recipientMailbox;
  if (key == "server_suffix") text = &settings.serverSuffix;
  for (size_t i = 0; i < settings.domainLabels.size(); ++i) {
    if (key == "domain_label_" + std::to_string(i + 1)) text = &settings.domainLabels[i];
  }
  for (size_t i = 0; i < settings.instructors.size(); ++i) {
    if (key == "instructor_" + std::to_string(i + 1)) text = &settings.instructors[i];
  }
  if (text) {
    if (value.empty()) {
      problem = "empty value for " + std::string(key);
      return false;
    }
    if (key.starts_with("domain_label_") && value[0] != '@') {
      problem = std::string(key) + " must begin with @";
      return false;
    }
    *text = value;
    return true;
  }

  int* number = nullptr;
  int low = 1;
  int high = 3600;
  if (key == "port") {
    number = &settings.port;
    high = 65535;
  }
  if (key == "connect_timeout_seconds") number = &settings.connectTimeoutSeconds;
  if (key == "reply_timeout_seconds") number = &settings.replyTimeoutSeconds;
  if (!number) {
    problem = "unknown key " + std::string(key);
    return false;
  }
  if (!ParseNumber(value, low, high, *number)) {
    problem =
        std::string(key) + " must be a number from " + std::to_string(low) + " to " + std::to_string(high);
    return false;
  }
  return true;
}

}  // namespace

// Security, login, CA file and user suffix are not set here and keep their member initialisers:
// None, false and two empty strings.
DeploymentSettings DefaultDeploymentSettings() {
  DeploymentSettings settings;
  settings.recipientMailbox = "lc2-submit@example.edu";
  settings.serverSuffix = ".mail.example.edu";
  settings.domainLabels = {"@example.edu", "@eecs.example.edu"};
  for (size_t i = 0; i < settings.instructors.size(); ++i) {
    settings.instructors[i] = "Instructor " + std::to_string(i + 1);
  }
  settings.port = 25;
  // The RFC 5321 client limit for the greeting, MAIL and RCPT; the kernel gives up a connect sooner.
  settings.connectTimeoutSeconds = 300;
  settings.replyTimeoutSeconds = 300;
  return settings;
}

bool LoadDeploymentSettings(const std::string& path, DeploymentSettings& settings, std::string* error) {
  CTextFile file;
  if (!file.Open(path)) {
    if (errno == ENOENT) return true;
    if (error) *error = path + ": " + std::strerror(errno);
    return false;
  }
  std::string content;
  char chunk[4096];
  while (size_t n = file.Read(chunk, sizeof chunk)) content.append(chunk, n);
  if (file.Error()) {
    if (error) *error = path + ": read error";
    return false;
  }

  // Values are taken into a copy, so that a bad file leaves `settings` as it was.
  DeploymentSettings loaded = settings;
  std::string_view rest = content;
  // The security line may come after the auth line, so the pair can be judged only at the end;
  // this keeps the line to name then. With repeated keys the last one wins.
  int authLine = 0;
  for (int lineNumber = 1; !rest.empty(); ++lineNumber) {
    // A last line without a newline gives npos: substr then takes all that is left, and `rest`
    // becomes empty, which ends the loop.
    size_t end = rest.find('\n');
    std::string_view line = Trim(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.empty() || line[0] == '#') continue;
    // The first equals sign splits the line, so a value may hold more of them.
    size_t equals = line.find('=');
    std::string problem = "not a key=value line";
    if (equals != std::string_view::npos &&
        ApplySetting(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), loaded, problem)) {
      if (Trim(line.substr(0, equals)) == "auth") authLine = lineNumber;
      continue;
    }
    if (error) *error = path + ":" + std::to_string(lineNumber) + ": " + problem;
    return false;
  }
  // A password must never cross the network in the clear.
  if (loaded.login && loaded.security == MailSecurity::None) {
    if (error)
      *error = path + ":" + std::to_string(authLine) + ": auth = login needs security = starttls or tls";
    return false;
  }
  settings = loaded;
  return true;
}

std::string InstalledSettingsPath() { return CARROWBY_SETTINGS_PATH; }
