/*
 * Sleeps on the calling thread unless a replacement function has been set.
 */
#include "translation_pause.h"

#include <QThread>

namespace {

std::function<void(int)>& StandIn() {
  // Starts empty, which selects the real sleep.
  static std::function<void(int)> standIn;
  return standIn;
}

}  // namespace

void TranslationPause(int milliseconds) {
  if (StandIn()) {
    StandIn()(milliseconds);
    return;
  }
  QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void SetTranslationPauseForTests(std::function<void(int)> standIn) { StandIn() = std::move(standIn); }
