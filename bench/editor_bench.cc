// Times the editor on the largest file it opens, coloured, typing in it, and on an assembly that
// lists 100,000 messages.
// Runs the whole program on the offscreen platform; prints one line per measurement.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>

#include "asm_highlighter.h"
#include "command_ids.h"
#include "command_line.h"
#include "error_view.h"
#include "main_frame.h"
#include "quarvel_app.h"
#include "quarvel_doc.h"
#include "quarvel_view.h"
#include "scripted_dialogs.h"

namespace {

constexpr qint64 kLargestFile = 1048575;
constexpr int kMessages = 100000;
// Besides the errors the pane lists "Assembling", "Starting Pass 1" and the pass-1 result.
constexpr int kErrorLines = kMessages - 3;
constexpr int kDoubleClickLine = 50000;
constexpr int kTypingRounds = 8;

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A plausible program of exactly kLargestFile bytes.
QByteArray LargestSource() {
  QByteArray bytes = ".ORIG x3000\r\n";
  const QByteArray line = "LOOP\tADD R1, R1, #-1\t; count down\r\n";
  while (bytes.size() + line.size() < kLargestFile - 8) bytes += line;
  bytes += ".END\r\n";
  bytes += QByteArray(kLargestFile - bytes.size() - 2, ';') + "\r\n";
  return bytes;
}

// Every line but the first and the last is one error: a register where BR wants a label.
QByteArray ErrorSource() {
  QByteArray bytes = ".ORIG x3000\n";
  for (int i = 0; i < kErrorLines; ++i) bytes += "BR R1\n";
  bytes += ".END\n";
  return bytes;
}

void Settle(QWidget& window) {
  QApplication::processEvents();
  window.repaint();
  QApplication::processEvents();
}

void Report(const char* what, double ms, const char* note = "") {
  std::printf("%-44s %10.1f ms  %s\n", what, ms, note);
  std::fflush(stdout);
}

// Types `typed` kTypingRounds times, Return for a line break, and reports the mean and the worst key.
void TimeTyping(QWidget& editor, const QString& typed, const char* what) {
  QElapsedTimer timer;
  double worst = 0, total = 0;
  for (int round = 0; round < kTypingRounds; ++round) {
    for (const QChar c : typed) {
      timer.start();
      if (c == u'\n') {
        QTest::keyClick(&editor, Qt::Key_Return);
      } else {
        QTest::keyClick(&editor, c.toLatin1());
      }
      QApplication::processEvents();
      const double ms = timer.nsecsElapsed() / 1e6;
      worst = std::max(worst, ms);
      total += ms;
    }
  }
  const int keys = kTypingRounds * static_cast<int>(typed.size());
  char note[64];
  std::snprintf(note, sizeof note, "%d keys, worst %.2f ms", keys, worst);
  Report(what, total / keys, note);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication application(argc, argv);
  platform::ScriptedDialogs dialogs;
  QTemporaryDir dir;
  const QString largest = dir.filePath("largest.asm");
  const QString errors = dir.filePath("errors.asm");
  if (!WriteFile(largest, LargestSource()) || !WriteFile(errors, ErrorSource())) {
    std::fprintf(stderr, "editor_bench: cannot write the sources\n");
    return 1;
  }

  CQuarvelApp app;
  if (!app.InitInstance(CCommandLineInfo{})) return 1;
  CMainFrame& frame = *app.GetMainFrame();
  frame.resize(1024, 768);
  Settle(frame);
  DOZ2Iro& doc = *app.GetDocument();
  CQuarvelView& editor = *frame.EditView();
  CErrorView& pane = *frame.ErrorView();

  QElapsedTimer timer;
  timer.start();
  const bool opened = doc.OpenDocumentFile(largest);
  Settle(frame);
  Report("open a 1,048,575-byte source", timer.nsecsElapsed() / 1e6, opened ? "" : "FAILED");

  timer.restart();
  editor.Highlighter()->rehighlight();
  Report("colour the whole 1,048,575-byte source again", timer.nsecsElapsed() / 1e6);

  // Typing in the middle of the largest file, each key as the user sees it, painted: new lines
  // after a line's text, and then text put before a line's text.
  editor.setFocus();
  const int middle = editor.document()->blockCount() / 2;
  editor.SetSel(editor.LineIndex(middle) + editor.LineLength(editor.LineIndex(middle)),
                editor.LineIndex(middle) + editor.LineLength(editor.LineIndex(middle)));
  Settle(frame);
  TimeTyping(editor, "\n        ADD R2, R2, #1 ; typed", "type new lines in the middle of it, mean key");
  editor.SetSel(editor.LineIndex(middle), editor.LineIndex(middle));
  Settle(frame);
  TimeTyping(editor, "ADD R2, R2, #1 ; ", "type before a line's text there, mean key");

  if (!doc.OpenDocumentFile(errors)) return 1;
  Settle(frame);
  timer.restart();
  app.Router().Execute(ID_TRANSLATE_ASSEMBLE);
  const double commandMs = timer.nsecsElapsed() / 1e6;
  Settle(frame);
  const double listedMs = timer.nsecsElapsed() / 1e6;
  char counted[64];
  std::snprintf(counted, sizeof counted, "%d messages", pane.MessageCount());
  Report("assemble, 500 ms pause included", commandMs, counted);
  Report("assemble and list, 500 ms pause included", listedMs);
  Report("assemble and list, besides the pause", listedMs - 500);

  int row = -1;
  for (int i = 0; i < pane.MessageCount(); ++i) {
    if (pane.MessageLine(i) == kDoubleClickLine) {
      row = i;
      break;
    }
  }
  if (row < 0) {
    std::fprintf(stderr, "editor_bench: no entry names line %d\n", kDoubleClickLine);
    return 1;
  }
  QListView& list = *pane.m_wndList;
  const QModelIndex entry = list.model()->index(row, 0);
  list.scrollTo(entry);
  Settle(frame);
  timer.restart();
  const QPoint point = list.visualRect(entry).center();
  // A double-click is a click and then the second press, as the user's mouse sends them.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, point);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, point);
  Settle(frame);
  char selected[64];
  std::snprintf(selected, sizeof selected, "caret on line %d", editor.LineFromCaret() + 1);
  Report("double-click the entry of line 50,000", timer.nsecsElapsed() / 1e6, selected);

  // Scrolling: one repaint per page step through the whole list, then the slowest and mean frame.
  QScrollBar& bar = *list.verticalScrollBar();
  bar.setValue(0);
  Settle(frame);
  double worst = 0, total = 0;
  int frames = 0;
  const int step = std::max(1, (bar.maximum() - bar.minimum()) / 400);
  for (int value = bar.minimum(); value <= bar.maximum(); value += step) {
    timer.restart();
    bar.setValue(value);
    list.viewport()->repaint();
    const double ms = timer.nsecsElapsed() / 1e6;
    worst = std::max(worst, ms);
    total += ms;
    ++frames;
  }
  char frameNote[64];
  std::snprintf(frameNote, sizeof frameNote, "%d frames, worst %.2f ms", frames, worst);
  Report("scroll the pane, mean frame", total / frames, frameNote);
  return 0;
}
