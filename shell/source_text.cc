/*
 * Turns a file's bytes into lines of text and back without loss. DecodeSource picks the encoding
 * for the whole file, then cuts it at line feeds and records each ending; EncodeSource joins the
 * lines with those endings again. Carriage returns inside a line travel as kLoneCr, swapped in by
 * DecodeLine and swapped back when encoding.
 */
#include "source_text.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Characters the editor would not keep as they are inside a line: a file holding one is shown
// as Latin-1, where they cannot occur.
bool HasUnkeepableCharacter(const QString& text) {
  for (QChar ch : text) {
    const char16_t c = ch.unicode();
    if (c == kLoneCr || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) return true;
  }
  return false;
}

// The decoder of UTF-8 text: a leading byte order mark is dropped, and no decode leaves state for the next.
QStringDecoder Utf8Decoder() {
  return QStringDecoder(QStringDecoder::Utf8,
                        QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
}

QString DecodeLine(const QByteArray& bytes, TextEncoding encoding) {
  QString line;
  if (encoding == TextEncoding::Latin1) {
    line = QString::fromLatin1(bytes);
  } else {
    QStringDecoder decoder = Utf8Decoder();
    line = decoder.decode(bytes);
  }
  // DecodeSource has already cut off the CR of a CR LF pair, so one found here does not end a
  // line.
  line.replace(QChar(u'\r'), QChar(kLoneCr));
  return line;
}

bool IsExactUtf8(const QByteArray& bytes) {
  QStringDecoder decoder = Utf8Decoder();
  const QString text = decoder.decode(bytes);
  if (decoder.hasError() || HasUnkeepableCharacter(text)) return false;
  QStringEncoder encoder(QStringEncoder::Utf8);
  // Encoding again catches what decodes without error but would not come back the same, such as a
  // dropped byte order mark.
  const QByteArray again = encoder.encode(text);
  return !encoder.hasError() && again == bytes;
}

}  // namespace

SourceText DecodeSource(const QByteArray& bytes) {
  SourceText text;
  text.encoding = IsExactUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Latin1;
  qsizetype start = 0;
  for (;;) {
    const qsizetype lf = bytes.indexOf('\n', start);
    if (lf < 0) {
      text.lines << DecodeLine(bytes.mid(start), text.encoding);
      break;
    }
    qsizetype end = lf;
    LineEnd lineEnd = LineEnd::Lf;
    if (end > start && bytes[end - 1] == '\r') {
      --end;
      lineEnd = LineEnd::CrLf;
    }
    // The first ending in the file sets the style for added lines. "a\r\nb\n" gives the lines "a",
    // "b" and "", the endings CrLf and Lf, and the style CrLf.
    if (text.ends.empty()) text.style = lineEnd;
    text.ends.push_back(lineEnd);
    text.lines << DecodeLine(bytes.mid(start, end - start), text.encoding);
    start = lf + 1;
  }
  return text;
}

EncodedSource EncodeSource(const SourceText& text) {
  EncodedSource out;
  QStringEncoder encoder(text.encoding == TextEncoding::Utf8 ? QStringEncoder::Utf8 : QStringEncoder::Latin1);
  for (qsizetype i = 0; i < text.lines.size(); ++i) {
    QString line = text.lines[i];
    line.replace(QChar(kLoneCr), QChar(u'\r'));
    out.bytes += encoder.encode(line);
    if (i + 1 < text.lines.size()) {
      // Lines beyond the recorded endings use the style; the last line gets no ending.
      const LineEnd end = static_cast<size_t>(i) < text.ends.size() ? text.ends[i] : text.style;
      out.bytes += end == LineEnd::CrLf ? "\r\n" : "\n";
    }
  }
  out.complete = !encoder.hasError();
  return out;
}
