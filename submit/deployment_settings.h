#pragma once

#include <array>
#include <string>

/// How the connection to the mail server is protected.
enum class MailSecurity { None, StartTls, Tls };

/// Values of a deployment of Carrowby: the course's mailbox and the institution's mail servers.
/// Read from a key=value file installed with the program; built-in defaults use example.edu.
struct DeploymentSettings {
  std::string recipientMailbox;             // the course submission mailbox, also the "To: " line
  std::string serverSuffix;                 // the default server pattern is "?" + serverSuffix
  std::array<std::string, 2> domainLabels;  // "@..." labels of the two mail-domain buttons
  std::array<std::string, 14> instructors;  // names of the discussion sections, in list order
  int port = 25;                            // the server's SMTP port
  int connectTimeoutSeconds = 0;            // limit for making the connection; see DefaultDeploymentSettings
  int replyTimeoutSeconds = 0;              // limit for each reply, and for each piece the client sends
  MailSecurity security = MailSecurity::None;  // plain, STARTTLS on the plain port, or TLS from the start
  std::string caFile;          // a course's own CA certificates besides the system's; may be empty
  bool login = false;          // whether the student logs in to the server (only inside TLS)
  std::string authUserSuffix;  // appended to the unique name to make the login user name

  /// The mail server name the program starts with.
  std::string DefaultServerPattern() const { return "?" + serverSuffix; }

  bool operator==(const DeploymentSettings&) const = default;
};

/// The built-in defaults.
DeploymentSettings DefaultDeploymentSettings();

/// Reads `path` over the defaults; a missing file leaves the defaults. False with `error` set when
/// the file exists but cannot be read or holds a bad line.
bool LoadDeploymentSettings(const std::string& path, DeploymentSettings& settings, std::string* error);

/// The settings file installed with the program (its path is fixed when the program is built).
std::string InstalledSettingsPath();
