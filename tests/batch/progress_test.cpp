// The progress line: nothing off a terminal, then one line rewritten in
// place, then erased.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "batch/progress.h"

namespace {

// A temporary file stands in for the terminal, and whether it counts as one is passed to the
// progress line as a flag. Each test updates, usually clears, and then reads back all that was
// written; the length comes from the file position, so reading must follow the last write.
std::string Written(std::FILE* file) {
  std::fflush(file);
  std::string text(static_cast<std::size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  text.resize(std::fread(text.data(), 1, text.size(), file));
  return text;
}

TEST(Progress, SilentWhenNotATerminal) {
  std::FILE* file = std::tmpfile();
  batch::Progress progress(file, false, 100, std::chrono::milliseconds(0));
  progress.Update(500, 50);
  progress.Clear();
  EXPECT_EQ(Written(file), "");
  std::fclose(file);
}

TEST(Progress, SilentDuringTheQuietStart) {
  std::FILE* file = std::tmpfile();
  // With an hour of quiet no line is ever shown, so clearing has nothing to erase and writes
  // nothing either.
  batch::Progress progress(file, true, 100, std::chrono::hours(1));
  progress.Update(500, 50);
  progress.Clear();
  EXPECT_EQ(Written(file), "");
  std::fclose(file);
}

TEST(Progress, OneLineThenErased) {
  std::FILE* file = std::tmpfile();
  batch::Progress progress(file, true, 200, std::chrono::milliseconds(0));
  // 50 of 200 is the 25 % expected below.
  progress.Update(500, 50);
  progress.Update(600, 60);  // too soon after the first: not shown
  progress.Clear();
  const std::string text = Written(file);
  EXPECT_EQ(text.rfind("\rtessavo-batch: 500 links, 25 % of the input, ", 0), 0u) << text;
  EXPECT_EQ(text.find("600 links"), std::string::npos) << text;
  // Back to the line's start, then the terminal sequence that erases to its end.
  EXPECT_EQ(text.substr(text.size() - 4), "\r\x1b[K") << text;
  std::fclose(file);
}

TEST(Progress, NoShareOfAnInputOfUnknownSize) {
  std::FILE* file = std::tmpfile();
  // A total of 0 means the size is unknown, so no percentage is given.
  batch::Progress progress(file, true, 0, std::chrono::milliseconds(0));
  progress.Update(500, 50);
  const std::string text = Written(file);
  EXPECT_EQ(text.rfind("\rtessavo-batch: 500 links, ", 0), 0u) << text;
  EXPECT_EQ(text.find('%'), std::string::npos) << text;
  std::fclose(file);
}

}  // namespace
