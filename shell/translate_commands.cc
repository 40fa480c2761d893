#include "translate_commands.h"

#include <QFile>

#include "assemble.h"
#include "command_ids.h"
#include "convert.h"
#include "dialogs.h"
#include "error_view.h"
#include "message_sink.h"
#include "quarvel_doc.h"
#include "quarvel_view.h"
#include "translation_pause.h"
#include "wait_cursor.h"

namespace {

// The box of a command's failure: owned by the main window, caption "Error", error icon, OK; the
// run's failure detail (the file and the system's reason), when it has one, is its second line.
void ShowErrorBox(QWidget* owner, const char* text, const std::string& detail) {
  QString shown = QString::fromLatin1(text);
  if (!detail.empty()) shown += QLatin1Char('\n') + QFile::decodeName(QByteArray::fromStdString(detail));
  platform::CurrentDialogs().MessageBox(owner, shown, QStringLiteral("Error"), platform::Buttons::Ok,
                                        platform::Icon::Error);
}

// Memory that ran out ends only the command: its text is listed as the command's one error.
void ListOutOfMemory(DOZ2Iro& document) {
  if (document.m_nErrors != kOutOfMemory) return;
  document.AddMessage(0, document.m_failureDetail);
  document.m_nErrors = 1;
}

}  // namespace

CTranslationRun::CTranslationRun(DOZ2Iro& document) : m_document(document) {
  SetCurrentTranslationTarget(&document);
  document.m_pErrorView->ClearMessages();
  // The run keeps the event loop waiting, so the emptied pane must be painted now.
  document.m_pErrorView->RepaintNow();
  platform::WaitCursor::Begin();
  TranslationPause(kTranslationPauseMs);
}

CTranslationRun::~CTranslationRun() {
  m_document.m_pErrorView->ShowLastEntry();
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

void DOZ2Iro::OnConvert(int id) {
  if (std::unique_ptr<CTranslationRun> run = PrepareTranslation()) {
    const int base = id == ID_TRANSLATE_BASE2 ? 2 : 16;
    RunConversion(QFile::encodeName(GetPathName()).toStdString(), base, *this);
    ListOutOfMemory(*this);
  }
  if (m_nErrors == -1) ShowErrorBox(Owner(), "Unable to open file for reading", {});
  if (m_nErrors == -2) ShowErrorBox(Owner(), "Unable to open file for writing", m_failureDetail);
}

void DOZ2Iro::OnAssemble() {
  if (std::unique_ptr<CTranslationRun> run = PrepareTranslation()) {
    std::string fatalText;
    RunAssembly(QFile::encodeName(GetPathName()).toStdString(), *this, &fatalText);
    if (m_nErrors == kLexerFatal) {
      // The lexer's stop would end the whole editor; here it ends only this assembly, as its error.
      AddMessage(0, fatalText);
      m_nErrors = 1;
    }
    ListOutOfMemory(*this);
  }
  if (m_nErrors == -1) ShowErrorBox(Owner(), "Unexpected error reading input file", {});
  if (m_nErrors == -2) ShowErrorBox(Owner(), "Unexpected error writing output file", m_failureDetail);
}
