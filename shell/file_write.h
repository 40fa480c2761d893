#pragma once

#include <QByteArray>
#include <QString>

/// Writes `bytes` to `path`; false, with the reason, when it could not. A new file replaces the old one
/// only once it is complete, so a failed write keeps the old file; where the folder takes no new file
/// (or the old one may not be replaced), the file itself is written instead.
bool WriteFileBytes(const QString& path, const QByteArray& bytes, QString& reason);
