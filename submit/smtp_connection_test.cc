#include "smtp_connection.h"

#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "scripted_smtp_peer.h"
#include "smtp_capture_server.h"

namespace {

using Peer = ScriptedSmtpPeer;

constexpr char kSender[] = "jdoe@example.edu";
constexpr char kMailbox[] = "lc2-submit@example.edu";

// Generous for every test but those about time limits, which set 1 s.
constexpr int kTestLimitSeconds = 10;

DeploymentSettings TestDeployment(int port, int limitSeconds = kTestLimitSeconds) {
  DeploymentSettings deployment = DefaultDeploymentSettings();
  deployment.recipientMailbox = kMailbox;
  deployment.port = port;
  deployment.connectTimeoutSeconds = limitSeconds;
  deployment.replyTimeoutSeconds = limitSeconds;
  return deployment;
}

// The lowest descriptor free now: Send must leave it free, having closed its socket.
int LowestFreeDescriptor() {
  int fd = dup(0);
  close(fd);
  return fd;
}

// A body file in the temporary folder, opened for Send.
class BodyFile {
 public:
  explicit BodyFile(const std::string& bytes) {
    m_path = std::filesystem::temp_directory_path() /
             ("smtp_connection_test_" + std::to_string(getpid()) + "_" + std::to_string(++s_count));
    std::ofstream(m_path, std::ios::binary) << bytes;
    m_file.Open(m_path.string());
  }
  ~BodyFile() {
    m_file.Close();
    std::filesystem::remove(m_path);
  }
  CTextFile& File() { return m_file; }

 private:
  static inline int s_count = 0;
  std::filesystem::path m_path;
  CTextFile m_file;
};

struct Outcome {
  bool sent;
  std::string text;
  int code;
  std::string wire;  // what the client sent
};

const std::vector<std::string> kGoodTurns = {"220 ready\r\n",        "250 hello\r\n",    "250 sender ok\r\n",
                                             "250 recipient ok\r\n", "354 go ahead\r\n", "250 queued\r\n",
                                             "221 bye\r\n"};

// The same turns with turn `index` replaced.
std::vector<std::string> TurnsWith(size_t index, const std::string& turn) {
  std::vector<std::string> turns = kGoodTurns;
  turns[index] = turn;
  return turns;
}

struct Dialogue {
  std::string sender = kSender;
  std::string recipient = kMailbox;
  std::string subject = "p1.asm -- 1 -- 002 - Instructor 1";
  std::string body = "ADD R1, R1, #1\n";
  std::string mailbox = kMailbox;
  int limitSeconds = kTestLimitSeconds;
};

Outcome RunAgainst(const std::vector<std::string>& turns, const Dialogue& dialogue = {}) {
  Peer peer(turns);
  EXPECT_NE(peer.Port(), 0);
  BodyFile body(dialogue.body);
  DeploymentSettings deployment = TestDeployment(peer.Port(), dialogue.limitSeconds);
  deployment.recipientMailbox = dialogue.mailbox;
  int freeBefore = LowestFreeDescriptor();
  CSmtpConnection connection(deployment);
  bool sent =
      connection.Send("127.0.0.1", dialogue.sender, dialogue.recipient, dialogue.subject, body.File());
  Outcome outcome{sent, connection.GetErrorText(), connection.GetErrorCode(), peer.Received()};
  EXPECT_EQ(LowestFreeDescriptor(), freeBefore) << "the socket was left open";
  return outcome;
}

// The bytes of a whole dialogue whose message body goes out as `wireBody`.
std::string Wire(const std::string& wireBody, const std::string& subject = Dialogue().subject) {
  return std::string("HELO 127.0.0.1\r\nMAIL FROM:<") + kSender + ">\r\nRCPT TO:<" + kMailbox +
         ">\r\nDATA\r\nTo: " + kMailbox + "\r\nSubject:" + subject + "\r\n\r\n" + wireBody + ".\r\nQUIT\r\n";
}

struct FailureCase {
  const char* name;
  std::vector<std::string> turns;
  const char* text;
  int code;
};

void ExpectFailures(const std::vector<FailureCase>& cases, const Dialogue& dialogue = {}) {
  for (const FailureCase& failure : cases) {
    SCOPED_TRACE(failure.name);
    Outcome outcome = RunAgainst(failure.turns, dialogue);
    EXPECT_FALSE(outcome.sent);
    EXPECT_STREQ(outcome.text.c_str(), failure.text);
    EXPECT_EQ(outcome.code, failure.code);
  }
}

// Guards the line ends and the layout on the wire: a real server must understand every line.
TEST(SmtpConnectionRealServer, FileArrivesByteExact) {
  SmtpCaptureServer server;
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  const std::string file = "; hello\r\n.ORIG x3000\n\tLEA R0, HELLO\n.\n\nHELLO .STRINGZ \"Hi!\"\n.END";
  BodyFile body(file);
  CSmtpConnection connection(TestDeployment(server.Port()));
  ASSERT_TRUE(connection.Send("127.0.0.1", kSender, kMailbox, "subj", body.File()))
      << connection.GetErrorText() << " (" << connection.GetErrorCode() << ")";

  const std::string wireBody =
      "; hello\r\n..ORIG x3000\r\n\tLEA R0, HELLO\r\n..\r\n\r\nHELLO .STRINGZ \"Hi!\"\r\n..END\r\n";
  EXPECT_EQ(server.RawBytes(), Wire(wireBody, "subj"));
  EXPECT_EQ(server.Message(), std::string("To: ") + kMailbox + "\r\nSubject:subj\r\n\r\n" +
                                  "; hello\r\n.ORIG x3000\r\n\tLEA R0, HELLO\r\n.\r\n\r\n"
                                  "HELLO .STRINGZ \"Hi!\"\r\n.END\r\n");
  EXPECT_EQ(server.Envelope(), std::string("helo 127.0.0.1\nfrom ") + kSender + "\nto " + kMailbox + "\n");
}

// Guards against header injection: a CR or LF in the subject would start new header lines.
TEST(SmtpConnectionRealServer, ControlBytesInSubjectBecomeBlanks) {
  SmtpCaptureServer server;
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  BodyFile body("x\n");
  CSmtpConnection connection(TestDeployment(server.Port()));
  ASSERT_TRUE(connection.Send("127.0.0.1", kSender, kMailbox, "a\r\nBcc: x@example.com\n.\r\n\tb\x7f\x01",
                              body.File()));
  EXPECT_EQ(server.Message(),
            std::string("To: ") + kMailbox + "\r\nSubject:a  Bcc: x@example.com .   b  \r\n\r\nx\r\n");
  EXPECT_EQ(server.MessageCount(), 1);
}

// Guards the dialogue rules that the client promises, case by case.
TEST(SmtpConnection, EdgeCases) {
  struct EdgeCase {
    const char* name;
    std::vector<std::string> turns;
    std::string body;
    std::string wireBody;
  };
  const std::string long2500 = std::string(1022, 'a') + std::string(1022, 'b') + std::string(456, 'c');
  const std::string exact1022 = std::string(1022, 'e');
  const EdgeCase cases[] = {
      {"greeting with text", kGoodTurns, "x\n", "x\r\n"},
      {"greeting in two parts", TurnsWith(0, "220 rea" + std::string(Peer::kPause) + "dy\r\n"), "x\n",
       "x\r\n"},
      {"250 for DATA still gets the message", TurnsWith(4, "250 whatever\r\n"), "x\n", "x\r\n"},
      {"reply of 1100 bytes judged on its start", TurnsWith(2, "250" + std::string(1100, 'x') + "\r\n"),
       "x\n", "x\r\n"},
      {"CR as byte 1023, LF drained", TurnsWith(2, "250" + std::string(1019, 'x') + "\r\n"), "x\n", "x\r\n"},
      {"LF as byte 1023", TurnsWith(2, "250" + std::string(1018, 'x') + "\r\n"), "x\n", "x\r\n"},
      {"empty body", kGoodTurns, "", ""},
      {"byte 0xE9 becomes a blank", kGoodTurns, "caf\xe9 \x80\xff\n", "caf    \r\n"},
      {"single period doubled", kGoodTurns, ".\n", "..\r\n"},
      {"directive gets a second period", kGoodTurns, ".ORIG x3000\n", "..ORIG x3000\r\n"},
      {"2500 characters make three lines", kGoodTurns, long2500 + "\n",
       long2500.substr(0, 1022) + "\r\n" + long2500.substr(1022, 1022) + "\r\n" + long2500.substr(2044) +
           "\r\n"},
      {"a piece after a cut may begin with a period", kGoodTurns, std::string(1022, 'a') + ".b\n",
       std::string(1022, 'a') + "\r\n..b\r\n"},
      {"a line of exactly 1022 is one line", kGoodTurns, exact1022 + "\nnext\n", exact1022 + "\r\nnext\r\n"},
      {"a line of exactly 2044 is two lines", kGoodTurns, exact1022 + exact1022 + "\n\n",
       exact1022 + "\r\n" + exact1022 + "\r\n\r\n"},
      {"last line without line feed", kGoodTurns, "one\ntwo", "one\r\ntwo\r\n"},
      {"CR LF of the file reads as one line end", kGoodTurns, "one\r\n\r\ntwo\r\n", "one\r\n\r\ntwo\r\n"},
      {"Ctrl-Z ends the body", kGoodTurns, "one\n\x1Atwo\n", "one\r\n"},
  };
  for (const EdgeCase& edge : cases) {
    SCOPED_TRACE(edge.name);
    Dialogue dialogue;
    dialogue.body = edge.body;
    Outcome outcome = RunAgainst(edge.turns, dialogue);
    EXPECT_TRUE(outcome.sent) << outcome.text << " (" << outcome.code << ")";
    EXPECT_EQ(outcome.wire, Wire(edge.wireBody));
  }
}

// Guards the judging of replies: a refusal at each step ends the dialogue with its own text.
TEST(SmtpConnection, RefusalAtEachStep) {
  ExpectFailures({
      {"greeting", TurnsWith(0, "554 go away\r\n"), "Served denied connection", 0},
      {"greeting shorter than three", TurnsWith(0, "22\r\n"), "Served denied connection", 0},
      {"HELO", TurnsWith(1, "501 bad address\r\n"), "Served denied connection", 0},
      {"MAIL", TurnsWith(2, "550 no such sender\r\n"), "Server denied sender", 0},
      {"MAIL reply shorter than three", TurnsWith(2, "25\r\n"), "Server denied sender", 0},
      {"MAIL reply of 1100 bytes", TurnsWith(2, "550" + std::string(1100, 'x') + "\r\n"),
       "Server denied sender", 0},
      {"RCPT", TurnsWith(3, "550 no such user\r\n"), "Server denied sender", 0},
      {"DATA", TurnsWith(4, "503 need RCPT\r\n"), "File transfer failed", 0},
      {"end of data", TurnsWith(5, "554 rejected\r\n"), "File transfer failed", 0},
      {"QUIT", TurnsWith(6, "500 what\r\n"), "Unable to close email", 0},
  });
}

// Guards against reading on after a server has gone: the step fails at once.
TEST(SmtpConnection, ServerClosesMidDialogue) {
  ExpectFailures({
      {"instead of greeting", TurnsWith(0, Peer::kClose), "Served denied connection", 0},
      {"after HELO", TurnsWith(1, Peer::kClose), "Served denied connection", 0},
      {"after MAIL", TurnsWith(2, Peer::kClose), "TCP Recv failed", ECONNRESET},
      {"after RCPT", TurnsWith(3, Peer::kClose), "TCP Recv failed", ECONNRESET},
      {"after DATA", TurnsWith(4, Peer::kClose), "File transfer failed", ECONNRESET},
      {"after the data", TurnsWith(5, Peer::kClose), "File transfer failed", ECONNRESET},
      {"after QUIT", TurnsWith(6, Peer::kClose), "TCP Recv failed", ECONNRESET},
  });
}

// Guards against a server gone while the client sends: an error of the send, not SIGPIPE, which
// would end the program.
TEST(SmtpConnection, ServerGoneWhileSending) {
  Dialogue dialogue;
  for (int i = 0; i < 2000; ++i) dialogue.body += "ADD R1, R1, #1\n";
  Outcome outcome = RunAgainst(TurnsWith(4, "354 go ahead\r\n" + std::string(Peer::kClose)), dialogue);
  EXPECT_FALSE(outcome.sent);
  // Where the reset overtakes the client depends on timing: in the header block, in the body, or
  // at the end marker's reply.
  EXPECT_TRUE(outcome.text == "File transfer failed" || outcome.text == "TCP Send failed") << outcome.text;
  EXPECT_TRUE(outcome.code == EPIPE || outcome.code == ECONNRESET) << outcome.code;
}

// Guards against waiting for ever on a server that says nothing.
TEST(SmtpConnection, SilentServerRunsOutTheReplyLimit) {
  Dialogue dialogue;
  dialogue.limitSeconds = 1;
  ExpectFailures(
      {
          {"greeting", TurnsWith(0, Peer::kSilence), "Served denied connection", ETIMEDOUT},
          {"MAIL", TurnsWith(2, Peer::kSilence), "TCP Recv failed", ETIMEDOUT},
          {"end of data", TurnsWith(5, Peer::kSilence), "File transfer failed", ETIMEDOUT},
          {"QUIT", TurnsWith(6, Peer::kSilence), "TCP Recv failed", ETIMEDOUT},
      },
      dialogue);
}

// Guards against blocking for ever in a send to a server that has stopped reading.
TEST(SmtpConnection, StalledServerRunsOutTheSendLimit) {
  const std::string huge(16 << 20, 'h');  // more than the socket buffers of both ends hold
  struct StallCase {
    const char* name;
    size_t silentTurn;
    Dialogue dialogue;
    const char* text;
  };
  StallCase cases[] = {
      {"sender", 2, {}, "TCP Send failed"},
      {"recipient", 3, {}, "TCP Send failed"},
      {"To: line", 5, {}, "File transfer failed"},
      {"body", 5, {}, "TCP Send failed"},
  };
  cases[0].dialogue.sender = huge;
  cases[1].dialogue.recipient = huge;
  cases[2].dialogue.mailbox = huge;
  for (size_t i = 0; i < huge.size(); i += 1000) cases[3].dialogue.body += huge.substr(i, 999) + "\n";
  for (StallCase& stall : cases) {
    SCOPED_TRACE(stall.name);
    stall.dialogue.limitSeconds = 1;
    Outcome outcome = RunAgainst(TurnsWith(stall.silentTurn, Peer::kSilence), stall.dialogue);
    EXPECT_FALSE(outcome.sent);
    EXPECT_STREQ(outcome.text.c_str(), stall.text);
    EXPECT_EQ(outcome.code, ETIMEDOUT);
  }
}

// Guards the reading of whole multi-line replies: a reply read only to its first line leaves the
// rest to be taken for the answer to the next command.
TEST(SmtpConnection, MultiLineReplies) {
  const std::string stopAtRcpt =
      std::string("HELO 127.0.0.1\r\nMAIL FROM:<") + kSender + ">\r\nRCPT TO:<" + kMailbox + ">\r\n";
  struct MultiLineCase {
    const char* name;
    size_t turn;
    std::string reply;
  };
  const MultiLineCase cases[] = {
      {"greeting in two parts", 0, "220-first\r\n" + std::string(Peer::kPause) + "220 second\r\n"},
      {"HELO reply in one part", 1, "250-a\r\n250-b\r\n250 c\r\n"},
      {"last line without text", 2, "250-a\r\n" + std::string(Peer::kPause) + "250\r\n"},
      {"last line beyond the held bytes", 2,
       "250-" + std::string(1200, 'x') + "\r\n" + Peer::kPause + "250-more\r\n250 done\r\n"},
      {"continuation CR LF across byte 1023", 2,
       "250-" + std::string(1018, 'x') + "\r\n" + Peer::kPause + "250 done\r\n"},
  };
  for (const MultiLineCase& multi : cases) {
    SCOPED_TRACE(multi.name);
    std::vector<std::string> turns = TurnsWith(multi.turn, multi.reply);
    turns[3] = "550 no such user\r\n";
    Outcome outcome = RunAgainst(turns);
    EXPECT_FALSE(outcome.sent);
    EXPECT_STREQ(outcome.text.c_str(), "Server denied sender");
    EXPECT_EQ(outcome.wire, stopAtRcpt);
  }
}

// Guards the Connect step: each failure gives its text and code and leaves no socket open.
TEST(SmtpConnection, ConnectFailures) {
  BodyFile body("x\n");

  // A port that was free a moment ago refuses the connection.
  const int refusingPort = RefusingLoopbackPort();
  ASSERT_NE(refusingPort, 0);
  int freeBefore = LowestFreeDescriptor();
  {
    CSmtpConnection connection(TestDeployment(refusingPort));
    EXPECT_FALSE(connection.Send("127.0.0.1", kSender, kMailbox, "s", body.File()));
    EXPECT_STREQ(connection.GetErrorText(), "Unable to connect to server");
    EXPECT_EQ(connection.GetErrorCode(), ECONNREFUSED);
  }
  {
    CSmtpConnection connection(TestDeployment(25));
    EXPECT_FALSE(connection.Send("no-such-host.invalid", kSender, kMailbox, "s", body.File()));
    EXPECT_STREQ(connection.GetErrorText(), "Unable to resolve server name");
    int code = connection.GetErrorCode();
    EXPECT_TRUE(code == EAI_NONAME || code == EAI_AGAIN || code == EAI_FAIL) << code;
  }
  EXPECT_EQ(LowestFreeDescriptor(), freeBefore);
}

// Guards the connect limit: a server whose queue is full never completes the connection.
TEST(SmtpConnection, ConnectLimitRunsOut) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 0), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  // The one connection the queue holds; the client's is left waiting for an answer to its SYN.
  int filler = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  BodyFile body("x\n");
  CSmtpConnection connection(TestDeployment(ntohs(address.sin_port), 1));
  EXPECT_FALSE(connection.Send("127.0.0.1", kSender, kMailbox, "s", body.File()));
  EXPECT_STREQ(connection.GetErrorText(), "Unable to connect to server");
  EXPECT_EQ(connection.GetErrorCode(), ETIMEDOUT);
  close(filler);
  close(listener);
}

// Guards the first failure row: no descriptor left for a socket.
TEST(SmtpConnection, NoSocket) {
  BodyFile body("x\n");
  CSmtpConnection connection(TestDeployment(25));
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit lowered = saved;
  lowered.rlim_cur = static_cast<rlim_t>(LowestFreeDescriptor());
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  bool sent = connection.Send("127.0.0.1", kSender, kMailbox, "s", body.File());
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_FALSE(sent);
  EXPECT_STREQ(connection.GetErrorText(), "Unable to obtain a socket from Windows");
  EXPECT_EQ(connection.GetErrorCode(), EMFILE);
}

}  // namespace
