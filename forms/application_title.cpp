// The application title from the program's path, the same on every toolkit.
#include <string>
#include <string_view>

#include "forms/application.h"
#include "forms/lower_case.h"

namespace forms {

std::string ApplicationTitleFromPath(std::string_view path) {
  std::string_view name = path;
  if (const auto separator = name.find_last_of("/\\"); separator != std::string_view::npos)
    name.remove_prefix(separator + 1);
  if (const auto dot = name.find('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  if (name.empty()) return {};
  // The first character keeps its case: it may be a whole code point of
  // several bytes, also one outside the Basic Multilingual Plane.
  const CodePoint first = FirstCodePoint(name);
  std::string title;
  AppendUtf8(first.value, title);
  return title + LowerCaseUtf8(name.substr(first.length));
}

}  // namespace forms
