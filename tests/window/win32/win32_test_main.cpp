// The window tests' entry: one application object for the whole run, as the
// program has, then the tests.
#include <gtest/gtest.h>

#include "forms/application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  forms::Application app(argc, argv);
  return RUN_ALL_TESTS();
}
