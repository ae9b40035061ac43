// In WebAssembly: the separator of the browser's language, read through the
// page's navigator as a browser has it. Under node, which has no navigator,
// each test gives the global object one for its run.
#include <emscripten.h>
#include <gtest/gtest.h>

#include <string>

#include "budget/decimal_mark.h"

namespace budget {
namespace {

// Gives the global object a navigator whose language is the tag given, as a
// browser's is; the one there before (if any) is kept for RemoveNavigator.
EM_JS(void, SetNavigatorLanguage, (const char* tag), {
  if (!('savedNavigator' in Module)) {
    Module.savedNavigator = Object.getOwnPropertyDescriptor(globalThis, 'navigator');
  }
  Object.defineProperty(globalThis, 'navigator',
                        {value : {language : UTF8ToString(tag)}, configurable : true, writable : true});
});

// Puts back what the global object had before SetNavigatorLanguage.
EM_JS(void, RemoveNavigator, (), {
  if (!('savedNavigator' in Module)) return;
  if (Module.savedNavigator) {
    Object.defineProperty(globalThis, 'navigator', Module.savedNavigator);
  } else {
    delete globalThis.navigator;
  }
  delete Module.savedNavigator;
});

class BrowserLanguage : public testing::Test {
 protected:
  void TearDown() override {
    RemoveNavigator();
    AdoptDecimalSeparator(".");
  }
  static char MarkUnder(const std::string& language) {
    SetNavigatorLanguage(language.c_str());
    ReadDecimalMark();
    return DecimalMark();
  }
};

struct LanguageMark {
  const char* language;
  char mark;
};

class LanguageMarks : public BrowserLanguage, public testing::WithParamInterface<LanguageMark> {};

// Each run starts from the other mark, so that a reading that changes
// nothing cannot pass.
TEST_P(LanguageMarks, ReadsTheSeparatorOfTheLanguage) {
  const LanguageMark& c = GetParam();
  AdoptDecimalSeparator(c.mark == ',' ? "." : ",");
  EXPECT_EQ(MarkUnder(c.language), c.mark);
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageMarks,
                         testing::Values(LanguageMark{"ru-RU", ','}, LanguageMark{"en-US", '.'},
                                         LanguageMark{"fr-FR", ','}, LanguageMark{"de-CH", '.'},
                                         LanguageMark{"pt-BR", ','}, LanguageMark{"en-GB", '.'},
                                         // Arabic's own separator (U+066B) is two bytes
                                         // in UTF-8: no single-byte mark, so ".".
                                         LanguageMark{"ar-EG", '.'},
                                         // A tag that Intl refuses.
                                         LanguageMark{"no such language!", '.'}));

// The page's languagechange handler: the language as it is at the event.
TEST_F(BrowserLanguage, RereadingTakesTheLanguageAsItIsNow) {
  ASSERT_EQ(MarkUnder("ru-RU"), ',');
  SetNavigatorLanguage("en-US");
  RereadUserDecimalMark();
  EXPECT_EQ(DecimalMark(), '.');
  SetNavigatorLanguage("de-DE");
  RereadUserDecimalMark();
  EXPECT_EQ(DecimalMark(), ',');
}

}  // namespace
}  // namespace budget
