#pragma once

#include <QMainWindow>
#include <QSplitter>
#include <QTimer>
#include <functional>
#include <map>

#include "command.h"

class CErrorView;
class CQuarvelView;
class DOZ2Iro;
class QLabel;
class QMenu;

/// The static splitter: the editor in row 0 above the message pane in row 1.
class CSplitter : public QSplitter {
  Q_OBJECT

 public:
  explicit CSplitter(QWidget* parent);
  /// Runs after every resize with the old and new heights and the editor's height before it.
  std::function<void(int oldHeight, int newHeight, int editorHeight)> layoutHook;
  /// Gives row 0 `height` pixels; the last row takes the rest.
  void SetRowHeight(int height);

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

/// The main window: menus, tool bar, the two panes and the status bar.
class CMainFrame : public QMainWindow, public platform::CommandTarget {
  Q_OBJECT

 public:
  explicit CMainFrame(DOZ2Iro& document);
  ~CMainFrame() override;

  /// Builds the panes, the tool bar and the status bar, with commands going through `router`.
  bool Create(platform::CommandRouter& router);

  CSplitter* m_wndSplitter = nullptr;
  QStatusBar* m_wndStatusBar = nullptr;
  QToolBar* m_wndToolBar = nullptr;
  bool m_bBarsReady = false;
  bool m_bSplitSet = false;

  /// The view that gets commands first: the editor or the message pane, whichever had the focus last.
  platform::CommandTarget* GetActiveView() const;
  /// Makes `view` (the editor or the message pane) the active view; it takes the focus.
  void SetActiveView(QWidget* view);
  CQuarvelView* EditView() const;
  CErrorView* ErrorView() const;

  /// The action that sends command `id`.
  QAction* Action(int id) const;
  /// The status-bar pane of `indicator`, or the message pane for 0.
  QLabel* Pane(int indicator) const;
  /// The idle update: the tool bar's buttons and the status bar's panes.
  void UpdateCommandUI();
  /// Sets the caption from the document's title.
  void OnUpdateFrameTitle();
  /// Before the first show: a window whose frame would not fit the screen's available area starts
  /// maximized instead, so that the window manager fits it there.
  void FitToScreen();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool OnCreateClient();
  bool CreateToolBar();
  bool CreateStatusBar();
  void CreateMenus();
  QAction* MakeAction(int id, const QString& text);
  void UpdateMenu(QMenu* menu);
  void RecalcLayout(int oldHeight, int newHeight, int editorHeight);
  void OnUpdateLinePane(platform::CommandUI& ui);
  void OnUpdateOverwritePane(platform::CommandUI& ui);
  void OnNextPane();
  void ScheduleIdle();

  DOZ2Iro& m_document;
  platform::CommandRouter* m_pRouter = nullptr;
  CQuarvelView* m_pEditView = nullptr;
  CErrorView* m_pErrorView = nullptr;
  QWidget* m_pActiveView = nullptr;
  std::map<int, QAction*> m_actions;
  std::map<int, QLabel*> m_panes;
  std::map<int, QString> m_paneTexts;  // the text of an enabled indicator pane
  QTimer m_idleTimer;
};
