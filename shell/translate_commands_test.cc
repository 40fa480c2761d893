#include <sys/resource.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include "command_ids.h"
#include "message_sink.h"
#include "quarvel_fixture.h"

namespace {

const char kSpill[] = "Warning: Machine code spills over the memory page boundary";

// Bytes of address space the process holds now.
rlim_t AddressSpaceInUse() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (QByteArray line; !(line = status.readLine()).isEmpty();) {
    if (line.startsWith("VmSize:")) return line.mid(7).trimmed().split(' ').value(0).toULongLong() << 10;
  }
  return 0;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// How many colours `widget` shows on the screen now: 1 for a blank area. Read from what the window
// last painted, not from a fresh rendering.
int ColoursShown(QWidget* widget) {
  QWidget* window = widget->window();
  const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  const QImage image = window->screen()->grabWindow(window->winId()).toImage().copy(area);
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  }
  return static_cast<int>(colours.size());
}

}  // namespace

class TranslateCommandsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_dir;
  int m_nCase = 0;

  // A fresh folder per case, so that no case sees another's outputs.
  QString Folder() {
    const QString folder = m_dir.filePath(QString::number(++m_nCase));
    QDir().mkpath(folder);
    return folder;
  }

  static QString Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return path;
  }

  static bool Exists(const QString& path) { return QFile::exists(path); }

 private slots:
  // Guards the five progress lines out of order, the spill warning misplaced, and missing files;
  // this case pays the real half-second pause, as the product does.
  void assembleWritesTheFiveFiles() {
    QuarvelFixture q(QuarvelFixture::Pause::Real);
    QVERIFY(q.Start());
    const QString folder = Folder();
    const QString source = Write(folder + "/prog.asm", ".ORIG x31FF\r\nADD R1, R1, #1\r\nHALT\r\n.END\r\n");
    QVERIFY(q.doc()->OpenDocumentFile(source));
    q.Press(q.editor(), Qt::Key_F7);
    QCOMPARE(q.Messages(),
             QStringList({"Assembling " + source + "...", "Starting Pass 1...", "Pass 1 - 0 error(s)",
                          "Starting Pass 2...", kSpill, "Pass 2 - 0 error(s)"}));
    for (const char* extension : {".obj", ".bin", ".hex", ".lst", ".sym"}) {
      QVERIFY2(Exists(folder + "/prog" + extension), extension);
    }
    QCOMPARE(ReadAll(folder + "/prog.obj"), QByteArray::fromHex("31ff1261f025"));
    QVERIFY(q.dialogs.boxes.empty());
    QCOMPARE(q.doc()->m_nErrors, 0);
    QVERIFY(!CurrentTranslationTarget());
    QVERIFY(!QApplication::overrideCursor());
  }

  void fromMenuAndToolBar_data() {
    QTest::addColumn<bool>("toolBar");
    QTest::addColumn<bool>("fromPane");
    QTest::newRow("menu, editor active") << false << false;
    QTest::newRow("menu, pane active") << false << true;
    QTest::newRow("tool bar, pane active") << true << true;
  }
  // Guards a file named relative to the working folder, as on the command line, being reported
  // by that relative name instead of its full path.
  void relativeNameReportsTheFullPath() {
    QuarvelFixture q;
    QVERIFY(q.Start());
    const QString folder = Folder();
    const QString source = Write(folder + "/prog.asm", ".ORIG x3000\nHALT\n.END\n");
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder));
    const bool opened = q.doc()->OpenDocumentFile("prog.asm");
    QDir::setCurrent(before);
    QVERIFY(opened);
    QCOMPARE(q.doc()->GetPathName(), QFileInfo(source).absoluteFilePath());
    QVERIFY(q.app->Router().Execute(ID_TRANSLATE_ASSEMBLE));
    QCOMPARE(q.Messages().value(0), "Assembling " + QFileInfo(source).absoluteFilePath() + "...");
  }

  // Guards the document's commands reaching it only from one pane or only from the keys.
  void fromMenuAndToolBar() {
    QFETCH(bool, toolBar);
    QFETCH(bool, fromPane);
    QuarvelFixture q;
    QVERIFY(q.Start());
    const QString source = Write(Folder() + "/prog.asm", ".ORIG x3000\nHALT\n.END\n");
    QVERIFY(q.doc()->OpenDocumentFile(source));
    q.frame()->SetActiveView(fromPane ? static_cast<QWidget*>(q.pane()) : q.editor());
    q.frame()->UpdateCommandUI();
    QAction* assemble = q.frame()->Action(ID_TRANSLATE_ASSEMBLE);
    QVERIFY(assemble && assemble->isEnabled());
    if (toolBar) {
      QWidget* button = q.frame()->m_wndToolBar->widgetForAction(assemble);
      QVERIFY(button);
      QTest::mouseClick(button, Qt::LeftButton);
    } else {
      assemble->trigger();
    }
    QCOMPARE(q.pauses.size(), size_t{1});
    QCOMPARE(q.Messages().last(), "Pass 2 - 0 error(s)");
  }

  // Guards the pause coming before the pane is cleared (and painted so), or without the wait cursor
  // and the target.
  void pauseComesAfterTheClearing() {
    QuarvelFixture q;
    QVERIFY(q.Start());
    const QString source = Write(Folder() + "/prog.asm", ".ORIG x3000\nHALT\n.END\n");
    QVERIFY(q.doc()->OpenDocumentFile(source));
    q.pane()->AddMessage(0, "left from before");
    QWidget* list = q.pane()->m_wndList->viewport();
    QTRY_VERIFY(ColoursShown(list) > 1);
    int entriesDuringPause = -1, coloursDuringPause = -1;
    bool waitCursor = false, targetSet = false, secondRefused = false;
    SetTranslationPauseForTests([&](int ms) {
      q.pauses.push_back(ms);
      secondRefused = !q.app->Router().Update(ID_TRANSLATE_BASE2).enabled &&
                      !q.app->Router().Update(ID_FILE_PRINT).enabled;
      entriesDuringPause = q.pane()->MessageCount();
      coloursDuringPause = ColoursShown(list);
      waitCursor =
          QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
      targetSet = CurrentTranslationTarget() == q.doc();
    });
    QVERIFY(q.app->Router().Execute(ID_TRANSLATE_ASSEMBLE));
    QCOMPARE(q.pauses, std::vector<int>({500}));
    QCOMPARE(entriesDuringPause, 0);
    QCOMPARE(coloursDuringPause, 1);
    QVERIFY(waitCursor);
    QVERIFY(targetSet);
    QVERIFY(secondRefused);
    QCOMPARE(q.pane()->MessageCount(), 5);
  }

  // Guards a faulty source going on to pass 2, writing files, or listing entries a double-click
  // cannot follow to their line.
  void faultySourceListsItsErrors() {
    QuarvelFixture q;
    QVERIFY(q.Start());
    const QString folder = Folder();
    const QString source = Write(folder + "/bad.asm", ".ORIG x3000\nADD R8, R1, #16\nHALT\n.END\n");
    QVERIFY(q.doc()->OpenDocumentFile(source));
    q.Press(q.pane(), Qt::Key_F7);
    QCOMPARE(q.Messages(),
             QStringList(
                 {"Assembling " + source + "...", "Starting Pass 1...", "Line 2: Register 8 does not exist",
                  "Line 2: 16 can not be represented as a signed number in 5 bits", "Pass 1 - 2 error(s)"}));
    QCOMPARE(q.doc()->m_nErrors, 2);
    QVERIFY(!Exists(folder + "/bad.obj"));
    QVERIFY(!Exists(folder + "/bad.lst"));
    QVERIFY(q.dialogs.boxes.empty());
    q.DoubleClickEntry(3);
    QCOMPARE(q.editor()->textCursor().selectedText(), "ADD R8, R1, #16");
    QVERIFY(q.editor()->hasFocus());
  }

  // Guards a pane that stays at its top, hiding the run's summary below the first few errors.
  void paneScrollsToTheSummary() {
    QuarvelFixture q;
    QVERIFY(q.Start());
    const QString folder = Folder();
    QByteArray source = ".ORIG x3000\n";
    for (int i = 0; i < 12; ++i) source += "ADD R8, R1, R1\n";
    QVERIFY(q.doc()->OpenDocumentFile(Write(folder + "/many.asm", source + ".END\n")));
    q.Press(q.editor(), Qt::Key_F7);
    QListView& list = *q.pane()->m_wndList;
    const int last = q.pane()->MessageCount() - 1;
    QCOMPARE(q.pane()->MessageText(last), QString("Pass 1 - 12 error(s)"));
    const QRect shown = list.viewport()->rect();
    QVERIFY(shown.contains(list.visualRect(list.model()->index(last, 0))));
    QVERIFY2(!shown.contains(list.visualRect(list.model()->index(0, 0))), "every entry fits the pane");
  }

  void convert_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("digits");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("base");
    QTest::newRow("base 2") << "prog.bin"
                            << QByteArray("0011000000000000\n0001001001100001\n1111000000100101\n")
                            << int{ID_TRANSLATE_BASE2} << int{Qt::Key_F5} << "prog.obj" << 2;
    QTest::newRow("base 16") << "prog.hex" << QByteArray("3000\n1261\nF025\n") << int{ID_TRANSLATE_BASE16}
                             << int{Qt::Key_F6} << "prog.obj" << 16;
    QTest::newRow("no period") << "prog" << QByteArray("3000\n1261\nF025\n") << int{ID_TRANSLATE_BASE16}
                               << int{Qt::Key_F6} << "prog.obj" << 16;
    QTest::newRow("period in a folder")
        << "my.dir/prog" << QByteArray("3000\n1261\nF025\n") << int{ID_TRANSLATE_BASE16} << int{Qt::Key_F6}
        << "my.dir/prog.obj" << 16;
  }
  // Guards the object file named wrongly (a path without a period cut short) or written wrongly.
  void convert() {
    QFETCH(QString, name);
    QFETCH(QByteArray, digits);
    QFETCH(int, key);
    QFETCH(QString, object);
    QFETCH(int, base);
    QuarvelFixture q;
    QVERIFY(q.Start());
    const QString folder = Folder();
    QDir(folder).mkpath(QFileInfo(folder + "/" + name).path());
    const QString source = Write(folder + "/" + name, digits);
    QVERIFY(q.doc()->OpenDocumentFile(source));
    q.Press(q.editor(), key);
    QCOMPARE(q.Messages(), QStringList({QString("Converting %1 from base %2...").arg(source).arg(base),
                                        "Convert complete - 0 error(s)"}));
    QCOMPARE(ReadAll(folder + "/" + object), QByteArray::fromHex("30001261f025"));
    QVERIFY(q.dialogs.boxes.empty());
  }

  // Guards a cancelled save going on with the translation, or emptying the pane, or saying something.
  void cancelledSaveStopsSilently() {
    QuarvelFixture q;
    QVERIFY(q.Start());
    q.Type(".ORIG x3000\nHALT\n.END\n");
    q.pane()->AddMessage(0, "from the last run");
    QVERIFY(q.doc()->IsModified());
    q.Press(q.editor(), Qt::Key_F7);
    QCOMPARE(q.dialogs.saveRequests.size(), size_t{1});
    QVERIFY(q.dialogs.boxes.empty());
    QCOMPARE(q.Messages(), QStringList({"from the last run"}));
    QVERIFY(q.pauses.empty());
    QVERIFY(q.doc()->IsModified());
    QVERIFY(!CurrentTranslationTarget());
  }

  // Guards a translation of the file on disk instead of the text being edited.
  void modifiedDocumentIsSavedFirst() {
    QuarvelFixture q;
    QVERIFY(q.Start());
    const QString folder = Folder();
    q.Type(".ORIG x3000\nHALT\n.END\n");
    q.dialogs.fileAnswers.push_back(folder + "/new.asm");
    q.Press(q.editor(), Qt::Key_F7);
    QVERIFY(!q.doc()->IsModified());
    QCOMPARE(q.Messages().last(), "Pass 2 - 0 error(s)");
    QCOMPARE(ReadAll(folder + "/new.obj"), QByteArray::fromHex("3000f025"));
  }

  void disabledWhenEmpty_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("fromPane");
    for (const auto& [name, key] : {std::pair{"F5", Qt::Key_F5}, {"F6", Qt::Key_F6}, {"F7", Qt::Key_F7}}) {
      QTest::addRow("%s in the editor", name) << int{key} << false;
      QTest::addRow("%s in the pane", name) << int{key} << true;
    }
  }
  // Guards a translate key running on an empty text.
  void disabledWhenEmpty() {
    QFETCH(int, key);
    QFETCH(bool, fromPane);
    QuarvelFixture q;
    QVERIFY(q.Start());
    const QString source = Write(Folder() + "/empty.asm", "");
    QVERIFY(q.doc()->OpenDocumentFile(source));
    q.frame()->UpdateCommandUI();
    for (int id : {int{ID_TRANSLATE_BASE2}, int{ID_TRANSLATE_BASE16}, int{ID_TRANSLATE_ASSEMBLE}}) {
      QVERIFY(!q.app->Router().Update(id).enabled);
    }
    q.Press(fromPane ? static_cast<QWidget*>(q.pane()) : q.editor(), key);
    QVERIFY(q.pauses.empty());
    QVERIFY(q.Messages().isEmpty());
    QVERIFY(q.dialogs.boxes.empty());
  }

  // Guards the rule being read only by the menus: a stale enabled key must still do nothing.
  void emptiedTextIsCheckedAgain() {
    QuarvelFixture q;
    QVERIFY(q.Start());
    q.Type("HALT");
    q.frame()->UpdateCommandUI();
    q.editor()->clear();
    q.PressWithoutIdle(q.editor(), Qt::Key_F7);
    QVERIFY(q.pauses.empty());
    QVERIFY(q.dialogs.saveRequests.empty());
  }

  // Guards a key pressed before the idle update has caught up with a text that is no longer empty
  // being refused, as when F7 follows the text's first keystroke in one burst of key events.
  void freshTextIsCheckedAgain() {
    QuarvelFixture q;
    QVERIFY(q.Start());
    QVERIFY(!q.frame()->Action(ID_TRANSLATE_ASSEMBLE)->isEnabled());
    QVERIFY(q.doc()->OpenDocumentFile(Write(Folder() + "/prog.asm", ".ORIG x3000\nHALT\n.END\n")));
    q.PressWithoutIdle(q.editor(), Qt::Key_F7);
    QCOMPARE(q.pauses.size(), size_t{1});
    QCOMPARE(q.Messages().value(4), "Pass 2 - 0 error(s)");
  }

  void failureBoxes_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("inputGone");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("box");
    QTest::newRow("assemble, input gone")
        << int{ID_TRANSLATE_ASSEMBLE} << true << QStringList({"Assembling %1...", "Starting Pass 1..."})
        << "Unexpected error reading input file";
    QTest::newRow("assemble, output blocked")
        << int{ID_TRANSLATE_ASSEMBLE} << false
        << QStringList({"Assembling %1...", "Starting Pass 1...", "Pass 1 - 0 error(s)", "Starting Pass 2...",
                        "Pass 2 - 0 error(s)"})
        << "Unexpected error writing output file\n%F/prog.obj: Is a directory";
    QTest::newRow("convert, input gone")
        << int{ID_TRANSLATE_BASE16} << true << QStringList() << "Unable to open file for reading";
    QTest::newRow("convert, output blocked")
        << int{ID_TRANSLATE_BASE16} << false << QStringList()
        << "Unable to open file for writing\n%F/prog.obj: Is a directory";
  }
  // Guards a file that cannot be read or written passing for a clean run.
  void failureBoxes() {
    QFETCH(int, command);
    QFETCH(bool, inputGone);
    QFETCH(QStringList, messages);
    QFETCH(QString, box);
    QuarvelFixture q;
    QVERIFY(q.Start());
    const QString folder = Folder();
    const QString source = Write(folder + "/prog.asm", ".ORIG x3000\nHALT\n.END\n");
    QVERIFY(q.doc()->OpenDocumentFile(source));
    if (inputGone) {
      QVERIFY(QFile::remove(source));
    } else {
      // A folder where the object file should go cannot be written, whoever runs the test.
      QVERIFY(QDir().mkdir(folder + "/prog.obj"));
    }
    QVERIFY(q.app->Router().Execute(command));
    for (QString& message : messages) message = message.arg(source);
    QCOMPARE(q.Messages(), messages);
    QCOMPARE(q.dialogs.boxes.size(), size_t{1});
    QCOMPARE(q.dialogs.boxes[0].text, box.replace("%F", folder));
    QCOMPARE(q.dialogs.boxes[0].caption, "Error");
    QCOMPARE(q.dialogs.boxes[0].icon, platform::Icon::Error);
    QCOMPARE(q.dialogs.boxes[0].buttons, platform::Buttons::Ok);
    QVERIFY(!CurrentTranslationTarget());
  }

  // Guards the lexer's fatal stop ending the editor, or leaving files, instead of ending the assembly.
  void lexerFatalEndsOnlyTheAssembly() {
    QuarvelFixture q;
    QVERIFY(q.Start());
    const QString folder = Folder();
    const QString source =
        Write(folder + "/long.asm", ".ORIG x3000\nHALT\n" + QByteArray(20000, 'B') + " RET\n.END\n");
    QVERIFY(q.doc()->OpenDocumentFile(source));
    QVERIFY(q.app->Router().Execute(ID_TRANSLATE_ASSEMBLE));
    QCOMPARE(q.Messages(),
             QStringList({"Assembling " + source + "...", "Starting Pass 1...",
                          "input buffer overflow, can't enlarge buffer because scanner uses REJECT"}));
    QCOMPARE(q.doc()->m_nErrors, 1);
    QVERIFY(q.dialogs.boxes.empty());
    QVERIFY(!Exists(folder + "/long.obj"));
    QVERIFY(!CurrentTranslationTarget());
    QVERIFY(q.frame()->isVisible());
    // The editor goes on: the next assembly runs as usual.
    q.editor()->selectAll();
    q.Type(".ORIG x3000\nHALT\n.END\n");
    QVERIFY(q.doc()->DoFileSave());
    QVERIFY(q.app->Router().Execute(ID_TRANSLATE_ASSEMBLE));
    QCOMPARE(q.Messages().last(), "Pass 2 - 0 error(s)");
  }

  void outputThatIsTheSourceStops_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("output");
    QTest::newRow("assemble lab.hex") << int{ID_TRANSLATE_ASSEMBLE} << "lab.hex"
                                      << "lab.hex";
    QTest::newRow("assemble lab.obj") << int{ID_TRANSLATE_ASSEMBLE} << "lab.obj"
                                      << "lab.obj";
    QTest::newRow("convert words.obj") << int{ID_TRANSLATE_BASE16} << "words.obj"
                                       << "words.obj";
    QTest::newRow("assemble through a link") << int{ID_TRANSLATE_ASSEMBLE} << "link.asm"
                                             << "link.lst";
  }
  // Guards a document whose name is one of its own outputs being overwritten by its translation.
  void outputThatIsTheSourceStops() {
    QFETCH(int, command);
    QFETCH(QString, name);
    QFETCH(QString, output);
    QuarvelFixture q;
    QVERIFY(q.Start());
    const QString folder = Folder();
    const QByteArray program = ".ORIG x3000\nHALT\n.END\n";
    const QString source = Write(folder + "/" + name, program);
    if (output != name) QVERIFY(QFile::link(source, folder + "/" + output));
    QVERIFY(q.doc()->OpenDocumentFile(source));
    QVERIFY(q.app->Router().Execute(command));
    QCOMPARE(q.Messages(), QStringList({"Output file " + folder + "/" + output + " is the source file " +
                                        source + ": nothing was written"}));
    QCOMPARE(q.dialogs.boxes.size(), size_t{1});
    QCOMPARE(q.dialogs.boxes[0].text,
             (command == ID_TRANSLATE_ASSEMBLE ? "Unexpected error writing output file\n"
                                               : "Unable to open file for writing\n") +
                 folder + "/" + output + ": Is the source file");
    QCOMPARE(ReadAll(source), program);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).size(),
             output == name ? 1 : 2);
  }

  // Guards memory running out ending the editor, or leaving half-written files: it ends only the
  // assembly, listed in the pane, and the next one runs.
  void outOfMemoryEndsOnlyTheAssembly() {
    QuarvelFixture q;
    QVERIFY(q.Start());
    const QString folder = Folder();
    // 240,000 statements, each some hundred bytes in memory: far past the limit below.
    const QString source =
        Write(folder + "/big.asm", ".ORIG x3000\n" + QByteArray("RET\n").repeated(240000) + ".END\n");
    QVERIFY(q.doc()->OpenDocumentFile(source));
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_AS, &saved) == 0);
    const rlimit limited = {AddressSpaceInUse() + (rlim_t{8} << 20), saved.rlim_max};
    // The pane repaints during the run, and Qt's raster painter hands its fills to helper threads;
    // under the limit no thread can start, and the painter would wait for it forever. A hidden
    // window paints nothing.
    q.frame()->hide();
    QVERIFY(setrlimit(RLIMIT_AS, &limited) == 0);
    const bool executed = q.app->Router().Execute(ID_TRANSLATE_ASSEMBLE);
    QVERIFY(setrlimit(RLIMIT_AS, &saved) == 0);
    q.frame()->show();
    QVERIFY(executed);
    QCOMPARE(q.Messages().value(q.Messages().size() - 1), "Out of memory in pass 1 of " + source);
    QCOMPARE(q.doc()->m_nErrors, 1);
    QVERIFY(q.dialogs.boxes.empty());
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QVERIFY(!CurrentTranslationTarget());

    q.editor()->selectAll();
    q.Type(".ORIG x3000\nHALT\n.END\n");
    QVERIFY(q.app->Router().Execute(ID_TRANSLATE_ASSEMBLE));
    QCOMPARE(q.doc()->m_nErrors, 0);
    QCOMPARE(ReadAll(folder + "/big.obj"), QByteArray::fromHex("3000f025"));
  }
};

QTEST_MAIN(TranslateCommandsTest)
#include "translate_commands_test.moc"
