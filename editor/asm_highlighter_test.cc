#include "asm_highlighter.h"

#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "code_editor.h"

Q_DECLARE_METATYPE(TokenClass)

namespace {

// The format the highlighter gave the text `token` at its first place after `after` in the line
// that holds `after`, when one format covers the whole token.
std::optional<QTextCharFormat> FormatOf(const QTextDocument& document, const QString& after,
                                        const QString& token) {
  for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
    const int at = block.text().indexOf(after);
    if (at < 0) continue;
    const int start = block.text().indexOf(token, at);
    if (start < 0) return std::nullopt;
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
      if (range.start <= start && start + token.size() <= range.start + range.length) return range.format;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

// The contrast of two colours as the web's accessibility guidelines measure it, from 1 to 21.
double Contrast(const QColor& a, const QColor& b) {
  auto luminance = [](const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A dark desktop theme's colours.
QPalette DarkPalette() {
  QPalette dark;
  dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
  dark.setColor(QPalette::Text, QColor(0xd4, 0xd4, 0xd4));
  dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
  dark.setColor(QPalette::WindowText, QColor(0xd4, 0xd4, 0xd4));
  dark.setColor(QPalette::Highlight, QColor(0x26, 0x4f, 0x78));
  return dark;
}

}  // namespace

class AsmHighlighterTest : public QObject {
  Q_OBJECT

  std::unique_ptr<CCodeEditor> editor;

 private slots:
  void init() {
    editor = std::make_unique<CCodeEditor>(nullptr);
    QFile tour(EXAMPLES_DIR "/tour.asm");
    QVERIFY(tour.open(QIODevice::ReadOnly));
    editor->setPlainText(QString::fromLatin1(tour.readAll()));
  }
  void cleanup() { editor.reset(); }

  // Over the bundled tour, a few tokens of each kind in their colour; keywords inside a comment
  // are the comment's.
  void tourTokens_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("token");
    QTest::addColumn<TokenClass>("kind");
    QTest::newRow("mnemonic") << "START:  AND"
                              << "AND" << TokenClass::Mnemonic;
    QTest::newRow("branch") << "BRnzp CALLS"
                            << "BRnzp" << TokenClass::Mnemonic;
    QTest::newRow("trap name") << "        PUTSP"
                               << "PUTSP" << TokenClass::TrapName;
    QTest::newRow("directive") << ".ORIG x3000"
                               << ".ORIG" << TokenClass::Directive;
    QTest::newRow("stringz") << "HELLO   .STRINGZ"
                             << ".STRINGZ" << TokenClass::Directive;
    QTest::newRow("register") << "START:  AND"
                              << "R0" << TokenClass::Register;
    QTest::newRow("decimal") << "MINUS   .FILL"
                             << "#-1" << TokenClass::Number;
    QTest::newRow("hexadecimal") << ".ORIG x3000"
                                 << "x3000" << TokenClass::Number;
    QTest::newRow("binary") << "AND   R4 R3"
                            << "b1111" << TokenClass::Number;
    QTest::newRow("string") << "HELLO   .STRINGZ"
                            << "\"Hello from the tour.\\n\"" << TokenClass::String;
    QTest::newRow("label defined") << "START:  AND"
                                   << "START:" << TokenClass::Label;
    QTest::newRow("label used") << "LD    R1, COUNT"
                                << "COUNT" << TokenClass::Label;
    QTest::newRow("comment") << "START:  AND"
                             << "; R0 = 0" << TokenClass::Comment;
    QTest::newRow("keyword in a comment") << "; Operate instructions"
                                          << "ADD" << TokenClass::Comment;
    QTest::newRow("slashes in a comment") << "; (b101, %101)"
                                          << "A semicolon or // starts" << TokenClass::Comment;
  }
  void tourTokens() {
    QFETCH(QString, line);
    QFETCH(QString, token);
    QFETCH(TokenClass, kind);
    const std::optional<QTextCharFormat> format = FormatOf(*editor->document(), line, token);
    QVERIFY(format);
    QCOMPARE(format->foreground().color(), editor->Highlighter()->Format(kind).foreground().color());
  }

  // Operands' commas and blanks keep the plain text colour.
  void separatorsStayPlain() { QVERIFY(!FormatOf(*editor->document(), "START:  AND   R0", ", ")); }

  // Each kind has a colour of its own, readable on the text's background and on the caret line's tint,
  // in a light palette and a dark one alike.
  void coloursReadOnLightAndDark_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void coloursReadOnLightAndDark() {
    QFETCH(bool, dark);
    if (dark) editor->setPalette(DarkPalette());
    const QColor base = editor->palette().color(QPalette::Base);
    const QColor tint = editor->extraSelections().value(0).format.background().color();
    QVERIFY(tint.isValid() && tint != base);
    QSet<QRgb> colours;
    for (int i = 0; i < kTokenClassCount; ++i) {
      const QColor colour = editor->Highlighter()->Format(static_cast<TokenClass>(i)).foreground().color();
      QVERIFY2(Contrast(colour, base) >= 4.5, qPrintable(colour.name() + " on " + base.name()));
      QVERIFY2(Contrast(colour, tint) >= 4.5, qPrintable(colour.name() + " on " + tint.name()));
      colours.insert(colour.rgb());
    }
    QCOMPARE(colours.size(), kTokenClassCount);
    // The text already shown takes the new colours.
    const std::optional<QTextCharFormat> format = FormatOf(*editor->document(), "START:  AND", "AND");
    QVERIFY(format);
    QCOMPARE(format->foreground().color(),
             editor->Highlighter()->Format(TokenClass::Mnemonic).foreground().color());
  }

  // Typing recolours the line: a word becomes a mnemonic once it is one.
  void typingRecolours() {
    QTextCursor cursor(editor->document()->findBlockByNumber(0));
    cursor.insertText("ADDX ");
    QCOMPARE(FormatOf(*editor->document(), "ADDX ", "ADDX")->foreground().color(),
             editor->Highlighter()->Format(TokenClass::Label).foreground().color());
    cursor.setPosition(3);
    cursor.deleteChar();
    QCOMPARE(FormatOf(*editor->document(), "ADD ", "ADD")->foreground().color(),
             editor->Highlighter()->Format(TokenClass::Mnemonic).foreground().color());
  }
};

QTEST_MAIN(AsmHighlighterTest)
#include "asm_highlighter_test.moc"
