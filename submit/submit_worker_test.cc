/*
 * Runs SubmitWorker against real loopback servers and checks both ends of the exchange. FakeForm
 * records what the worker tells the dialog, in order, while the capture server or a scripted peer
 * shows what reached the network. The fixture gives each test a fresh folder, a good file and
 * settings that work; a test then spoils or replaces one part. The port in m_deployment must be
 * set before the worker runs, either by StartServer or from a peer.
 */
#include "submit_worker.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "scripted_smtp_peer.h"
#include "smtp_capture_server.h"
#include "stable_mail_text.h"

namespace {

constexpr char kSentBox[] =
    "box Submit complete: Your project has been sent.\nCHECK YOUR EMAIL to verify that the project was "
    "received correctly.\nIf you do not receive a response with the next few hours, contact your GSI.";
// Only the start that the failure boxes share; each case adds its step, code and server details.
constexpr char kFailedBox[] =
    "box Submit failed: Submit failed.  Be sure you are connected to the internet.\n";

// The dialog's side, recorded call by call.
class FakeForm : public ISubmitForm {
 public:
  explicit FakeForm(std::string server) : m_server(std::move(server)) {}
  // Busy changes, boxes and the dialog's end go into one list, so a single comparison checks their
  // order as well as their content.
  void SetFormBusy(bool busy) override { m_calls.push_back(busy ? "busy" : "idle"); }
  void ShowBox(const std::string& text, const std::string& title) override {
    m_calls.push_back("box " + title + ": " + text);
  }
  // Not recorded, so the expected lists hold only what the worker tells the form to do.
  std::string MailServerName() override { return m_server; }
  void EndDialog(int result) override { m_calls.push_back("end " + std::to_string(result)); }

  std::vector<std::string> m_calls;

 private:
  std::string m_server;
};

class SubmitWorkerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    m_folder = std::filesystem::temp_directory_path() / ("submit_worker_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(m_folder);
    m_settings.senderAddress = "lee@example.edu";
    m_settings.fileName = (m_folder / "p3.asm").string();
    m_settings.programNumber = "3";
    m_settings.discussion = "002 - Instructor 1";
    std::ofstream(m_settings.fileName, std::ios::binary) << ".ORIG x3000\nHALT\n.END\n";
    m_deployment = DefaultDeploymentSettings();
    // Bounds each wait of the client, so that a server that falls silent fails the test rather
    // than holding it up.
    m_deployment.connectTimeoutSeconds = m_deployment.replyTimeoutSeconds = 10;
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  void StartServer() {
    std::string error;
    ASSERT_TRUE(m_server.Start(&error)) << error;
    // The port is known only after a successful start, so this must come before the call to
    // SubmitWorker.
    m_deployment.port = m_server.Port();
  }

  std::filesystem::path m_folder;
  FormSettings m_settings;
  DeploymentSettings m_deployment;
  SmtpCaptureServer m_server;
};

// Guards the outcome of a good submission: subject, sender, recipient, then idle, box and the end.
TEST_F(SubmitWorkerTest, SubmitsTheFileAndEndsTheDialog) {
  StartServer();
  FakeForm form("127.0.0.1");
  EXPECT_EQ(SubmitWorker(m_settings, m_deployment, form), 0);
  EXPECT_EQ(form.m_calls, (std::vector<std::string>{"idle", kSentBox, "end 0"}));
  EXPECT_EQ(m_server.Subject(), m_settings.fileName + " -- 3 -- 002 - Instructor 1");
  // The subject holds the temporary path, which differs from run to run; it is checked above and
  // replaced by a marker here. The file was written with bare line feeds, so the expected CRLF
  // endings also check the conversion for mail.
  EXPECT_EQ(WithSubjectMarked(StableMailText(m_server.Message())),
            "To: " + m_deployment.recipientMailbox +
                "\r\nSubject: <subject>\r\nFrom: lee@example.edu\r\nDate: <date>\r\nMessage-ID: <id>\r\n"
                "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\n"
                ".ORIG x3000\r\nHALT\r\n.END\r\n");
  EXPECT_EQ(m_server.Envelope(),
            "helo [127.0.0.1]\nfrom lee@example.edu\nto " + m_deployment.recipientMailbox + "\n");
}

// Guards the choice of server: only the default pattern exactly gets the sender's first letter.
TEST_F(SubmitWorkerTest, ServerNameRule) {
  StartServer();
  struct ServerCase {
    const char* name;
    const char* suffix;
    const char* formServer;
    const char* sender;
    const char* tried;  // the server named in the failure box; null when the file was sent
  } const cases[] = {
      {"default pattern takes the letter", "ocalhost", "?ocalhost", "lee@example.edu", nullptr},
      {"another letter, another host", ".mail.invalid", "?.mail.invalid", "jdoe@example.edu",
       "j.mail.invalid"},
      {"a typed name with ? is used as typed", ".mail.example.edu", "?.mail.invalid", "lee@example.edu",
       "?.mail.invalid"},
      {"a typed name is used unchanged", "ocalhost", "localhost", "jdoe@example.edu", nullptr},
  };
  // The cases that send all arrive at "localhost", so one capture server serves the whole table.
  // The others use names under .invalid, a domain reserved so that it never resolves, and must
  // fail at the name lookup.
  for (const ServerCase& server : cases) {
    SCOPED_TRACE(server.name);
    // The suffix decides the default pattern. In the third case it makes "?.mail.example.edu",
    // which differs from the typed "?.mail.invalid", so the '?' must survive into the name tried.
    m_deployment.serverSuffix = server.suffix;
    m_settings.senderAddress = server.sender;
    FakeForm form(server.formServer);
    SubmitWorker(m_settings, m_deployment, form);
    if (!server.tried) {
      EXPECT_EQ(form.m_calls, (std::vector<std::string>{"idle", kSentBox, "end 0"}));
      continue;
    }
    // Stops the test here if a call is missing, because the lines below index both entries.
    ASSERT_EQ(form.m_calls.size(), 2u);
    EXPECT_EQ(form.m_calls[0], "idle");
    // The code in the parentheses comes from the resolver and may differ between systems, so the
    // text is checked only before and after it.
    const std::string box = std::string(kFailedBox) + "Unable to resolve server name (";
    EXPECT_EQ(form.m_calls[1].substr(0, box.size()), box);
    EXPECT_TRUE(form.m_calls[1].ends_with(")\n\nServer: " + std::string(server.tried) + ", port " +
                                          std::to_string(m_deployment.port)))
        << form.m_calls[1];
  }
}

// Guards that a file that cannot be opened stops the worker before any connection is made.
TEST_F(SubmitWorkerTest, MissingFileMakesNoConnection) {
  // The second name is a folder, which would open for reading; it must give the same box as a
  // missing file.
  std::filesystem::create_directory(m_folder / "p4");
  for (const char* name : {"no-such-file.asm", "p4"}) {
    SCOPED_TRACE(name);
    ScriptedSmtpPeer peer({"220 ready\r\n"});
    m_deployment.port = peer.Port();
    m_settings.fileName = (m_folder / name).string();
    FakeForm form("127.0.0.1");
    EXPECT_EQ(SubmitWorker(m_settings, m_deployment, form), 0);
    EXPECT_EQ(form.m_calls,
              (std::vector<std::string>{"idle", "box Submit error: Unable to open specified file."}));
    // Ends the peer's thread before Accepted() is read. A connection already waiting would still
    // be accepted first, so a false result shows that the worker made none.
    peer.Received();
    EXPECT_FALSE(peer.Accepted());
  }
  // Opening the file must not create it as a side effect.
  EXPECT_FALSE(std::filesystem::exists(m_folder / "no-such-file.asm")) << "the worker created the file";
}

// Guards the failure boxes: the step and its code, then the server and port tried and what the
// server said; the form left idle, nothing delivered, and a second try through a good server works.
TEST_F(SubmitWorkerTest, FailureBoxes) {
  const RefusingLoopbackPort refusing;
  ASSERT_NE(refusing.Port(), 0);
  const std::string longLine = (m_folder / "long.asm").string();
  // The second line is "; " and 997 dashes, 2 + 997 = 999 characters, one more than the limit of
  // 998. The line before it makes the expected line number 2.
  std::ofstream(longLine, std::ios::binary) << ".ORIG x3000\n; " << std::string(997, '-') << "\n.END\n";
  struct FailureCase {
    const char* name;
    std::vector<std::string> turns;  // empty: the refusing port
    std::string file;                // empty: the good file
    std::string box;
  } const cases[] = {
      {"refused sender",
       {"220 ready\r\n", "250 hello\r\n", "550 5.1.0 unknown sender\r\n", "221 bye\r\n"},
       "",
       std::string(kFailedBox) + "Server denied sender (0)\n\nServer: 127.0.0.1, port <port>\n"
                                 "The server said: 550 5.1.0 unknown sender"},
      {"refused connection",
       {},
       "",
       std::string(kFailedBox) + "Unable to connect to server (" + std::to_string(ECONNREFUSED) +
           ")\n\nServer: 127.0.0.1, port <port>"},
      {"unreadable file",
       {"220 ready\r\n"},
       "/proc/self/mem",  // opens, but a read at its start fails
       std::string(kFailedBox) + "File transfer failed (" + std::to_string(EIO) + ")"},
      {"a line too long for mail",
       {"220 ready\r\n"},
       longLine,
       "box Submit error: Line 2 of the file is longer than 998 characters, the most a mail line may hold.\n"
       "Nothing was sent: shorten the line, then submit again."},
  };
  for (const FailureCase& failure : cases) {
    SCOPED_TRACE(failure.name);
    // Also built for the refusing case, where nothing connects to it, so that the DATA check below
    // can run for each row.
    ScriptedSmtpPeer peer(failure.turns.empty() ? std::vector<std::string>{} : failure.turns);
    m_deployment.port = failure.turns.empty() ? refusing.Port() : peer.Port();
    // A copy, so that a case with its own file leaves m_settings good for the last submission.
    FormSettings settings = m_settings;
    if (!failure.file.empty()) settings.fileName = failure.file;
    FakeForm form("127.0.0.1");
    SubmitWorker(settings, m_deployment, form);
    std::string box = failure.box;
    // Ports are picked at run time, so the table holds a marker of 6 characters that is replaced
    // here. The two boxes without it describe failures that name no server.
    if (size_t port = box.find("<port>"); port != std::string::npos) {
      box.replace(port, 6, std::to_string(m_deployment.port));
    }
    // The list ends with the box: a failed submission must not end the dialog.
    EXPECT_EQ(form.m_calls, (std::vector<std::string>{"idle", box}));
    EXPECT_EQ(peer.Received().find("DATA"), std::string::npos) << "a message was sent";
  }
  // The same settings and file now go to a server that accepts them, which shows that the earlier
  // failures left nothing behind that blocks a new try.
  StartServer();
  FakeForm form("127.0.0.1");
  SubmitWorker(m_settings, m_deployment, form);
  EXPECT_EQ(form.m_calls, (std::vector<std::string>{"idle", kSentBox, "end 0"}));
}

// Guards the subject: as long as the form makes it, it arrives whole.
TEST_F(SubmitWorkerTest, LongSubjectArrivesWhole) {
  StartServer();
  // The discussion alone exceeds the 998 characters a mail line may hold, so the subject cannot
  // fit on one header line within that limit.
  m_settings.discussion = std::string(1023, 'd');
  FakeForm form("127.0.0.1");
  SubmitWorker(m_settings, m_deployment, form);
  EXPECT_EQ(m_server.Subject(), m_settings.fileName + " -- 3 -- " + m_settings.discussion);
}

}  // namespace
