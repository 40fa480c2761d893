/*
 * Starts the whole application for a test and gives short access to its frame, document and panes,
 * plus file helpers in a temporary folder. Start has to succeed first, because the accessors go
 * through `app`.
 */
#pragma once

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "error_view.h"
#include "main_frame.h"
#include "quarvel_app.h"
#include "quarvel_doc.h"
#include "quarvel_view.h"
#include "scripted_dialogs.h"

/// A started Quarvel with scripted dialogs and a temporary folder, for one test function.
struct QuarvelFixture {
  platform::ScriptedDialogs dialogs;
  QTemporaryDir dir;
  // Declared last, so it is destroyed first, while the dialogs and the folder still exist.
  std::unique_ptr<CQuarvelApp> app;

  /// Starts the application as its command line would.
  bool Start(const CCommandLineInfo& info = {}) {
    app = std::make_unique<CQuarvelApp>();
    if (!app->InitInstance(info)) return false;
    frame()->activateWindow();
    // Key and focus tests need an active window, so a timeout counts as a failed start.
    return QTest::qWaitForWindowActive(frame());
  }

  CMainFrame* frame() const { return app->GetMainFrame(); }
  DOZ2Iro* doc() const { return app->GetDocument(); }
  CQuarvelView* editor() const { return doc()->m_pEditView; }
  CErrorView* pane() const { return doc()->m_pErrorView; }

  QString Path(const QString& name) const { return dir.filePath(name); }

  QString Write(const QString& name, const QByteArray& bytes) const {
    QFile file(Path(name));
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write(bytes);
    return Path(name);
  }

  static QByteArray Read(const QString& path) {
    QFile file(path);
    // The marker keeps an unreadable file distinct from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
  }
};
