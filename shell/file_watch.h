#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

/// Watches the document's file for what other programs do to it. The bytes the document last read or
/// wrote are its own: a notice after which the file still holds them is no change, so saving is quiet.
class CFileWatch : public QObject {
  Q_OBJECT

 public:
  /// `changed` runs when the file holds other bytes than the known ones, `removed` when it is gone.
  CFileWatch(std::function<void()> changed, std::function<void()> removed);

  /// Watches `path`, which holds `known` now.
  void Watch(const QString& path, const QByteArray& known);
  /// Watches nothing.
  void Stop();

 private:
  /// Compares the file with the known bytes once the notices of one change have all arrived.
  void Check();
  /// The file's bytes now, up to the largest file the editor opens and one byte more.
  QByteArray ReadNow() const;

  std::function<void()> m_changed, m_removed;
  QFileSystemWatcher m_watcher;
  QTimer m_settle;
  QString m_strPath;
  QByteArray m_knownHash;
  bool m_bGone = false;
  bool m_bChecking = false;
};
