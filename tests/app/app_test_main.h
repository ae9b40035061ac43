// A QTest main that runs the test object under the program's own
// application class, so that its title, its error box and its end handling
// are the ones under test.
#pragma once

#include <QTest>

#include "forms/application.h"

#define FORMS_APP_TEST_MAIN(TestObject)             \
  int main(int argc, char** argv) {                 \
    forms::Application app(argc, argv);             \
    TestObject test;                                \
    return QTest::qExec(&test, argc, argv);         \
  }
