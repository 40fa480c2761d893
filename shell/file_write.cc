#include "file_write.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Writes the whole of `bytes` to `file`, opened unbuffered. A short write (a full disk, a file size
// limit) is tried again for the rest, which then fails with its reason; a buffered write would lose
// the failure at close, and QSaveFile would commit the shortened file.
bool WriteAll(QFileDevice& file, const QByteArray& bytes) {
  for (qint64 done = 0; done < bytes.size();) {
    const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
    if (written <= 0) return false;
    done += written;
  }
  return true;
}

}  // namespace

bool WriteFileBytes(const QString& path, const QByteArray& bytes, QString& reason) {
  constexpr QIODevice::OpenMode kMode = QIODevice::WriteOnly | QIODevice::Unbuffered;
  QSaveFile atomic(path);
  if (atomic.open(kMode)) {
    if (!WriteAll(atomic, bytes)) {
      reason = atomic.errorString();
      return false;
    }
    if (atomic.commit()) return true;
    if (atomic.error() != QFileDevice::RenameError) {
      reason = atomic.errorString();
      return false;
    }
  }
  QFile inPlace(path);
  if (!inPlace.exists()) {
    reason = atomic.errorString();
    return false;
  }
  if (inPlace.open(kMode | QIODevice::Truncate) && WriteAll(inPlace, bytes)) return true;
  reason = inPlace.errorString();
  return false;
}
