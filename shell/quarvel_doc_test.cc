#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QClipboard>
#include <QTextBlock>
#include <csignal>
#include <cstdio>
#include <optional>

#include "command_ids.h"
#include "quarvel_fixture.h"
#include "translation_pause.h"

namespace {

// A folder in which no file can be created or replaced, for this user too: write permission
// removed, and for a superuser the immutable flag, which permissions cannot override.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const QString& path) : m_path(path) {
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (CanCreate()) SetImmutable(true);
  }
  ~ReadOnlyFolder() {
    if (m_immutable) SetImmutable(false);
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  bool Holds() const { return !CanCreate(); }

 private:
  bool CanCreate() const {
    QFile probe(m_path + "/probe");
    const bool created = probe.open(QIODevice::WriteOnly);
    if (created) probe.remove();
    return created;
  }
  void SetImmutable(bool on) {
    const int fd = ::open(m_path.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0) m_immutable = on;
    }
    ::close(fd);
  }

  QString m_path;
  bool m_immutable = false;
};

// A limit on the size of the files this process writes (ulimit -f), for its lifetime; none when negative.
// A write past it fails with EFBIG instead of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(qint64 bytes) {
    if (bytes < 0) return;
    m_active = ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
    if (!m_active) return;
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_old;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    if (!m_active) return;
    ::setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  bool m_active = false;
  rlimit m_old{};
  void (*m_oldHandler)(int) = nullptr;
};

const char* const kNonStandard =
    "The file name specified does not contain one of the\nstandard extensions for LC2 source code.  It is "
    "recommended\nthat you use one of the following extensions:\n\n\t.bin - binary file\n\t.hex - "
    "hexadecimal "
    "file\n\t.asm - LC2 assembly language\n\nDo you wish to continue anyway?";

}  // namespace

class QuarvelDocTest : public QObject {
  Q_OBJECT

  QuarvelFixture* f = nullptr;

  void Type(const QString& text) {
    f->editor()->setFocus();
    for (QChar ch : text) {
      if (ch == '\n') {
        QTest::keyClick(f->editor(), Qt::Key_Return);
      } else {
        QTest::keyClicks(f->editor(), QString(ch));
      }
    }
  }

 private slots:
  void init() {
    f = new QuarvelFixture;
    QVERIFY(f->Start());
  }
  void cleanup() {
    delete f;
    f = nullptr;
  }

  // One marker after the first edit, none after typing more, gone after the save.
  void titleAndMarker() {
    QCOMPARE(f->frame()->windowTitle(), QString("Quarvel - Untitled"));
    const QString path = f->Write("prog.asm", "ADD R1, R1, #1\n");
    QVERIFY(f->doc()->OpenDocumentFile(path));
    QCOMPARE(f->frame()->windowTitle(), QString("Quarvel - prog.asm"));
    QVERIFY(!f->doc()->IsModified());
    Type("x");
    QCOMPARE(f->frame()->windowTitle(), QString("Quarvel - prog.asm *"));
    Type("yz");
    QCOMPARE(f->frame()->windowTitle(), QString("Quarvel - prog.asm *"));
    QTest::keyClick(f->editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(f->frame()->windowTitle(), QString("Quarvel - prog.asm"));
    QVERIFY(!f->doc()->IsModified());
    QCOMPARE(QuarvelFixture::Read(path), QByteArray("xyzADD R1, R1, #1\n"));
    QVERIFY(f->dialogs.saveRequests.empty());
    Type("u");
    QTest::keyClick(f->editor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f->frame()->windowTitle(), QString("Quarvel - prog.asm *"));
  }

  void saveDialogExtensions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("asks");
    QTest::newRow("no extension") << "prog" << true;
    QTest::newRow("upper case") << "prog.ASM" << true;
    QTest::newRow("asm then txt") << "prog.asm.txt" << true;
    QTest::newRow("asm") << "prog.asm" << false;
    QTest::newRow("bin") << "prog.bin" << false;
    QTest::newRow("hex") << "prog.hex" << false;
    QTest::newRow("period in folder") << "my.asm/prog" << true;
  }

  // Only .bin, .hex and .asm, exactly, pass without the question; No shows the dialog again.
  void saveDialogExtensions() {
    QFETCH(QString, name);
    QFETCH(bool, asks);
    QVERIFY(QDir(f->dir.path()).mkpath("my.asm"));
    Type("HALT\n");
    f->dialogs.fileAnswers = {f->Path(name), f->Path("second.asm")};
    f->dialogs.boxAnswers = {platform::Answer::No};
    QTest::keyClick(f->editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(f->dialogs.boxes.size(), size_t(asks ? 1 : 0));
    QCOMPARE(f->dialogs.saveRequests.size(), size_t(asks ? 2 : 1));
    const QString saved = asks ? f->Path("second.asm") : f->Path(name);
    QCOMPARE(QuarvelFixture::Read(saved), QByteArray("HALT\n"));
    QCOMPARE(QFile::exists(f->Path(name)), !asks);
    QCOMPARE(f->doc()->GetPathName(), saved);
    if (asks) {
      const auto& box = f->dialogs.boxes[0];
      QCOMPARE(box.text, QString(kNonStandard));
      QCOMPARE(box.caption, QString("Non-standard Extension"));
      QCOMPARE(box.buttons, platform::Buttons::YesNo);
      QCOMPARE(box.icon, platform::Icon::None);
    }
    const auto& request = f->dialogs.saveRequests[0];
    QCOMPARE(request.filters.size(), size_t(2));
    QCOMPARE(request.filters[0],
             platform::FileFilter("LC2 Source Code (*.asm, *.bin, *.hex)", "*.asm;*.bin;*.hex"));
    QCOMPARE(request.filters[1], platform::FileFilter("All Files (*.*)", "*.*"));
    QVERIFY(request.promptOverwrite);
    QVERIFY(request.initialName.isEmpty());
    QVERIFY(request.defaultSuffix.isEmpty());
  }

  // Yes keeps the name as it was typed; a file opened with any extension saves without a question.
  void saveUnderNonStandardName() {
    Type("HALT\n");
    f->dialogs.fileAnswers = {f->Path("prog")};
    f->dialogs.boxAnswers = {platform::Answer::Yes};
    QVERIFY(f->app->Router().Execute(ID_FILE_SAVE_AS));
    QCOMPARE(QuarvelFixture::Read(f->Path("prog")), QByteArray("HALT\n"));
    QCOMPARE(f->frame()->windowTitle(), QString("Quarvel - prog"));

    QVERIFY(f->doc()->OpenDocumentFile(f->Write("prog.xyz", "x\n")));
    Type("y");
    f->dialogs.boxes.clear();
    f->dialogs.saveRequests.clear();
    QTest::keyClick(f->editor(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(f->dialogs.boxes.empty());
    QVERIFY(f->dialogs.saveRequests.empty());
    QCOMPARE(QuarvelFixture::Read(f->Path("prog.xyz")), QByteArray("yx\n"));
  }

  // Cancel in the Save dialog keeps the text and the modified state.
  void saveCancelled() {
    Type("HALT");
    QVERIFY(!f->doc()->DoFileSave());
    QVERIFY(f->doc()->IsModified());
    QCOMPARE(f->frame()->windowTitle(), QString("Quarvel - Untitled *"));
  }

  void sizeLimit_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("opens");
    QTest::newRow("largest") << 1048575 << true;
    QTest::newRow("one byte more") << 1048576 << false;
  }

  // A file too large is refused and leaves an empty untitled document.
  void sizeLimit() {
    QFETCH(int, size);
    QFETCH(bool, opens);
    QVERIFY(f->doc()->OpenDocumentFile(f->Write("small.asm", "old text\n")));
    QByteArray bytes(size, 'a');
    for (int i = 79; i < size; i += 80) bytes[i] = '\n';
    const QString path = f->Write("big.asm", bytes);
    QCOMPARE(f->doc()->OpenDocumentFile(path), opens);
    if (opens) {
      QVERIFY(f->dialogs.boxes.empty());
      QCOMPARE(f->doc()->GetTitle(), QString("big.asm"));
      QCOMPARE(f->editor()->document()->characterCount() - 1, size);
    } else {
      QCOMPARE(f->dialogs.boxes.size(), size_t(1));
      QCOMPARE(f->dialogs.boxes[0].text, QString("The file is too large to open."));
      QCOMPARE(f->dialogs.boxes[0].caption, QString("Quarvel"));
      QCOMPARE(f->doc()->GetTitle(), QString("Untitled"));
      QVERIFY(f->doc()->GetPathName().isEmpty());
      QVERIFY(f->editor()->document()->isEmpty());
      QVERIFY(!f->doc()->IsModified());
    }
  }

  void openRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");  // empty: whatever the system says
    QTest::newRow("missing file") << "missing.asm"
                                  << "No such file or directory";
    QTest::newRow("folder") << "folder.asm"
                            << "";
  }
  // A path that holds no readable file is refused with one box, before anything of the open
  // document changes: its name, its text, its state and the pane's entries stay.
  void openRefused() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QVERIFY(QDir(f->dir.path()).mkpath("folder.asm"));
    const QString path = f->Write("kept.asm", "kept\n");
    QVERIFY(f->doc()->OpenDocumentFile(path));
    f->pane()->AddMessage(0, "Pass 1 - 0 error(s)");
    QVERIFY(!f->doc()->OpenDocumentFile(f->Path(name)));
    QCOMPARE(f->dialogs.boxes.size(), size_t(1));
    const QString text = f->dialogs.boxes[0].text;
    QVERIFY2(text.startsWith("Failed to open document.\n\n" + f->Path(name) + ": "), qPrintable(text));
    if (!reason.isEmpty()) QVERIFY2(text.endsWith(": " + reason), qPrintable(text));
    QCOMPARE(f->doc()->GetPathName(), path);
    QCOMPARE(f->doc()->GetTitle(), QString("kept.asm"));
    QCOMPARE(f->frame()->windowTitle(), QString("Quarvel - kept.asm"));
    QCOMPARE(f->editor()->toPlainText(), QString("kept\n"));
    QVERIFY(!f->doc()->IsModified());
    QCOMPARE(f->pane()->MessageCount(), 1);
  }

  // Opening clears the message pane; New keeps the last translation's entries.
  void openClearsPaneNewDoesNot() {
    f->pane()->AddMessage(3, "Line 3: bad operand");
    f->pane()->AddMessage(0, "Pass 1 - 1 error(s)");
    QVERIFY(f->app->Router().Execute(ID_FILE_NEW));
    QCOMPARE(f->pane()->MessageCount(), 2);
    f->dialogs.fileAnswers = {f->Write("prog.asm", "HALT\n")};
    QVERIFY(f->app->Router().Execute(ID_FILE_OPEN));
    QCOMPARE(f->pane()->MessageCount(), 0);
    QCOMPARE(f->doc()->GetTitle(), QString("prog.asm"));
    const auto& request = f->dialogs.openRequests.at(0);
    QVERIFY(request.fileMustExist);
    QCOMPARE(request.filters.size(), size_t(2));
    QVERIFY(request.title.isEmpty());
  }

  // Guards file dialogs that always start in the folder Quarvel was started from: they start in the
  // document's folder, else in the last folder used in this run.
  void fileDialogsStartInTheLastFolder() {
    QVERIFY(QDir(f->dir.path()).mkpath("a"));
    QVERIFY(QDir(f->dir.path()).mkpath("b"));
    const QString a = f->Path("a"), b = f->Path("b");
    QStringList starts;
    const auto open = [&] {
      f->app->Router().Execute(ID_FILE_OPEN);
      starts << f->dialogs.openRequests.back().folder;
    };
    const auto saveAs = [&](const std::optional<QString>& answer) {
      f->dialogs.fileAnswers = {answer};
      f->app->Router().Execute(ID_FILE_SAVE_AS);
      starts << f->dialogs.saveRequests.back().folder;
    };
    open();
    f->dialogs.fileAnswers = {f->Write("a/prog.asm", "HALT\n")};
    open();
    saveAs(std::nullopt);
    QVERIFY(f->app->Router().Execute(ID_FILE_NEW));
    open();
    f->editor()->setPlainText("x");
    saveAs(b + "/new.asm");
    QVERIFY(f->app->Router().Execute(ID_FILE_NEW));
    saveAs(std::nullopt);
    QCOMPARE(starts, QStringList({QString(), QString(), a, a, a, b}));
  }

  // New on a modified text asks; Cancel keeps the text, No empties it.
  void newAsksFirst() {
    Type("HALT");
    f->dialogs.boxAnswers = {platform::Answer::Cancel, platform::Answer::No};
    f->app->Router().Execute(ID_FILE_NEW);
    QCOMPARE(f->editor()->toPlainText(), QString("HALT"));
    QVERIFY(f->doc()->IsModified());
    f->app->Router().Execute(ID_FILE_NEW);
    QCOMPARE(f->editor()->toPlainText(), QString());
    QVERIFY(!f->doc()->IsModified());
    QCOMPARE(f->frame()->windowTitle(), QString("Quarvel - Untitled"));
    QCOMPARE(f->dialogs.boxes.size(), size_t(2));
  }

  void roundTrip_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("utf8");
    QByteArray high;
    for (int b = 0x80; b <= 0xFF; ++b) high += char(b);
    QTest::newRow("empty") << QByteArray() << 1 << true;
    QTest::newRow("LF") << QByteArray("AND R0, R0, #0\nHALT\n") << 3 << true;
    QTest::newRow("CR LF") << QByteArray("AND R0, R0, #0\r\nHALT\r\n") << 3 << true;
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\r\n\nd") << 5 << true;
    QTest::newRow("no final line end") << QByteArray("HALT") << 1 << true;
    QTest::newRow("lone CR") << QByteArray("a\rb\r\r\nc\r") << 2 << true;
    QTest::newRow("Latin-1") << QByteArray("; caf\xe9 \xa0 x\r\n") << 2 << false;
    QTest::newRow("UTF-8") << QByteArray("; caf\xc3\xa9 \xc2\xa0 \xe2\x82\xac\n") << 2 << true;
    QTest::newRow("UTF-8 mark") << QByteArray("\xef\xbb\xbfHALT\n") << 2 << true;
    QTest::newRow("NUL") << QByteArray("a\0b\n\0\n", 6) << 3 << true;
    QTest::newRow("0x80-0xFF") << high + "\n" + high << 2 << false;
    QTest::newRow("Ctrl-Z") << QByteArray("HALT\n\x1a tail\n") << 3 << true;
    QTest::newRow("overlong UTF-8") << QByteArray("\xc0\x80\n") << 2 << false;
    QTest::newRow("UTF-8 surrogate") << QByteArray("\xed\xa0\x80\n") << 2 << false;
    QTest::newRow("UTF-8 line separator") << QByteArray("a\xe2\x80\xa8z\n") << 2 << false;
    QTest::newRow("UTF-8 paragraph separator") << QByteArray("a\xe2\x80\xa9z\n") << 2 << false;
    QTest::newRow("UTF-8 stand-in for CR") << QByteArray("a\xee\x80\x8dz\r") << 1 << false;
  }

  // Opening and saving an unedited file gives back its bytes, with the assembler's line count.
  void roundTrip() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, lines);
    QFETCH(bool, utf8);
    QVERIFY(f->doc()->OpenDocumentFile(f->Write("in.asm", bytes)));
    QCOMPARE(f->editor()->blockCount(), lines);
    QCOMPARE(f->doc()->GetEncoding(), utf8 ? TextEncoding::Utf8 : TextEncoding::Latin1);
    QVERIFY(f->doc()->DoSave(f->Path("out.asm")));
    QVERIFY(f->dialogs.boxes.empty());
    QCOMPARE(QuarvelFixture::Read(f->Path("out.asm")), bytes);
  }

  // Lines the user adds take the file's own line end; untouched lines keep theirs.
  void editedLinesKeepTheFileStyle() {
    QVERIFY(f->doc()->OpenDocumentFile(f->Write("in.asm", "a\r\nb\nc\r\n")));
    QTextCursor cursor(f->editor()->document()->findBlockByNumber(2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    f->editor()->setTextCursor(cursor);
    f->editor()->setFocus();
    QTest::keyClick(f->editor(), Qt::Key_Return);
    QTest::keyClicks(f->editor(), "new");
    QTest::keyClick(f->editor(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(f->editor(), "shifted");
    QCOMPARE(f->editor()->blockCount(), 6);
    QVERIFY(f->doc()->DoFileSave());
    QCOMPARE(QuarvelFixture::Read(f->Path("in.asm")), QByteArray("a\r\nb\nc\r\nnew\r\nshifted\r\n"));
  }

  // Shift+Return breaks the line as the file will: one more line for the assembler, too.
  void shiftReturnBreaksTheLine() {
    Type("a");
    QTest::keyClick(f->editor(), Qt::Key_Return, Qt::ShiftModifier);
    Type("b");
    QCOMPARE(f->editor()->blockCount(), 2);
    QVERIFY(!f->editor()->document()->toRawText().contains(QChar::LineSeparator));
    QVERIFY(f->doc()->DoSave(f->Path("shift.asm")));
    QCOMPARE(QuarvelFixture::Read(f->Path("shift.asm")), QByteArray("a\nb"));
  }

  // Pasted line separators become line breaks, as they look, and pasted CR LF one line end.
  void pasteBreaksLines() {
    QApplication::clipboard()->setText(QString("a") + QChar::LineSeparator + "b\r\nc");
    f->editor()->setFocus();
    f->editor()->paste();
    QCOMPARE(f->editor()->blockCount(), 3);
    QVERIFY(f->doc()->DoSave(f->Path("pasted.asm")));
    QCOMPARE(QuarvelFixture::Read(f->Path("pasted.asm")), QByteArray("a\nb\nc"));
  }

  // A character Latin-1 cannot hold must not turn into '?' behind the student's back.
  void unencodableCharacterAsks() {
    const QString path = f->Write("latin.asm", "; caf\xe9\n");
    QVERIFY(f->doc()->OpenDocumentFile(path));
    f->editor()->moveCursor(QTextCursor::End);
    f->editor()->insertPlainText(QString::fromUtf8("; \xe2\x82\xac"));
    f->dialogs.boxAnswers = {platform::Answer::No, platform::Answer::Yes};
    QVERIFY(!f->doc()->DoFileSave());
    QCOMPARE(f->dialogs.boxes.size(), size_t(1));
    QVERIFY(f->dialogs.boxes[0].text.contains("UTF-8"));
    QCOMPARE(f->dialogs.boxes[0].buttons, platform::Buttons::YesNo);
    QCOMPARE(QuarvelFixture::Read(path), QByteArray("; caf\xe9\n"));
    QVERIFY(f->doc()->IsModified());
    QVERIFY(f->doc()->DoFileSave());
    QCOMPARE(QuarvelFixture::Read(path), QByteArray("; caf\xc3\xa9\n; \xe2\x82\xac"));
    QCOMPARE(f->doc()->GetEncoding(), TextEncoding::Utf8);
    QVERIFY(!f->doc()->IsModified());
  }

  // Guards a save refused in a read-only folder although the file itself may be written: the file is
  // written in place, keeps its permissions, and no other file appears in the folder.
  void readOnlyFolderSavesInPlace() {
    QVERIFY(QDir(f->dir.path()).mkpath("locked"));
    const QString path = f->Write("locked/prog.asm", "old\n");
    QVERIFY(f->doc()->OpenDocumentFile(path));
    Type("new ");
    const auto permissions = QFile::permissions(path);
    ReadOnlyFolder folder(f->dir.filePath("locked"));
    if (!folder.Holds()) QSKIP("no way to make a folder read-only for this user");
    QTest::keyClick(f->editor(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(f->dialogs.boxes.empty());
    QCOMPARE(QuarvelFixture::Read(path), QByteArray("new old\n"));
    QVERIFY(!f->doc()->IsModified());
    QCOMPARE(f->frame()->windowTitle(), QString("Quarvel - prog.asm"));
    QCOMPARE(QFile::permissions(path), permissions);
    QCOMPARE(QDir(f->dir.filePath("locked")).entryList(QDir::Files | QDir::Hidden),
             QStringList({"prog.asm"}));
  }

  void failedSaveKeepsOldFile_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<qint64>("sizeLimit");
    QTest::addColumn<QString>("reason");
    QTest::newRow("new file in a read-only folder") << "locked/other.asm" << true << qint64(-1) << QString();
    QTest::newRow("over the file size limit") << "locked/prog.asm" << false << qint64(5) << "File too large";
  }
  // Guards a failed save that damages the old file, keeps quiet, or names neither the file nor the
  // reason; the text stays modified.
  void failedSaveKeepsOldFile() {
    QFETCH(QString, target);
    QFETCH(bool, readOnlyFolder);
    QFETCH(qint64, sizeLimit);
    QFETCH(QString, reason);
    QVERIFY(QDir(f->dir.path()).mkpath("locked"));
    const QString path = f->Write("locked/prog.asm", "old\n");
    QVERIFY(f->doc()->OpenDocumentFile(path));
    Type("new ");
    std::optional<ReadOnlyFolder> folder;
    if (readOnlyFolder) {
      folder.emplace(f->dir.filePath("locked"));
      if (!folder->Holds()) QSKIP("no way to make a folder read-only for this user");
    }
    {
      FileSizeLimit limit(sizeLimit);
      QVERIFY(!f->doc()->DoSave(f->Path(target)));
    }
    QCOMPARE(f->dialogs.boxes.size(), size_t(1));
    const QString text = f->dialogs.boxes[0].text;
    const QString start = "Failed to save document.\n\n" + f->Path(target) + ": ";
    QVERIFY2(text.startsWith(start) && text.size() > start.size(), qPrintable(text));
    if (!reason.isEmpty()) QCOMPARE(text.mid(start.size()), reason);
    QCOMPARE(f->dialogs.boxes[0].caption, QString("Quarvel"));
    QCOMPARE(QuarvelFixture::Read(path), QByteArray("old\n"));
    QVERIFY(f->doc()->IsModified());
    QCOMPARE(f->frame()->windowTitle(), QString("Quarvel - prog.asm *"));
    QCOMPARE(QDir(f->dir.filePath("locked")).entryList(QDir::Files | QDir::Hidden),
             QStringList({"prog.asm"}));
  }

  void changedOnDisk_data() {
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("reload");
    QTest::newRow("rewritten, Yes reloads") << false << true;
    QTest::newRow("replaced by a new file, Yes reloads") << true << true;
    QTest::newRow("rewritten, No keeps the text") << false << false;
  }
  // Guards changes by another program going unnoticed, so that a translation saw other lines than the
  // editor showed: the question comes; Yes reloads byte for byte and watches on, No keeps the text to be
  // saved by the next translation. A file is rewritten in place, or replaced as sed -i does.
  void changedOnDisk() {
    QFETCH(bool, replaced);
    QFETCH(bool, reload);
    const QByteArray original("ADD R1, R1, #1\r\nHALT\r\n");
    const QString path = f->Write("prog.asm", original);
    QVERIFY(f->doc()->OpenDocumentFile(path));
    const auto change = [&](const QByteArray& bytes) {
      if (!replaced) return !f->Write("prog.asm", bytes).isEmpty();
      return !f->Write("prog.asm.new", bytes).isEmpty() &&
             std::rename(QFile::encodeName(f->Path("prog.asm.new")).constData(),
                         QFile::encodeName(path).constData()) == 0;
    };
    const QByteArray changed("; caf\xe9\r\nADD R2, R2, #2\nHALT\r\n");
    f->dialogs.boxAnswers = {reload ? platform::Answer::Yes : platform::Answer::No};
    QVERIFY(change(changed));
    QTRY_COMPARE(f->dialogs.boxes.size(), size_t(1));
    QCOMPARE(f->dialogs.boxes[0].text, QString("prog.asm has changed on disk. Reload it?"));
    QCOMPARE(f->dialogs.boxes[0].caption, QString("Quarvel"));
    QCOMPARE(f->dialogs.boxes[0].buttons, platform::Buttons::YesNo);
    if (reload) {
      QCOMPARE(f->editor()->toPlainText(), QString::fromUtf8("; caf\xc3\xa9\nADD R2, R2, #2\nHALT\n"));
      QVERIFY(!f->doc()->IsModified());
      QCOMPARE(f->frame()->windowTitle(), QString("Quarvel - prog.asm"));
      QVERIFY(f->doc()->DoSave(f->Path("copy.asm")));
      QCOMPARE(QuarvelFixture::Read(f->Path("copy.asm")), changed);
      // The reloaded file is watched on, also where a new file took the old one's place.
      QVERIFY(f->doc()->OpenDocumentFile(path));
      QVERIFY(change("HALT\n"));
      QTRY_COMPARE(f->dialogs.boxes.size(), size_t(2));
    } else {
      QCOMPARE(f->editor()->toPlainText(), QString("ADD R1, R1, #1\nHALT\n"));
      QVERIFY(f->doc()->IsModified());
      QCOMPARE(f->frame()->windowTitle(), QString("Quarvel - prog.asm *"));
      SetTranslationPauseForTests([](int) {});
      QVERIFY(f->app->Router().Execute(ID_TRANSLATE_ASSEMBLE));
      SetTranslationPauseForTests({});
      QCOMPARE(QuarvelFixture::Read(path), original);
    }
  }

  // Guards the editor's own save taken for another program's change, and a deleted file that leaves the
  // text unmodified: neither asks; the deletion marks the text modified.
  void ownSaveAndDeletion() {
    const QString path = f->Write("prog.asm", "HALT\n");
    QVERIFY(f->doc()->OpenDocumentFile(path));
    Type("x");
    QTest::keyClick(f->editor(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!f->doc()->IsModified());
    // Nothing to wait for but a box that must not come: half a second is well past the watch's notice.
    QVERIFY(!QTest::qWaitFor([&] { return !f->dialogs.boxes.empty(); }, 500));
    QVERIFY(QFile::remove(path));
    QTRY_VERIFY(f->doc()->IsModified());
    QCOMPARE(f->frame()->windowTitle(), QString("Quarvel - prog.asm *"));
    QVERIFY(f->dialogs.boxes.empty());
  }

  // Replacing the file keeps its permissions.
  void saveKeepsPermissions() {
    const QString path = f->Write("prog.asm", "old\n");
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(path, permissions));
    const auto before = QFile::permissions(path);
    QVERIFY(f->doc()->OpenDocumentFile(path));
    Type("x");
    QVERIFY(f->doc()->DoFileSave());
    QCOMPARE(QuarvelFixture::Read(path), QByteArray("xold\n"));
    QCOMPARE(QFile::permissions(path), before);
  }

  // A file named on the command line opens at start-up; one that cannot be opened ends it, named.
  void commandLine() {
    QuarvelFixture other;
    const QString path = other.Write("prog.asm", "HALT\n");
    QVERIFY(other.Start(ParseCommandLine({path})));
    QCOMPARE(other.frame()->windowTitle(), QString("Quarvel - prog.asm"));
    QCOMPARE(other.editor()->toPlainText(), QString("HALT\n"));

    QuarvelFixture failing;
    failing.app = std::make_unique<CQuarvelApp>();
    QVERIFY(QDir(failing.dir.path()).mkpath("folder.asm"));
    QVERIFY(!failing.app->InitInstance(ParseCommandLine({failing.Path("folder.asm")})));
    QCOMPARE(failing.app->ExitCode(), 1);  // the status the program ends with
    QCOMPARE(failing.dialogs.boxes.size(), size_t(1));
    QVERIFY(failing.dialogs.boxes[0].text.startsWith("Failed to open document.\n\n" +
                                                     failing.Path("folder.asm")));
  }

  void commandLineNewFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("savedThere");
    QTest::newRow("in an existing folder") << "newprog.asm" << true;
    QTest::newRow("in a missing folder") << "nofolder/newprog.asm" << false;
  }
  // Guards "quarvel newprog.asm" refusing to start: a missing file starts an empty document of that
  // name, which the first Save creates there without a dialog (a missing folder takes the dialog).
  void commandLineNewFile() {
    QFETCH(QString, name);
    QFETCH(bool, savedThere);
    QuarvelFixture other;
    const QString path = other.Path(name);
    QVERIFY(other.Start(ParseCommandLine({path})));
    QVERIFY(other.dialogs.boxes.empty());
    QCOMPARE(other.frame()->windowTitle(), QString("Quarvel - newprog.asm"));
    QVERIFY(other.editor()->document()->isEmpty());
    QVERIFY(!other.doc()->IsModified());
    QVERIFY(!QFile::exists(path));
    other.editor()->setFocus();
    QTest::keyClicks(other.editor(), "HALT");
    QTest::keyClick(other.editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(other.dialogs.saveRequests.size(), size_t(savedThere ? 0 : 1));
    QCOMPARE(QFile::exists(path), savedThere);
    if (savedThere) QCOMPARE(QuarvelFixture::Read(path), QByteArray("HALT"));
    QCOMPARE(other.doc()->IsModified(), !savedThere);
  }
};

QTEST_MAIN(QuarvelDocTest)
#include "quarvel_doc_test.moc"
