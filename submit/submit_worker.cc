/*
 * Takes one filled form through to an outcome box: it checks that the file opens, settles the
 * subject, server and login, sends through a CSmtpConnection, then reports. The busy state is
 * cleared before a box is shown, since ShowBox returns only once the student closes it. Both
 * returns give 0, so the outcome reaches the student through the form alone.
 */
#include "submit_worker.h"

#include <filesystem>

#include "mail_body.h"
#include "smtp_connection.h"
#include "text_file.h"

namespace {

constexpr char kSentText[] =
    "Your project has been sent.\nCHECK YOUR EMAIL to verify that the project was received correctly.\n"
    "If you do not receive a response with the next few hours, contact your GSI.";

// What the student reads when the dialogue failed: the step and its code, then where and why.
std::string FailureText(const CSmtpConnection& connection, const std::string& server, int port) {
  std::string text = "Submit failed.  Be sure you are connected to the internet.\n" +
                     std::string(connection.GetErrorText()) + " (" +
                     std::to_string(connection.GetErrorCode()) + ")";
  // When no server was tried, there is no server, port or reply to name, so the text ends after
  // the step and its code.
  if (!connection.TriedServer()) return text;
  text += "\n\nServer: " + server + ", port " + std::to_string(port);
  if (!connection.GetServerReply().empty()) text += "\nThe server said: " + connection.GetServerReply();
  if (!connection.GetErrorReason().empty()) text += "\nReason: " + connection.GetErrorReason();
  return text;
}

std::string OverlongLineText(size_t line) {
  return "Line " + std::to_string(line) + " of the file is longer than " + std::to_string(kMailLineLimit) +
         " characters, the most a mail line may hold.\nNothing was sent: shorten the line, then submit "
         "again.";
}

}  // namespace

int SubmitWorker(const FormSettings& settings, const DeploymentSettings& deployment, ISubmitForm& form) {
  CSmtpConnection connection(deployment);
  CTextFile file;
  // A folder opens for reading on this system, yet it is no file to send and every read of it fails.
  std::error_code ignored;
  if (std::filesystem::is_directory(settings.fileName, ignored) || !file.Open(settings.fileName)) {
    form.SetFormBusy(false);
    form.ShowBox("Unable to open specified file.", "Submit error");
    return 0;
  }

  const std::string subject =
      settings.fileName + " -- " + settings.programNumber + " -- " + settings.discussion;

  // Taken once, before connecting: the student may change the setting while this runs.
  std::string server = form.MailServerName();
  if (server == deployment.DefaultServerPattern() && !settings.senderAddress.empty()) {
    server[0] = settings.senderAddress[0];
  }
  if (deployment.login) {
    const std::string uniqueName = settings.senderAddress.substr(0, settings.senderAddress.find('@'));
    connection.SetLogin(uniqueName + deployment.authUserSuffix, settings.password);
  }

  bool sent = connection.Send(server, settings.senderAddress, deployment.recipientMailbox, subject, file);
  form.SetFormBusy(false);
  if (sent) {
    form.ShowBox(kSentText, "Submit complete");
    form.EndDialog(0);
  } else if (connection.GetOverlongLine() != 0) {
    // Asked before the general failure text, because here the student must change the file, not
    // check the connection.
    form.ShowBox(OverlongLineText(connection.GetOverlongLine()), "Submit error");
  } else {
    form.ShowBox(FailureText(connection, server, deployment.port), "Submit failed");
  }
  return 0;
}
