#include "test_support.h"

class ErrorViewTest : public QObject {
  Q_OBJECT
};

QTEST_MAIN(ErrorViewTest)
#include "error_view_test.moc"
