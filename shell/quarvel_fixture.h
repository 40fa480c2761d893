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

  /// With `realPause` the translations wait their half second as the product does.
  explicit QuarvelFixture(bool realPause = false) {
    if (!realPause) SetTranslationPauseForTests([this](int ms) { pauses.push_back(ms); });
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
  }
  /// The pane's entries, in order.
  QStringList Messages() const {
    QStringList texts;
    for (int i = 0; i < pane().MessageCount(); ++i) texts << pane().MessageText(i);
    return texts;
  }
  /// Double-clicks the pane's entry `row` with the mouse.
  void DoubleClickEntry(int row) const {
    QListView& list = *pane().m_wndList;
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
    frame().UpdateCommandUI();
    PressWithoutIdle(view, key, modifiers);
  }
  /// Presses `key` at once, while the commands' state may be out of date.
  void PressWithoutIdle(QWidget* view, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
    frame().SetActiveView(view);
    QTest::keyClick(view == &pane() ? static_cast<QWidget*>(pane().m_wndList) : view,
                    static_cast<Qt::Key>(key), modifiers);
  }
};
