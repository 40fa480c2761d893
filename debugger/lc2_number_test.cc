#include "lc2_number.h"

#include <QtTest>

// What the Registers and Memory panes accept when a value is typed, and how they show one.
class Lc2NumberTest : public QObject {
  Q_OBJECT

 private slots:
  // Guards values taken from text the assembler would refuse, and words wrapped the wrong way.
  void parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("want");  // -1: refused
    QTest::newRow("hexadecimal") << "x3000" << 0x3000;
    QTest::newRow("upper-case X") << "XFFFF" << 0xFFFF;
    QTest::newRow("0x prefix") << "0x1f" << 0x1F;
    QTest::newRow("# decimal") << "#12" << 12;
    QTest::newRow("bare decimal") << "12" << 12;
    QTest::newRow("negative wraps") << "-1" << 0xFFFF;
    QTest::newRow("most negative") << "#-32768" << 0x8000;
    QTest::newRow("largest unsigned") << "65535" << 0xFFFF;
    QTest::newRow("blanks around") << "  x10 " << 0x10;
    QTest::newRow("too large") << "65536" << -1;
    QTest::newRow("too negative") << "-32769" << -1;
    QTest::newRow("five hex digits") << "x10000" << -1;
    QTest::newRow("signed hex") << "x-1" << -1;
    QTest::newRow("no digits") << "x" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("a label") << "LOOP" << -1;
  }
  void parse() {
    QFETCH(QString, text);
    QFETCH(int, want);
    const std::optional<uint16_t> value = ParseLc2Number(text);
    QCOMPARE(value ? int{*value} : -1, want);
  }

  void show() {
    QCOMPARE(HexText(0x3000), QString("x3000"));
    QCOMPARE(HexText(0xabc), QString("x0ABC"));
    QCOMPARE(SignedText(0xFFFF), QString("-1"));
    QCOMPARE(SignedText(0x7FFF), QString("32767"));
  }
};

QTEST_APPLESS_MAIN(Lc2NumberTest)
#include "lc2_number_test.moc"
