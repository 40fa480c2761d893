#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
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

/// A whole Quarvel started as without a file, its dialogs scripted; pauses are recorded, not waited.
struct QuarvelFixture {
  platform::ScriptedDialogs dialogs;
  std::vector<int> pauses;
  std::unique_ptr<CQuarvelApp> app = std::make_unique<CQuarvelApp>();

  QuarvelFixture() {
    SetTranslationPauseForTests([this](int ms) { pauses.push_back(ms); });
    app->InitInstance(CCommandLineInfo{});
    // Shortcut keys reach only the active window.
    frame().activateWindow();
    if (!QTest::qWaitForWindowActive(&frame())) qWarning("the main window did not become active");
  }
  ~QuarvelFixture() {
    app.reset();
    SetTranslationPauseForTests({});
  }

  DOZ2Iro& doc() const { return *app->GetDocument(); }
  CMainFrame& frame() const { return *app->GetMainFrame(); }
  CQuarvelView& editor() const { return *frame().EditView(); }
  CErrorView& pane() const { return *frame().ErrorView(); }

  /// Types `text` into the editor as the user would, so the document becomes modified.
  void Type(const QString& text) const {
    frame().SetActiveView(&editor());
    editor().insertPlainText(text);
    // Real typing is followed by the idle update that enables the commands' keys.
    frame().UpdateCommandUI();
  }
  /// The pane's entries, in order.
  QStringList Messages() const {
    QStringList texts;
    for (int i = 0; i < pane().MessageCount(); ++i) texts << pane().MessageText(i);
    return texts;
  }
  /// Presses `key` in the window with the focus on `view`.
  void Press(QWidget* view, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
    frame().SetActiveView(view);
    QTest::keyClick(view == &pane() ? static_cast<QWidget*>(pane().m_wndList) : view, static_cast<Qt::Key>(key),
                    modifiers);
  }
};
