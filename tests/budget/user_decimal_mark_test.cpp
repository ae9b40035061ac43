// The mark of the user's default locale: at start and after a settings
// broadcast has made the thread take that locale again. Run under Wine once
// for each LANG in the table below; Wine derives the user's default locale
// from LANG when the process starts (and keeps it for the process's life,
// so one run cannot see it change).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "budget/decimal_mark.h"

namespace budget {
namespace {

struct UserSettings {
  const char* lang;
  char mark;
  LCID other_locale;  // a locale with the other mark
  char other_mark;
};

constexpr LCID kRussian = MAKELCID(MAKELANGID(LANG_RUSSIAN, SUBLANG_RUSSIAN_RUSSIA), SORT_DEFAULT);
constexpr LCID kEnglishUs = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);

constexpr UserSettings kSettings[] = {
    {"ru_RU.UTF-8", ',', kEnglishUs, '.'},
    {"en_US.UTF-8", '.', kRussian, ','},
};

class UserLocale : public testing::Test {
 protected:
  void SetUp() override {
    const char* lang = std::getenv("LANG");
    for (const UserSettings& s : kSettings) {
      if (lang != nullptr && std::strcmp(lang, s.lang) == 0) settings_ = &s;
    }
    if (settings_ == nullptr) {
      GTEST_SKIP() << "the user's settings are known only under Wine with LANG ru_RU.UTF-8 or en_US.UTF-8, not "
                   << (lang != nullptr ? lang : "(unset)");
    }
  }
  void TearDown() override {
    SetThreadLocale(LOCALE_USER_DEFAULT);
    AdoptDecimalSeparator(".");
  }
  const UserSettings* settings_ = nullptr;
};

// The thread's locale at this point is the one the process started with.
TEST_F(UserLocale, AtStartTheMarkIsTheUsers) {
  AdoptDecimalSeparator(std::string_view(&settings_->other_mark, 1));
  ReadDecimalMark();
  EXPECT_EQ(DecimalMark(), settings_->mark);
}

TEST_F(UserLocale, ASettingsBroadcastBringsTheUsersLocaleBack) {
  ASSERT_TRUE(SetThreadLocale(settings_->other_locale));
  ReadDecimalMark();
  ASSERT_EQ(DecimalMark(), settings_->other_mark);
  RereadUserDecimalMark();
  EXPECT_EQ(DecimalMark(), settings_->mark);
  EXPECT_EQ(GetThreadLocale(), GetUserDefaultLCID());
}

}  // namespace
}  // namespace budget
