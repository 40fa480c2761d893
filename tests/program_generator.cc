#include "program_generator.h"

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Keeps every label reference of a program on the page of its origin.
constexpr int kMaxWords = 400;
// Most words one generated statement takes (a STRINGZ of twelve characters and its zero).
constexpr int kMaxStatementWords = 13;

class Generator {
 public:
  explicit Generator(uint32_t seed) : m_random(seed) {}

  GeneratedProgram Build() {
    m_crlf = Chance(30);
    m_spill = Chance(10);
    // A spilling program starts near the end of a page and names no labels in page operands,
    // which would lie on two pages; it stays below xFFFF.
    const int origin = m_spill ? Pick(0, 126) * 512 + Pick(480, 511) : Pick(0, 127) * 512 + Pick(0, 64);
    const int budget = m_spill ? Pick(40, 80) : kMaxWords;
    // Room for at least this many statements is left whatever their sizes, one label each at most.
    const int labelCount = Pick(0, m_spill ? 3 : 12);
    for (int i = 0; i < labelCount; ++i) m_labels.push_back("Lb" + std::to_string(i) + RandomLetters(3));

    std::vector<std::string> statements;
    const int statementCount = Pick(labelCount, 60);
    while (static_cast<int>(statements.size()) < statementCount && m_words + kMaxStatementWords <= budget) {
      statements.push_back(Statement());
    }
    // Every label is defined exactly once, before its own statement, on its line or on one before.
    std::vector<std::string> labelled(statements.size());
    std::vector<size_t> slots(statements.size());
    for (size_t i = 0; i < slots.size(); ++i) slots[i] = i;
    std::shuffle(slots.begin(), slots.end(), m_random);
    for (size_t i = 0; i < m_labels.size(); ++i) {
      labelled[slots[i]] =
          (Chance(50) ? m_labels[i] + ":" : m_labels[i]) + (Chance(30) ? Eol() : std::string(" "));
    }

    std::string source;
    if (Chance(40)) source += "; generated program" + Eol();
    if (Chance(20)) source += Eol();
    source += Spacing() + Cased(".ORIG") + " " + Number(origin) + Comment() + Eol();
    for (size_t i = 0; i < statements.size(); ++i) {
      if (Chance(10)) source += Eol();
      if (Chance(10)) source += Spacing() + (Chance(50) ? "; " : "// ") + "note " + RandomLetters(5) + Eol();
      source += Spacing() + labelled[i] + Spacing() + statements[i] + Comment() + Eol();
    }
    source += Spacing() + Cased(".END") + Comment();
    // Text after the END directive is never read.
    if (Chance(20)) source += Eol() + "anything \x01\xff\" after the end";
    if (Chance(80)) source += Eol();
    return {source, m_words, m_spill};
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }
  template <size_t N>
  const char* OneOf(const char* const (&options)[N]) {
    return options[Pick(0, N - 1)];
  }

  std::string Eol() const { return m_crlf ? "\r\n" : "\n"; }
  std::string Spacing() {
    const char* const options[] = {"", " ", "  ", "\t", " \t "};
    return OneOf(options);
  }
  std::string Comment() {
    if (!Chance(30)) return "";
    return Spacing() + (Chance(50) ? " ;" : " //") + " ADD R9 x12 'q' " + RandomLetters(4);
  }
  std::string RandomLetters(int count) {
    std::string letters;
    for (int i = 0; i < count; ++i)
      letters += static_cast<char>(Chance(50) ? 'a' + Pick(0, 25) : 'A' + Pick(0, 25));
    return letters;
  }
  std::string Cased(const std::string& word) {
    std::string out = word;
    const int style = Pick(0, 2);
    for (auto& c : out) {
      const bool lower = style == 1 || (style == 2 && Chance(50));
      if (lower && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  }
  std::string Separator() { return Chance(80) ? ", " : " "; }
  std::string Register() { return std::string(Chance(50) ? "R" : "r") + std::to_string(Pick(0, 7)); }

  // `value` spelled in one of the number forms the lexer reads. Hexadecimal and binary read bit 15
  // as a sign, so values from x8000 up come out negative there: the same 16 bits, still in range.
  std::string Number(int value) {
    const bool negative = value < 0;
    auto spelled = [&](unsigned radix, const std::string& prefix) {
      unsigned bits = static_cast<unsigned>(value) & 0xFFFF;
      std::string sign;
      if (negative && Chance(50)) {
        bits = static_cast<unsigned>(-value);
        sign = "-";
      } else if (!negative && Chance(20)) {
        sign = "+";
      }
      std::string digits;
      do {
        digits.insert(digits.begin(), (Chance(50) ? "0123456789ABCDEF" : "0123456789abcdef")[bits % radix]);
        bits /= radix;
      } while (bits);
      return prefix + sign + digits;
    };
    switch (Pick(0, 3)) {
      case 0:
        return std::to_string(value);
      case 1:
        return "#" + std::string(!negative && Chance(30) ? "+" : "") + std::to_string(value);
      case 2: {
        const char* const prefixes[] = {"x", "X", "0x", "$"};
        return spelled(16, OneOf(prefixes));
      }
      default: {
        const char* const prefixes[] = {"b", "B", "%"};
        return spelled(2, OneOf(prefixes));
      }
    }
  }

  // A page operand: a label when the program may use one, else a number.
  std::string PageOperand() {
    if (!m_spill && !m_labels.empty() && Chance(60)) return m_labels[Pick(0, m_labels.size() - 1)];
    return Number(Pick(0, 511));
  }

  std::string StringText() {
    const char* const pieces[] = {"a",   "Z",    " ",    "9",   ";",    "//",  "\\n",
                                  "\\t", "\\\"", "\\\\", "\\0", "\\q",  "\\N", "\\a",
                                  "\\b", "\\f",  "\\r",  "\\v", "\xe9", "#",   ","};
    std::string text;
    const int count = Pick(0, 12);
    for (int i = 0; i < count; ++i) text += OneOf(pieces);
    return text;
  }

  std::string Statement() {
    ++m_words;
    switch (Pick(0, 20)) {
      case 0:
      case 1: {
        const std::string op = Cased(Chance(50) ? "ADD" : "AND");
        const std::string last = Chance(50) ? Register() : Number(Pick(-16, 15));
        return op + " " + Register() + Separator() + Register() + Separator() + last;
      }
      case 2:
      case 3: {
        const char* const branches[] = {"BR",    "BRn",  "BRz",  "BRp",  "BRnz", "BRnp", "BRzp",
                                        "BRnzp", "BRlt", "BReq", "BRgt", "BRle", "BRne", "BRge"};
        return Cased(OneOf(branches)) + " " + PageOperand();
      }
      case 4:
        return Cased(Chance(50) ? "NOP" : "BRNOP");
      case 5:
        return Cased(Chance(50) ? "JSR" : "JMP") + " " + PageOperand();
      case 6:
        return Cased(Chance(50) ? "JSRR" : "JMPR") + " " + Register() + Separator() + Number(Pick(0, 63));
      case 7:
      case 8: {
        const char* const ops[] = {"LD", "LDI", "LEA", "ST", "STI"};
        return Cased(OneOf(ops)) + " " + Register() + Separator() + PageOperand();
      }
      case 9:
        return Cased(Chance(50) ? "LDR" : "STR") + " " + Register() + Separator() + Register() + Separator() +
               Number(Pick(0, 63));
      case 10:
        return Cased("NOT") + " " + Register() + Separator() + Register();
      case 11:
        return Cased(Chance(50) ? "RET" : "RTI");
      case 12:
        return Cased("TRAP") + " " + Number(Pick(0, 255));
      case 13: {
        const char* const traps[] = {"GETC", "OUT", "PUTC", "PUTS", "IN", "PUTSP", "HALT"};
        return Cased(OneOf(traps));
      }
      case 14:
      case 15:
        if (!m_labels.empty() && Chance(40))
          return Cased(".FILL") + " " + m_labels[Pick(0, m_labels.size() - 1)];
        return Cased(".FILL") + " " + Number(Pick(-32768, 65535));
      case 16:
      case 17: {
        const int count = Pick(0, 6);
        m_words += count - 1;
        std::string text = Cased(".BLKW") + " " + Number(count);
        if (Chance(50)) text += " " + Number(Pick(-32768, 65535));
        return text;
      }
      default: {
        const std::string text = StringText();
        m_words += Unescaped(text) - 1;
        return Cased(".STRINGZ") + " \"" + text + "\"";
      }
    }
  }

  // Words a STRINGZ of this source text takes: its characters after escapes, plus the zero.
  static int Unescaped(const std::string& text) {
    int count = 1;
    for (size_t i = 0; i < text.size(); ++i, ++count) {
      if (text[i] == '\\') ++i;
    }
    return count;
  }

  std::mt19937 m_random;
  bool m_crlf = false;
  bool m_spill = false;
  int m_words = 0;
  std::vector<std::string> m_labels;
};

}  // namespace

GeneratedProgram GenerateCleanProgram(uint32_t seed) { return Generator(seed).Build(); }
