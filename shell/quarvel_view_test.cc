#include "test_support.h"

class QuarvelViewTest : public QObject {
  Q_OBJECT
};

QTEST_MAIN(QuarvelViewTest)
#include "quarvel_view_test.moc"
