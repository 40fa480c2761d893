#include <QPrinter>

#include "print_text.h"
#include "quarvel_doc.h"
#include "quarvel_view.h"

void DOZ2Iro::OnFilePrint() { PrintEditorText(true); }

PrintOutcome DOZ2Iro::PrintEditorText(bool withDialog) {
  // The raw text keeps every character the editor shows; its paragraph separators end the lines.
  const QString text = m_pEditView->document()->toRawText();
  const QFont font = m_pEditView->font();
  if (withDialog) return PrintWithDialog(Printer(), text, font, GetTitle(), Owner());
  return PrintText(Printer(), text, font, GetTitle(), Owner());
}

QPrinter& DOZ2Iro::Printer() {
  // Made on first use: finding the system's printers can take a while.
  if (!m_pPrinter) m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *m_pPrinter;
}
