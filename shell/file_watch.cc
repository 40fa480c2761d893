#include "file_watch.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include "quarvel_doc.h"

namespace {
// A program writes a file in several steps; the check waits until they have come to rest.
constexpr int kSettleMs = 100;

QByteArray Hash(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}
}  // namespace

CFileWatch::CFileWatch(std::function<void()> changed, std::function<void()> removed)
    : m_changed(std::move(changed)), m_removed(std::move(removed)) {
  m_settle.setSingleShot(true);
  m_settle.setInterval(kSettleMs);
  connect(&m_settle, &QTimer::timeout, this, &CFileWatch::Check);
  // The folder too: a file replaced by another, or deleted and written anew, leaves the file's watch.
  connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_settle, qOverload<>(&QTimer::start));
  connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle, qOverload<>(&QTimer::start));
}

void CFileWatch::Watch(const QString& path, const QByteArray& known) {
  Stop();
  m_strPath = QFileInfo(path).absoluteFilePath();
  m_knownHash = Hash(known);
  m_watcher.addPath(m_strPath);
  m_watcher.addPath(QFileInfo(m_strPath).absolutePath());
}

void CFileWatch::Stop() {
  if (!m_watcher.files().isEmpty()) m_watcher.removePaths(m_watcher.files());
  if (!m_watcher.directories().isEmpty()) m_watcher.removePaths(m_watcher.directories());
  m_settle.stop();
  m_strPath.clear();
  m_bGone = false;
}

QByteArray CFileWatch::ReadNow() const {
  QFile file(m_strPath);
  return file.open(QIODevice::ReadOnly) ? file.read(kMaxFileSize + 1) : QByteArray();
}

void CFileWatch::Check() {
  if (m_strPath.isEmpty()) return;
  // While the question on the last change is open, this one waits for its answer.
  if (m_bChecking) {
    m_settle.start();
    return;
  }
  if (!QFileInfo::exists(m_strPath)) {
    if (!m_bGone) {
      m_bGone = true;
      m_removed();
    }
    return;
  }
  m_bGone = false;
  if (!m_watcher.files().contains(m_strPath)) m_watcher.addPath(m_strPath);
  const QByteArray now = Hash(ReadNow());
  if (now == m_knownHash) return;
  m_knownHash = now;
  m_bChecking = true;
  m_changed();
  m_bChecking = false;
}
