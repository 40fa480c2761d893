#include "asm_highlighter.h"

namespace {

// The colours of each class, in TokenClass order, for a light and a dark background; each keeps a
// contrast of at least 4.5 to 1 with the background and with the caret line's tint on it.
constexpr std::array<QRgb, kTokenClassCount> kOnLight = {
    0x0033b3,  // mnemonic
    0x7a1fa2,  // trap name
    0xa8107d,  // directive
    0x00627a,  // register
    0xb03a00,  // number
    0x05701a,  // string
    0x7a5c00,  // label
    0x57606a,  // comment
};
constexpr std::array<QRgb, kTokenClassCount> kOnDark = {
    0x6cb6ff,  // mnemonic
    0xd2a8ff,  // trap name
    0xff8fc6,  // directive
    0x4ec9b0,  // register
    0xf0a868,  // number
    0x98d982,  // string
    0xe3d27a,  // label
    0x9da5ae,  // comment
};

}  // namespace

CAsmHighlighter::CAsmHighlighter(QTextDocument* document, const QColor& background)
    : QSyntaxHighlighter(document) {
  UseColours(IsLight(background));
}

void CAsmHighlighter::SetBackground(const QColor& background) {
  if (IsLight(background) == m_bLight) return;
  UseColours(IsLight(background));
  rehighlight();
}

bool CAsmHighlighter::IsLight(const QColor& background) { return background.lightness() >= 128; }

void CAsmHighlighter::UseColours(bool light) {
  m_bLight = light;
  for (size_t i = 0; i < m_formats.size(); ++i) {
    m_formats[i].setForeground(QColor::fromRgb(light ? kOnLight[i] : kOnDark[i]));
  }
}

void CAsmHighlighter::highlightBlock(const QString& text) {
  // One byte for each UTF-16 unit, so that byte offsets are the line's character positions; what
  // Latin-1 cannot hold becomes "?", which no token contains but a string or a comment.
  m_bytes = text.toLatin1();
  for (const TokenSpan& span : m_tokenizer.Scan({m_bytes.constData(), static_cast<size_t>(m_bytes.size())})) {
    setFormat(static_cast<int>(span.start), static_cast<int>(span.length), Format(span.kind));
  }
}
