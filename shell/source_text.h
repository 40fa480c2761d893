#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

/// How a file's bytes map to the editor's characters.
enum class TextEncoding { Utf8, Latin1 };
/// The bytes that end one line: the assembler counts one line per line feed either way.
enum class LineEnd : int { Lf = 0, CrLf = 1 };

/// The editor's stand-in for a carriage return that does not end a line: the editor would
/// otherwise break the line there and its line numbers would part from the assembler's.
constexpr char16_t kLoneCr = 0xE00D;

/// A file's text as the editor holds it, with what it takes to write the same bytes back.
struct SourceText {
  QStringList lines;          // the text between line feeds; always at least one line
  std::vector<LineEnd> ends;  // ends[i] ends lines[i]; one fewer than lines
  TextEncoding encoding = TextEncoding::Utf8;
  LineEnd style = LineEnd::Lf;  // for line breaks the user adds
};

/// Reads a file's bytes: valid UTF-8 shows as UTF-8, anything else as Latin-1, chosen so that
/// EncodeSource gives back exactly `bytes`.
SourceText DecodeSource(const QByteArray& bytes);

/// The bytes of `text`; `complete` is false when the encoding cannot hold some character.
struct EncodedSource {
  QByteArray bytes;
  bool complete = true;
};
EncodedSource EncodeSource(const SourceText& text);
