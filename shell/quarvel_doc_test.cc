#include "test_support.h"

class QuarvelDocTest : public QObject {
  Q_OBJECT
};

QTEST_MAIN(QuarvelDocTest)
#include "quarvel_doc_test.moc"
