#pragma once

class DOZ2Iro;

/// One translation under way: from the moment its document becomes the current translation target
/// until the command has run. It clears and repaints the message pane, shows the wait cursor and
/// pauses half a second before the command runs; its end clears the target and the wait cursor.
class CTranslationRun {
 public:
  explicit CTranslationRun(DOZ2Iro& document);
  /// Also scrolls the message pane to the run's last entry, its summary.
  ~CTranslationRun();
  CTranslationRun(const CTranslationRun&) = delete;
  CTranslationRun& operator=(const CTranslationRun&) = delete;

 private:
  DOZ2Iro& m_document;
};

/// The pause before every translation, in milliseconds.
constexpr int kTranslationPauseMs = 500;
