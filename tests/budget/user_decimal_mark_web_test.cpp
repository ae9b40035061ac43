// In WebAssembly under node, which has no navigator: the mark of Intl's
// default locale, which node takes from the environment (LC_ALL, LANG) when
// it starts and keeps for the process's life. Run once for each LANG in the
// table below.
#include <emscripten.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "budget/decimal_mark.h"

namespace budget {
namespace {

// The LANG that node started with, into out (size bytes); empty when unset.
// emscripten's own getenv shows the program a made-up environment, not
// node's, so the test asks node.
EM_JS(void, NodeLang, (char* out, int size), {
  var lang = (typeof process != 'undefined' && process.env.LANG) || "";
  stringToUTF8(lang, out, size);
});

EM_JS(int, HasNavigator, (), { return typeof navigator != 'undefined'; });

struct UserSettings {
  const char* lang;
  char mark;
};

constexpr UserSettings kSettings[] = {
    {"ru_RU.UTF-8", ','},
    {"en_US.UTF-8", '.'},
};

class NodeDefaultLocale : public testing::Test {
 protected:
  void SetUp() override {
    char lang[64] = {};
    NodeLang(lang, sizeof lang);
    if (HasNavigator()) GTEST_SKIP() << "this node has a navigator, whose language comes before the environment";
    for (const UserSettings& s : kSettings) {
      if (std::string_view(lang) == s.lang) settings_ = &s;
    }
    if (settings_ == nullptr) {
      GTEST_SKIP() << "the user's settings are known only with LANG ru_RU.UTF-8 or en_US.UTF-8, not "
                   << (lang[0] != '\0' ? lang : "(unset)");
    }
  }
  void TearDown() override { AdoptDecimalSeparator("."); }
  char OtherMark() const { return settings_->mark == ',' ? '.' : ','; }
  const UserSettings* settings_ = nullptr;
};

TEST_F(NodeDefaultLocale, ReadsTheMarkOfTheEnvironment) {
  const char other = OtherMark();
  AdoptDecimalSeparator(std::string_view(&other, 1));
  ReadDecimalMark();
  EXPECT_EQ(DecimalMark(), settings_->mark);
}

TEST_F(NodeDefaultLocale, RereadingGivesTheSameMark) {
  const char other = OtherMark();
  AdoptDecimalSeparator(std::string_view(&other, 1));
  RereadUserDecimalMark();
  EXPECT_EQ(DecimalMark(), settings_->mark);
}

}  // namespace
}  // namespace budget
