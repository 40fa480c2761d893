/*
 * Pushes and pops the wait cursor on Qt's application-wide override stack, so every Begin needs
 * its own End.
 */
#include "wait_cursor.h"

#include <QApplication>
#include <QCursor>

namespace platform {

void WaitCursor::Begin() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

void WaitCursor::End() { QApplication::restoreOverrideCursor(); }

}  // namespace platform
