/*
 * Builds the editor's main window and keeps its menus, tool bar, status panes and split in step
 * with the program. Create must succeed before the frame is used: it stores the router, builds the
 * views, then the menus, whose actions the tool bar reuses, then the status bar, and installs the
 * application-wide event filter. A triggered action goes to the router by its id. Afterwards, and
 * after the input events that the filter sees, a single-shot timer calls UpdateCommandUI, which
 * asks the router for the state of the commands and indicators.
 */
#include "main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "command_ids.h"
#include "error_view.h"
#include "lock_keys.h"
#include "quarvel_doc.h"
#include "quarvel_view.h"
#include "resources.h"
#include "split_layout.h"
#include "toolbar_images.h"

namespace {
// The status bar's first pane shows the idle text whenever there is no tip to show.
void ShowStatusTip(QLabel* pane, const QString& tip) {
  pane->setText(tip.isEmpty() ? QString::fromLatin1(kIdleText) : tip);
}
}  // namespace

CSplitter::CSplitter(QWidget* parent) : QSplitter(Qt::Vertical, parent) { setChildrenCollapsible(true); }

void CSplitter::SetRowHeight(int height) {
  // The handle takes its own pixels, so only the rest is shared; the max keeps the clamp's upper
  // bound from falling below 0. With a height of 405, a handle of 5 and a request for 500, the
  // sizes become 400 and 0.
  const int available = std::max(0, this->height() - handleWidth());
  height = std::clamp(height, 0, available);
  setSizes({height, available - height});
}

void CSplitter::resizeEvent(QResizeEvent* event) {
  // A splitter's first resize, when it is shown, has no old size: it had this height already.
  const int oldHeight = event->oldSize().isValid() ? event->oldSize().height() : event->size().height();
  // Must be read before the base class handles the event, as that already gives the children new
  // sizes and the old share would be lost.
  const int editorHeight = count() > 0 ? widget(0)->height() : 0;
  QSplitter::resizeEvent(event);
  if (layoutHook) layoutHook(oldHeight, height(), editorHeight);
}

CMainFrame::CMainFrame(DOZ2Iro& document) : m_document(document) {
  m_idleTimer.setSingleShot(true);
  // An interval of 0 lets the timer fire once the event loop has worked through the pending
  // events, not in the middle of them.
  m_idleTimer.setInterval(0);
  connect(&m_idleTimer, &QTimer::timeout, this, &CMainFrame::UpdateCommandUI);
  resize(720, 540);
  setWindowIcon(ProgramIcon());

  MapUpdate(ID_INDICATOR_LINE, [this](platform::CommandUI& ui) { OnUpdateLinePane(ui); });
  MapUpdate(ID_INDICATOR_OVR, [this](platform::CommandUI& ui) { OnUpdateOverwritePane(ui); });
  MapUpdate(ID_INDICATOR_CAPS, [](platform::CommandUI& ui) { ui.Enable(platform::LockKeys::CapsLock()); });
  MapUpdate(ID_INDICATOR_NUM, [](platform::CommandUI& ui) { ui.Enable(platform::LockKeys::NumLock()); });
  MapCommand(ID_NEXT_PANE, [this] { OnNextPane(); });
  // From either pane: F4 and Shift+F4 walk the messages that name a line.
  MapCommand(ID_NEXT_MESSAGE, [this] { m_pErrorView->StepToLineMessage(1); });
  MapCommand(ID_PREV_MESSAGE, [this] { m_pErrorView->StepToLineMessage(-1); });
  for (const int id : {ID_NEXT_MESSAGE, ID_PREV_MESSAGE}) {
    MapUpdate(id, [this](platform::CommandUI& ui) { ui.Enable(m_pErrorView->HasLineMessages()); });
  }
}

CMainFrame::~CMainFrame() {
  // Taken off first, so that events sent during the teardown no longer reach eventFilter and the
  // members it uses.
  qApp->removeEventFilter(this);
  // The document may outlive its frame and views; it must not reach them afterwards.
  m_document.titleChanged = nullptr;
  m_document.SetOwner(nullptr);
  m_document.m_pEditView = nullptr;
  m_document.m_pErrorView = nullptr;
}

bool CMainFrame::Create(platform::CommandRouter& router) {
  m_pRouter = &router;
  m_document.SetOwner(this);
  m_document.titleChanged = [this] { OnUpdateFrameTitle(); };
  // The views must exist before the focusChanged handler and UpdateCommandUI below, which use them
  // without a null check.
  if (!OnCreateClient()) return false;
  CreateMenus();
  // The tool bar looks up actions that CreateMenus has put into m_actions; with the order swapped
  // it would find none and Create would fail.
  if (!CreateToolBar() || !CreateStatusBar()) return false;
  qApp->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // With no focus widget, or one outside both panes, the last active view stays, so a command
    // still goes to the pane the user worked in.
    if (!now) return;
    if (now == m_pEditView || m_pEditView->isAncestorOf(now)) m_pActiveView = m_pEditView;
    if (now == m_pErrorView || m_pErrorView->isAncestorOf(now)) m_pActiveView = m_pErrorView;
  });
  // While this is false SplitEditorHeight returns -1, so resizes during construction do not use up
  // the one-time three-quarters split.
  m_bBarsReady = true;
  OnUpdateFrameTitle();
  UpdateCommandUI();
  return true;
}

bool CMainFrame::OnCreateClient() {
  m_wndSplitter = new CSplitter(this);
  m_pEditView = new CQuarvelView(&m_document, m_wndSplitter);
  m_pErrorView = new CErrorView(&m_document, m_wndSplitter);
  m_wndSplitter->addWidget(m_pEditView);
  m_wndSplitter->addWidget(m_pErrorView);
  m_wndSplitter->setStretchFactor(0, 0);
  m_wndSplitter->setStretchFactor(1, 1);
  m_wndSplitter->layoutHook = [this](int oldHeight, int newHeight, int editorHeight) {
    RecalcLayout(oldHeight, newHeight, editorHeight);
  };
  setCentralWidget(m_wndSplitter);
  m_pActiveView = m_pEditView;
  connect(m_pEditView, &QPlainTextEdit::cursorPositionChanged, this, &CMainFrame::ScheduleIdle);
  connect(m_pEditView, &QPlainTextEdit::textChanged, this, &CMainFrame::ScheduleIdle);
  return true;
}

QAction* CMainFrame::MakeAction(int id, const QString& text) {
  auto* action = new QAction(text, this);
  action->setData(id);
  action->setStatusTip(StatusText(id));
  action->setToolTip(ToolTipText(id));
  // A command may have several rows in the table, as Undo has Ctrl+Z and Alt+Backspace; the action
  // gets them all, in table order.
  QList<QKeySequence> keys;
  for (const Shortcut& shortcut : ShortcutTable()) {
    if (shortcut.id == id) keys << shortcut.keys;
  }
  action->setShortcuts(keys);
  connect(action, &QAction::triggered, this, [this, id] {
    m_pRouter->Execute(id);
    ScheduleIdle();
  });
  // One action per id: a second would replace this entry, and the first would no longer be found
  // by Action or updated by UpdateCommandUI.
  m_actions[id] = action;
  return action;
}

void CMainFrame::CreateMenus() {
  for (const Menu& menu : MenuBar()) {
    QMenu* qmenu = menuBar()->addMenu(QString::fromLatin1(menu.title));
    for (const MenuItem& item : menu.items) {
      if (item.id == 0) {
        qmenu->addSeparator();
      } else {
        qmenu->addAction(MakeAction(item.id, QString::fromLatin1(item.text)));
      }
    }
    connect(qmenu, &QMenu::aboutToShow, this, [this, qmenu] { UpdateMenu(qmenu); });
  }
  // Keys of the shortcut table without a menu item still need an action to arrive at.
  for (const Shortcut& shortcut : ShortcutTable()) {
    // MakeAction gathers all keys of an id and enters it in m_actions, so a later row with the
    // same id is skipped here.
    if (!m_actions.count(shortcut.id)) addAction(MakeAction(shortcut.id, QString()));
  }
}

bool CMainFrame::CreateToolBar() {
  m_wndToolBar = new QToolBar(this);
  m_wndToolBar->setObjectName(QStringLiteral("toolBar128"));
  m_wndToolBar->setMovable(false);
  m_wndToolBar->setFloatable(false);
  m_wndToolBar->setIconSize(QSize(16, 15));
  // QMainWindow's context menu offers this action for hiding the tool bar; disabled, it cannot be
  // chosen.
  m_wndToolBar->toggleViewAction()->setEnabled(false);
  m_wndToolBar->setContextMenuPolicy(Qt::PreventContextMenu);
  for (int id : ToolBarButtons()) {
    if (id == 0) {
      m_wndToolBar->addSeparator();
      continue;
    }
    QAction* action = Action(id);
    if (!action) return false;
    action->setIcon(ToolBarImage(id));
    m_wndToolBar->addAction(action);
    // The status text shows only while the button is held down, not while the mouse rests on it.
    m_wndToolBar->widgetForAction(action)->installEventFilter(this);
  }
  addToolBar(Qt::TopToolBarArea, m_wndToolBar);
  return true;
}

bool CMainFrame::CreateStatusBar() {
  m_wndStatusBar = statusBar();
  auto* message = new QLabel(QString::fromLatin1(kIdleText));
  m_wndStatusBar->addWidget(message, 1);
  m_panes[0] = message;
  // The panes appear from left to right in this order. An empty text marks the line pane, whose
  // handler supplies the text; the others show the text given here while enabled.
  const std::pair<int, QString> indicators[] = {
      {ID_INDICATOR_LINE, QString()},
      {ID_INDICATOR_CAPS, QStringLiteral("CAP")},
      {ID_INDICATOR_NUM, QStringLiteral("NUM")},
      {ID_INDICATOR_OVR, QStringLiteral("OVR")},
  };
  for (const auto& [id, widest] : indicators) {
    // Each pane is as wide as its widest text in the bar's font, the line pane's a five-digit line,
    // and a blank more, as a glyph's ink may reach past its advance.
    auto* pane = new QLabel(widest.isEmpty() ? QStringLiteral("Line 99999") : widest, m_wndStatusBar);
    pane->setAlignment(Qt::AlignCenter);
    pane->setFixedWidth(pane->sizeHint().width() + pane->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    // The widest text served only for measuring; the pane stays blank until UpdateCommandUI fills
    // it.
    pane->clear();
    m_wndStatusBar->addPermanentWidget(pane);
    m_panes[id] = pane;
    m_paneTexts[id] = widest;
  }
  return true;
}

platform::CommandTarget* CMainFrame::GetActiveView() const {
  // A plain QWidget pointer does not convert to CommandTarget, so the comparison picks the typed
  // member that does.
  if (m_pActiveView == m_pErrorView) return m_pErrorView;
  return m_pEditView;
}

void CMainFrame::SetActiveView(QWidget* view) {
  m_pActiveView = view;
  if (view == m_pErrorView) {
    // The list inside the pane takes the focus; the focusChanged handler still finds the pane
    // through isAncestorOf.
    m_pErrorView->m_wndList->setFocus();
  } else {
    view->setFocus();
  }
}

CQuarvelView* CMainFrame::EditView() const { return m_pEditView; }
CErrorView* CMainFrame::ErrorView() const { return m_pErrorView; }

QAction* CMainFrame::Action(int id) const {
  auto it = m_actions.find(id);
  return it == m_actions.end() ? nullptr : it->second;
}

QLabel* CMainFrame::Pane(int indicator) const {
  auto it = m_panes.find(indicator);
  return it == m_panes.end() ? nullptr : it->second;
}

// Unlike UpdateCommandUI this also applies a text supplied by the command's handler, so an item's
// wording changes only as its menu opens.
void CMainFrame::UpdateMenu(QMenu* menu) {
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    const platform::CommandUI ui = m_pRouter->Update(action->data().toInt());
    action->setEnabled(ui.enabled);
    if (ui.text) action->setText(*ui.text);
  }
}

void CMainFrame::UpdateCommandUI() {
  if (!m_pRouter) return;
  // Shortcut keys of a disabled command do nothing, so the actions without a button follow too.
  for (const auto& [id, action] : m_actions) action->setEnabled(m_pRouter->Update(id).enabled);
  for (const auto& [id, pane] : m_panes) {
    // Pane 0 holds tips and the idle text, set through ShowStatusTip, and has no command to ask.
    if (id == 0) continue;
    const platform::CommandUI ui = m_pRouter->Update(id);
    // A disabled pane shows no text; a leading tab centres it, and every pane centres its text.
    QString text = !ui.enabled ? QString() : ui.text ? *ui.text : m_paneTexts[id];
    if (text.startsWith(QLatin1Char('\t'))) text.remove(0, 1);
    if (pane->text() != text) pane->setText(text);
  }
}

void CMainFrame::OnUpdateFrameTitle() {
  setWindowTitle(QString::fromLatin1(kAppTitle) + QStringLiteral(" - ") + m_document.GetTitle());
}

void CMainFrame::FitToScreen() {
  QSize frame = frameGeometry().size();
  if (frame == size()) {
    // The window manager's decorations are not known before it has framed the window: allow for a
    // title bar and a border.
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    frame += QSize(2 * border, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border);
  }
  const QSize available = screen()->availableGeometry().size();
  // One side too long is enough: a window 540 pixels high does not fit a screen 500 high, however
  // wide that is.
  if (frame.width() > available.width() || frame.height() > available.height()) {
    setWindowState(windowState() | Qt::WindowMaximized);
  }
}

void CMainFrame::RecalcLayout(int oldHeight, int newHeight, int editorHeight) {
  // m_bSplitSet goes in by reference and turns true with the first real layout. Later calls keep
  // the editor's share, so 300 of 400 becomes 450 of 600; a negative result leaves the panes
  // alone.
  const int height = SplitEditorHeight(m_bBarsReady, m_bSplitSet, oldHeight, newHeight, editorHeight);
  if (height >= 0) m_wndSplitter->SetRowHeight(height);
}

void CMainFrame::OnUpdateLinePane(platform::CommandUI& ui) {
  ui.Enable(true);
  ui.SetText(QStringLiteral("\tLine %1").arg(m_pEditView->LineFromCaret() + 1));
}

void CMainFrame::OnUpdateOverwritePane(platform::CommandUI& ui) { ui.Enable(m_pEditView->m_bOverwrite); }

void CMainFrame::OnNextPane() {
  SetActiveView(GetActiveView() == m_pEditView ? static_cast<QWidget*>(m_pErrorView) : m_pEditView);
}

void CMainFrame::ScheduleIdle() {
  // A timer already running is left alone, so a burst of triggers shares one update.
  if (!m_idleTimer.isActive()) m_idleTimer.start();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (m_document.SaveModified()) {
    event->accept();
  } else {
    // An ignored close event keeps the window open, as after the answer Cancel.
    event->ignore();
  }
}

bool CMainFrame::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    // QMainWindow would show the tip as a temporary message of the status bar, covering this pane,
    // so the event ends here.
    ShowStatusTip(m_panes[0], static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::StatusTip:
      if (auto* button = qobject_cast<QToolButton*>(watched); button && button->parent() == m_wndToolBar) {
        // True stops the event: a tip sent while the mouse merely rests on the button never
        // travels up to the frame.
        return !button->isDown();
      }
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
      if (auto* button = qobject_cast<QToolButton*>(watched); button && button->parent() == m_wndToolBar) {
        const bool press = event->type() == QEvent::MouseButtonPress;
        // A release passes an empty tip, which brings back the idle text.
        ShowStatusTip(m_panes[0],
                      press && button->defaultAction() ? button->defaultAction()->statusTip() : QString());
      }
      ScheduleIdle();
      break;
    case QEvent::ShortcutOverride:
      // A key of the table runs its command only while the command is enabled: its state must be
      // today's, not that of the last idle update, which a burst of keys may not have waited for.
      if (watched->isWidgetType() && IsShortcutKey(static_cast<QKeyEvent*>(event))) UpdateCommandUI();
      break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      // Must see the key before the scheduled update reads CapsLock and NumLock for their panes.
      platform::LockKeys::Observe(*static_cast<QKeyEvent*>(event));
      ScheduleIdle();
      break;
    case QEvent::MouseButtonDblClick:
    case QEvent::FocusIn:
    case QEvent::Shortcut:
    case QEvent::WindowActivate:
    case QEvent::Clipboard:
      ScheduleIdle();
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}
