#pragma once

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "command_line.h"
#include "error_view.h"
#include "main_frame.h"
#include "quarvel_app.h"
#include "quarvel_doc.h"
#include "quarvel_view.h"
#include "scripted_dialogs.h"
#include "translation_pause.h"

/// A Quarvel for one test: dialogs scripted, a temporary folder of its own, and the translations'
/// pauses recorded in `pauses` instead of waited. Start() starts it as its command line would.
struct QuarvelFixture {
  enum class Pause { Recorded, Real };

  platform::ScriptedDialogs dialogs;
  QTemporaryDir dir;
  std::vector<int> pauses;
  std::unique_ptr<CQuarvelApp> app;

  /// With Pause::Real the translations wait their half second as the product does.
  explicit QuarvelFixture(Pause pause = Pause::Recorded) {
    if (pause == Pause::Recorded) SetTranslationPauseForTests([this](int ms) { pauses.push_back(ms); });
  }
  ~QuarvelFixture() {
    app.reset();
    SetTranslationPauseForTests({});
  }

  /// Starts the application with `info`; false when its start-up fails or the window never becomes
  /// active (shortcut keys reach only the active window).
  bool Start(const CCommandLineInfo& info = {}) {
    app = std::make_unique<CQuarvelApp>();
    if (!app->InitInstance(info)) return false;
    frame()->activateWindow();
    return QTest::qWaitForWindowActive(frame());
  }

  CMainFrame* frame() const { return app->GetMainFrame(); }
  DOZ2Iro* doc() const { return app->GetDocument(); }
  CQuarvelView* editor() const { return frame()->EditView(); }
  CErrorView* pane() const { return frame()->ErrorView(); }

  QString Path(const QString& name) const { return dir.filePath(name); }

  /// Writes `bytes` as `name` in the fixture's folder; its path, or empty when it cannot be written.
  QString Write(const QString& name, const QByteArray& bytes) const {
    QFile file(Path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return QString();
    return Path(name);
  }

  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
  }

  /// Types `text` into the editor as the user would, so the document becomes modified.
  void Type(const QString& text) const {
    frame()->SetActiveView(editor());
    editor()->insertPlainText(text);
  }
  /// The pane's entries, in order.
  QStringList Messages() const {
    QStringList texts;
    for (int i = 0; i < pane()->MessageCount(); ++i) texts << pane()->MessageText(i);
    return texts;
  }
  /// Double-clicks the pane's entry `row` with the mouse.
  void DoubleClickEntry(int row) const {
    QListView& list = *pane()->m_wndList;
    const QModelIndex entry = list.model()->index(row, 0);
    list.scrollTo(entry);
    const QPoint point = list.visualRect(entry).center();
    // A double-click is a click and then the second press, as the user's mouse sends them.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, point);
  }
  /// Presses `key` in the window with the focus on `view`, after the idle update that comes before
  /// any key the user presses.
  void Press(QWidget* view, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
    frame()->UpdateCommandUI();
    PressWithoutIdle(view, key, modifiers);
  }
  /// Presses `key` at once, while the commands' state may be out of date.
  void PressWithoutIdle(QWidget* view, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
    frame()->SetActiveView(view);
    QTest::keyClick(view == pane() ? static_cast<QWidget*>(pane()->m_wndList) : view,
                    static_cast<Qt::Key>(key), modifiers);
  }
};
