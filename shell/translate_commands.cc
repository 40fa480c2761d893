#include "translate_commands.h"

#include "error_view.h"
#include "message_sink.h"
#include "quarvel_doc.h"
#include "quarvel_view.h"
#include "translation_pause.h"
#include "wait_cursor.h"

CTranslationRun::CTranslationRun(DOZ2Iro& document) {
  SetCurrentTranslationTarget(&document);
  document.m_pErrorView->ClearMessages();
  // The run keeps the event loop waiting, so the emptied pane must be painted now.
  document.m_pErrorView->repaint();
  platform::WaitCursor::Begin();
  TranslationPause(kTranslationPauseMs);
}

CTranslationRun::~CTranslationRun() {
  SetCurrentTranslationTarget(nullptr);
  platform::WaitCursor::End();
}

void DOZ2Iro::OnUpdateTranslate(platform::CommandUI& ui) {
  ui.Enable(m_pEditView && !m_pEditView->document()->isEmpty() && !CurrentTranslationTarget());
}

std::unique_ptr<CTranslationRun> DOZ2Iro::PrepareTranslation() {
  m_nErrors = 0;
  if (IsModified()) DoFileSave();
  // A cancelled or failed save has already said all there is to say.
  if (IsModified()) return nullptr;
  return std::make_unique<CTranslationRun>(*this);
}
