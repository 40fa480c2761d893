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
#include "stable_mail_text.h"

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
  std::string wire;   // what the client sent, through StableMailText
  std::string reply;  // the refusing reply, as a failure box shows it
  bool accepted;      // whether the client connected at all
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
  MailSecurity security = MailSecurity::None;
};

Outcome RunAgainst(const std::vector<std::string>& turns, const Dialogue& dialogue = {}) {
  Peer peer(turns);
  EXPECT_NE(peer.Port(), 0);
  BodyFile body(dialogue.body);
  DeploymentSettings deployment = TestDeployment(peer.Port(), dialogue.limitSeconds);
  deployment.recipientMailbox = dialogue.mailbox;
  deployment.security = dialogue.security;
  int freeBefore = LowestFreeDescriptor();
  CSmtpConnection connection(deployment);
  bool sent =
      connection.Send("127.0.0.1", dialogue.sender, dialogue.recipient, dialogue.subject, body.File());
  std::string wire = StableMailText(peer.Received());
  Outcome outcome{sent, connection.GetErrorText(),   connection.GetErrorCode(),
                  wire, connection.GetServerReply(), peer.Accepted()};
  EXPECT_EQ(LowestFreeDescriptor(), freeBefore) << "the socket was left open";
  return outcome;
}

// The header block for a short ASCII subject, as StableMailText leaves it.
std::string Header(const std::string& subject) {
  return std::string("To: ") + kMailbox + "\r\nSubject:" + subject + "\r\nFrom: " + kSender +
         "\r\nDate: <date>\r\nMessage-ID: <id>\r\nMIME-Version: 1.0\r\n"
         "Content-Type: text/plain; charset=us-ascii\r\n\r\n";
}

// The bytes of a whole dialogue whose message body goes out as `wireBody`.
std::string Wire(const std::string& wireBody, const std::string& subject = Dialogue().subject) {
  return std::string("EHLO [127.0.0.1]\r\nMAIL FROM:<") + kSender + ">\r\nRCPT TO:<" + kMailbox +
         ">\r\nDATA\r\n" + Header(subject) + wireBody + ".\r\nQUIT\r\n";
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
  EXPECT_EQ(StableMailText(server.RawBytes()), Wire(wireBody, "subj"));
  EXPECT_EQ(StableMailText(server.Message()), Header("subj") +
                                                  "; hello\r\n.ORIG x3000\r\n\tLEA R0, HELLO\r\n.\r\n\r\n"
                                                  "HELLO .STRINGZ \"Hi!\"\r\n.END\r\n");
  EXPECT_EQ(server.Envelope(), std::string("helo [127.0.0.1]\nfrom ") + kSender + "\nto " + kMailbox + "\n");
}

// Guards the line limit against a real server at its own default limit: the longest lines that may
// go out arrive whole, a leading period doubled on the wire included.
TEST(SmtpConnectionRealServer, LongestLinesArriveWhole) {
  SmtpCaptureServer server;
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  const std::string longest(998, 'l');
  const std::string dotted = "." + std::string(997, 'd');
  BodyFile body(longest + "\n" + dotted + "\n");
  CSmtpConnection connection(TestDeployment(server.Port()));
  ASSERT_TRUE(connection.Send("127.0.0.1", kSender, kMailbox, "subj", body.File()))
      << connection.GetErrorText() << " " << connection.GetServerReply();
  EXPECT_TRUE(server.Message().ends_with("\r\n\r\n" + longest + "\r\n" + dotted + "\r\n"));
}

// Guards the subject as a real mail parser reads it: whole, with its characters, and with no line
// of the header over 78 characters.
TEST(SmtpConnectionRealServer, SubjectArrivesWhole) {
  SmtpCaptureServer server;
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  struct SubjectCase {
    const char* name;
    std::string subject;
    std::string decoded;
  } const cases[] = {
      {"short ASCII", "p1.asm -- 1 -- 002 - Ames", "p1.asm -- 1 -- 002 - Ames"},
      {"UTF-8", "/home/zo\xc3\xab/\xe8\xaa\xb2\xe9\xa1\x8c.asm -- 3 -- 002",
       "/home/zo\xc3\xab/\xe8\xaa\xb2\xe9\xa1\x8c.asm -- 3 -- 002"},
      {"not UTF-8 arrives as Latin-1", "caf\xe9.asm", "caf\xc3\xa9.asm"},
      {"79 ASCII characters", std::string(79, 's'), std::string(79, 's')},
      {"1500 characters", "/" + std::string(1499, 'd'), "/" + std::string(1499, 'd')},
      {"2000 characters, each of three bytes",
       [] {
         std::string text;
         for (int i = 0; i < 2000; ++i) text += "\xe2\x82\xac";
         return text;
       }(),
       [] {
         std::string text;
         for (int i = 0; i < 2000; ++i) text += "\xe2\x82\xac";
         return text;
       }()},
      {"control bytes in ASCII become blanks", "a\r\nBcc: x@example.com\n.\r\n\tb\x7f\x01",
       "a  Bcc: x@example.com .   b  "},
      {"control bytes in UTF-8 become blanks", "a\r\nBcc: x@example.com\x01\xc3\xa9",
       "a  Bcc: x@example.com \xc3\xa9"},
  };
  int number = 0;
  for (const SubjectCase& subject : cases) {
    SCOPED_TRACE(subject.name);
    BodyFile body("x\n");
    CSmtpConnection connection(TestDeployment(server.Port()));
    ASSERT_TRUE(connection.Send("127.0.0.1", kSender, kMailbox, subject.subject, body.File()))
        << connection.GetErrorText();
    ++number;
    EXPECT_EQ(server.Subject(number), subject.decoded);
    const std::string message = server.Message(number);
    const std::string header = message.substr(0, message.find("\r\n\r\n") + 2);
    for (size_t at = 0, end; (end = header.find("\r\n", at)) != std::string::npos; at = end + 2) {
      EXPECT_LE(end - at, 78u) << header.substr(at, end - at);
    }
    EXPECT_EQ(header.find("\r\nBcc:"), std::string::npos) << "a header line was injected";
  }
}

// Guards the header block, its order, and the fields a server needs to take the mail.
TEST(SmtpConnection, HeaderBlock) {
  Dialogue dialogue;
  dialogue.subject = "p2.asm -- 2 -- 003 - Bell";
  Outcome outcome = RunAgainst(kGoodTurns, dialogue);
  ASSERT_TRUE(outcome.sent) << outcome.text;
  EXPECT_NE(outcome.wire.find("DATA\r\n" + Header(dialogue.subject) + "ADD R1, R1, #1\r\n.\r\n"),
            std::string::npos)
      << outcome.wire;
}

// Guards the body's line rules: each line goes out as it is, up to 998 characters; a longer line
// stops the submission before any connection, naming the line, with nothing sent.
TEST(SmtpConnection, BodyLineRules) {
  struct LineCase {
    const char* name;
    std::string body;
    std::string wireBody;  // when sent
    size_t overlongLine;   // when refused
  };
  const std::string exact998 = std::string(998, 'e');
  const LineCase cases[] = {
      {"empty body", "", "", 0},
      {"byte 0xE9 becomes a blank", "caf\xe9 \x80\xff\n", "caf    \r\n", 0},
      {"single period doubled", ".\n", "..\r\n", 0},
      {"directive gets a second period", ".ORIG x3000\n", "..ORIG x3000\r\n", 0},
      {"a line of 998 goes out whole", exact998 + "\nnext\n", exact998 + "\r\nnext\r\n", 0},
      {"998 with a leading period", "." + exact998.substr(1) + "\n", ".." + exact998.substr(1) + "\r\n", 0},
      {"998 of high bytes", std::string(998, '\xe9') + "\n", std::string(998, ' ') + "\r\n", 0},
      {"998 with CR LF", exact998 + "\r\n", exact998 + "\r\n", 0},
      {"last line without line feed", "one\ntwo", "one\r\ntwo\r\n", 0},
      {"CR LF of the file reads as one line end", "one\r\n\r\ntwo\r\n", "one\r\n\r\ntwo\r\n", 0},
      {"Ctrl-Z ends the body", "one\n\x1Atwo\n", "one\r\n", 0},
      {"a lone CR becomes a blank", "a\rb\r.\r\n.\r\r\n", "a b .\r\n.. \r\n", 0},
      {"a long line after Ctrl-Z is not read", "one\n\x1A" + std::string(2000, 'z'), "one\r\n", 0},
      {"999 refused", std::string(999, 'n') + "\n", "", 1},
      {"999 without line feed, last", "a\nb\n" + std::string(999, 'n'), "", 3},
      {"5000 in the middle", "a\n\n" + std::string(5000, 'n') + "\nb\n" + std::string(2000, 'n'), "", 3},
  };
  for (const LineCase& line : cases) {
    SCOPED_TRACE(line.name);
    Dialogue dialogue;
    dialogue.body = line.body;
    Peer peer(kGoodTurns);
    BodyFile body(line.body);
    CSmtpConnection connection(TestDeployment(peer.Port()));
    const bool sent = connection.Send("127.0.0.1", kSender, kMailbox, dialogue.subject, body.File());
    const std::string wire = StableMailText(peer.Received());
    EXPECT_EQ(connection.GetOverlongLine(), line.overlongLine);
    if (line.overlongLine == 0) {
      EXPECT_TRUE(sent) << connection.GetErrorText();
      EXPECT_EQ(wire, Wire(line.wireBody));
    } else {
      EXPECT_FALSE(sent);
      EXPECT_STREQ(connection.GetErrorText(), "Line too long for mail");
      EXPECT_FALSE(connection.TriedServer());
      EXPECT_FALSE(peer.Accepted()) << "connected for a file that cannot go out";
    }
  }
}

// Guards the dialogue rules that the client promises, case by case.
TEST(SmtpConnection, EdgeCases) {
  struct EdgeCase {
    const char* name;
    std::vector<std::string> turns;
  };
  const EdgeCase cases[] = {
      {"greeting with text", kGoodTurns},
      {"greeting in two parts", TurnsWith(0, "220 rea" + std::string(Peer::kPause) + "dy\r\n")},
      {"250 for DATA still gets the message", TurnsWith(4, "250 whatever\r\n")},
      {"reply of 1100 bytes judged on its start", TurnsWith(2, "250" + std::string(1100, 'x') + "\r\n")},
      {"CR as byte 1023, LF drained", TurnsWith(2, "250" + std::string(1019, 'x') + "\r\n")},
      {"LF as byte 1023", TurnsWith(2, "250" + std::string(1018, 'x') + "\r\n")},
  };
  for (const EdgeCase& edge : cases) {
    SCOPED_TRACE(edge.name);
    Dialogue dialogue;
    dialogue.body = "x\n";
    Outcome outcome = RunAgainst(edge.turns, dialogue);
    EXPECT_TRUE(outcome.sent) << outcome.text << " (" << outcome.code << ")";
    EXPECT_EQ(outcome.wire, Wire("x\r\n"));
  }
}

// Guards the EHLO of a plain dialogue: a server that does not know it gets HELO, with the same
// bracketed address literal; any other refusal ends the dialogue.
TEST(SmtpConnection, HelloFallback) {
  struct HelloCase {
    const char* name;
    std::string ehloReply;
    bool helo;
  } const cases[] = {
      {"500 unknown command", "500 what\r\n", true},
      {"502 not implemented", "502 no EHLO here\r\n", true},
      {"250 with extensions", "250-hello\r\n250-8BITMIME\r\n250 SIZE 1000\r\n", false},
  };
  for (const HelloCase& hello : cases) {
    SCOPED_TRACE(hello.name);
    std::vector<std::string> turns = TurnsWith(1, hello.ehloReply);
    if (hello.helo) turns.insert(turns.begin() + 2, "250 hello\r\n");
    Outcome outcome = RunAgainst(turns);
    EXPECT_TRUE(outcome.sent) << outcome.text;
    const std::string ehlo = "EHLO [127.0.0.1]\r\n";
    const std::string wire = Wire("ADD R1, R1, #1\r\n");
    EXPECT_EQ(outcome.wire, hello.helo ? ehlo + "HELO [127.0.0.1]\r\n" + wire.substr(ehlo.size()) : wire);
  }
}

// Guards the judging of replies: a refusal at each step ends the dialogue with its own text, keeps
// the reply for the failure box, and still says QUIT, once.
TEST(SmtpConnection, RefusalAtEachStep) {
  struct RefusalCase {
    const char* name;
    std::vector<std::string> turns;
    const char* text;
    std::string reply;
  };
  std::vector<std::string> heloRefused = TurnsWith(1, "502 no\r\n");
  heloRefused.insert(heloRefused.begin() + 2, "501 bad address\r\n");
  const RefusalCase cases[] = {
      {"greeting", TurnsWith(0, "554 go away\r\n"), "Served denied connection", "554 go away"},
      {"greeting shorter than three", TurnsWith(0, "22\r\n"), "Served denied connection", "22"},
      {"EHLO", TurnsWith(1, "501 bad address\r\n"), "Served denied connection", "501 bad address"},
      {"HELO after EHLO", heloRefused, "Served denied connection", "501 bad address"},
      {"MAIL", TurnsWith(2, "550 no such sender\r\n"), "Server denied sender", "550 no such sender"},
      {"MAIL reply shorter than three", TurnsWith(2, "25\r\n"), "Server denied sender", "25"},
      {"MAIL reply of 1100 bytes cut to 200", TurnsWith(2, "550" + std::string(1100, 'x') + "\r\n"),
       "Server denied sender", "550" + std::string(197, 'x')},
      {"control bytes left out", TurnsWith(2, "550 a\tb\x1b[2J\x7f c\r\n"), "Server denied sender",
       "550 ab[2J c"},
      {"first line of several", TurnsWith(2, "550-first\r\n550 second\r\n"), "Server denied sender",
       "550-first"},
      {"RCPT", TurnsWith(3, "550 no such user\r\n"), "Server denied sender", "550 no such user"},
      {"DATA", TurnsWith(4, "503 need RCPT\r\n"), "File transfer failed", "503 need RCPT"},
      {"end of data", TurnsWith(5, "554 rejected\r\n"), "File transfer failed", "554 rejected"},
      {"QUIT", TurnsWith(6, "500 what\r\n"), "Unable to close email", "500 what"},
  };
  for (const RefusalCase& refusal : cases) {
    SCOPED_TRACE(refusal.name);
    Outcome outcome = RunAgainst(refusal.turns);
    EXPECT_FALSE(outcome.sent);
    EXPECT_EQ(outcome.text, refusal.text);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.reply, refusal.reply);
    EXPECT_TRUE(("\r\n" + outcome.wire).ends_with("\r\nQUIT\r\n")) << outcome.wire;
    EXPECT_EQ(outcome.wire.find("QUIT"), outcome.wire.rfind("QUIT")) << "QUIT twice";
  }
}

// Guards STARTTLS: without it offered, or refused, the dialogue ends before anything else goes out
// in plain text; EHLO has no HELO fall-back here; a silent server runs out the limit in the handshake.
TEST(SmtpConnection, TlsRulesAgainstPlainServers) {
  struct TlsCase {
    const char* name;
    MailSecurity security;
    std::vector<std::string> turns;
    const char* text;
    int code;
    std::string wire;
  };
  const std::string ehlo = "EHLO [127.0.0.1]\r\n";
  const TlsCase cases[] = {
      {"STARTTLS not offered",
       MailSecurity::StartTls,
       {"220 ready\r\n", "250-hello\r\n250 8BITMIME\r\n", "221 bye\r\n"},
       "Server does not offer STARTTLS",
       0,
       ehlo + "QUIT\r\n"},
      {"STARTTLS refused",
       MailSecurity::StartTls,
       {"220 ready\r\n", "250-hello\r\n250 STARTTLS\r\n", "454 TLS not available\r\n", "221 bye\r\n"},
       "Server does not offer STARTTLS",
       0,
       ehlo + "STARTTLS\r\nQUIT\r\n"},
      {"no HELO after a refused EHLO",
       MailSecurity::StartTls,
       {"220 ready\r\n", "502 no\r\n", "221 bye\r\n"},
       "Served denied connection",
       0,
       ehlo + "QUIT\r\n"},
      {"silent server in the handshake",
       MailSecurity::Tls,
       {Peer::kSilence},
       "TLS handshake failed",
       ETIMEDOUT,
       ""},
  };
  for (const TlsCase& tls : cases) {
    SCOPED_TRACE(tls.name);
    Dialogue dialogue;
    dialogue.security = tls.security;
    dialogue.limitSeconds = 1;
    Outcome outcome = RunAgainst(tls.turns, dialogue);
    EXPECT_FALSE(outcome.sent);
    EXPECT_EQ(outcome.text, tls.text);
    EXPECT_EQ(outcome.code, tls.code);
    if (!tls.wire.empty()) EXPECT_EQ(outcome.wire, tls.wire);
  }
}

// Guards against reading on after a server has gone: the step fails at once.
TEST(SmtpConnection, ServerClosesMidDialogue) {
  ExpectFailures({
      {"instead of greeting", TurnsWith(0, Peer::kClose), "Served denied connection", 0},
      {"after EHLO", TurnsWith(1, Peer::kClose), "Served denied connection", 0},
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
  for (size_t i = 0; i < huge.size(); i += 999) cases[3].dialogue.body += huge.substr(i, 998) + "\n";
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
  const std::string stopAtRcpt = std::string("EHLO [127.0.0.1]\r\nMAIL FROM:<") + kSender + ">\r\nRCPT TO:<" +
                                 kMailbox + ">\r\nQUIT\r\n";
  struct MultiLineCase {
    const char* name;
    size_t turn;
    std::string reply;
  };
  const MultiLineCase cases[] = {
      {"greeting in two parts", 0, "220-first\r\n" + std::string(Peer::kPause) + "220 second\r\n"},
      {"EHLO reply in one part", 1, "250-a\r\n250-b\r\n250 c\r\n"},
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

  const RefusingLoopbackPort refusing;
  ASSERT_NE(refusing.Port(), 0);
  int freeBefore = LowestFreeDescriptor();
  {
    CSmtpConnection connection(TestDeployment(refusing.Port()));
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
