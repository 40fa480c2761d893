#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "statement_kind.h"

class CAssembler;

/// Longest label or string the parser hands over: the statement text field's size less its terminator.
constexpr int kMaxTextLength = 255;

/// The extensions of the five outputs, in the order they are opened.
inline constexpr std::array<const char*, 5> kOutputExtensions = {".obj", ".bin", ".hex", ".sym", ".lst"};

/// Two addresses share a page when bits 15 to 9 agree.
constexpr int32_t kPageMask = 0xFE00;

/// Escape processing of a string operand. Writes the result to `destination` and returns the number
/// of characters written plus one (for the terminating zero that STRINGZ stores).
int UnescapeString(std::string& destination, const std::string& source);

/// One source statement.
class CAsmStatement {
 public:
  CAsmStatement(CAssembler* owner, StatementKind kind, int op1, int op2, int op3, int flag,
                const char* text, int line, int address);
  virtual ~CAsmStatement() = default;
  CAsmStatement(const CAsmStatement&) = delete;
  CAsmStatement& operator=(const CAsmStatement&) = delete;

  /// Words the statement occupies: op1 for BLKW, textWords for STRINGZ, 1 otherwise.
  int WordCount() const;

  /// Pass 2: replaces a label operand by its page offset (or full address for FILL), or reports.
  void Resolve();
  /// Builds `words` on first use.
  void Encode();
  /// Bits 15 to 12 of the instruction; -1 for a directive.
  int Opcode() const;
  /// Base mnemonic for the listing, without the branch suffix.
  std::string Mnemonic() const;

  /// Append the statement's part of the .bin, .hex, .obj and .lst file to `text`.
  void AppendBinLines(std::string& text);
  void AppendHexLines(std::string& text);
  void AppendObjWords(std::string& text);
  void AppendListingLines(std::string& text);

  StatementKind kind;
  int32_t op1, op2, op3;
  int32_t flag;
  std::string text;  // label operand, or STRINGZ text after escape processing
  int32_t line;
  int32_t address;  // -1 for the ORIG statement
  int32_t textWords;
  unsigned char* words = nullptr;  // two bytes a word, high byte first; null until Encode
  CAssembler* owner;

 private:
  unsigned char m_oneWord[2];  // the words of a statement of at most one, which most are
  std::unique_ptr<unsigned char[]> m_manyWords;
};

/// Where a label was defined.
struct SymbolInfo {
  int32_t address;
  int32_t line;
};

/// The program being assembled, held in memory across both passes.
class CAssembler {
 public:
  CAssembler() = default;
  virtual ~CAssembler() = default;
  CAssembler(const CAssembler&) = delete;
  CAssembler& operator=(const CAssembler&) = delete;

  /// Defines a label; `address` -1 stands for the location counter. Reports a duplicate.
  void AddLabel(const char* name, int line, int address);
  /// Appends a statement at the location counter; `text` may be null.
  void AddStatement(int kind, int op1, int op2, int op3, int flag, const char* text, int line);
  /// The same with a text, which may hold NUL characters: its length travels with it.
  void AddStatement(int kind, int op1, int op2, int op3, int flag, std::string_view text, int line);
  /// Pass 2: resolves every statement, then checks the page boundary.
  void SecondPass();
  /// Writes base + .obj, .bin, .hex, .sym and .lst, all of them or none: false when any could not
  /// be written, every earlier file then left as it was and `failure` (if given) "PATH: REASON".
  bool WriteOutputs(const std::string& basePath, std::string* failure = nullptr);

  /// Address of the label's first definition, or -1.
  int LookupLabel(const std::string& name) const;
  /// The first label defined at `address`, or empty text.
  std::string LabelAtAddress(int address) const;

  bool WriteSymbolFile(std::FILE* file) const;

  int32_t location = -1;
  int32_t origin = 0;
  // A deque keeps each statement where it was built, and takes their memory in large blocks.
  std::deque<CAsmStatement> statements;
  std::map<std::string, SymbolInfo> symbols;  // std::string orders bytes as unsigned, as required
  std::map<int32_t, std::string> labelsByAddress;

 private:
  /// Moves the location counter past `statement`, just appended at it.
  void Place(const CAsmStatement& statement);
};
