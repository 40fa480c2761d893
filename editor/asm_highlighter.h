#pragma once

#include <QByteArray>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <array>

#include "line_tokens.h"

/// Colours LC-2 assembly as the assembler's own lexer reads it, line by line.
class CAsmHighlighter : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  /// Colours `document`, in colours for text on `background`.
  CAsmHighlighter(QTextDocument* document, const QColor& background);

  /// Chooses the colours for text on `background`, darker on a light one and lighter on a dark one,
  /// and colours the text again when they change.
  void SetBackground(const QColor& background);
  /// The look of `kind` in the colours chosen.
  const QTextCharFormat& Format(TokenClass kind) const { return m_formats[static_cast<size_t>(kind)]; }

 protected:
  void highlightBlock(const QString& text) override;

 private:
  static bool IsLight(const QColor& background);
  void UseColours(bool light);

  /// Whether the light-background colours are in use.
  bool m_bLight = true;
  std::array<QTextCharFormat, kTokenClassCount> m_formats;
  CLineTokenizer m_tokenizer;
  QByteArray m_bytes;  // the line being coloured, kept to reuse its memory
};
