// Writes the page's early-input script: the answers of forms/keyboard.h for
// every kind of control the page draws, as a table the script reads, then
// the script itself (early_input.js). The page takes input before the
// program has loaded; with the table it takes the same keys the program
// would, and no others.
//
// Usage: write_early_keys OUTPUT EARLY_INPUT_JS
//
// For each element class and each key (the browser's KeyboardEvent.key),
// a string of 32 characters: position `modifiers` (Shift 1, Ctrl 2, Alt 4,
// Meta 8) for the key going down, 16 + `modifiers` for it coming up; "0"
// the browser's own, "1" the window's doing nothing, "2" the window's
// doing something (the program will act on it). Keys whose 32 answers are
// all "0" are left out.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "forms/keyboard.h"

namespace {

using forms::Key;
using forms::KeyTarget;

// The page's element classes (forms/web/dom.js) and what focus on one is;
// "" is the page itself before the program has given the focus to a control.
constexpr std::pair<std::string_view, KeyTarget> kClasses[] = {
    {"", KeyTarget::kNoControl},        {"field", KeyTarget::kField},        {"radio", KeyTarget::kRadioButton},
    {"button", KeyTarget::kPushButton}, {"group-box", KeyTarget::kGroupBox}, {"panel", KeyTarget::kPanel},
};

// The browser's names of the keys the rules name.
constexpr std::pair<std::string_view, Key> kKeys[] = {
    {"Tab", Key::kTab},    {"Enter", Key::kEnter},    {"Escape", Key::kEscape},
    {" ", Key::kSpace},    {"ArrowLeft", Key::kLeft}, {"ArrowRight", Key::kRight},
    {"ArrowUp", Key::kUp}, {"ArrowDown", Key::kDown}, {"F4", Key::kF4},
};

std::string Answers(KeyTarget target, Key key) {
  std::string answers;
  for (bool down : {true, false}) {
    for (int modifiers = 0; modifiers <= forms::kAllModifiers; ++modifiers) {
      forms::KeyContext context;
      context.focused = target;
      const forms::KeyAction action = forms::DecideKey(context, {key, modifiers, down});
      answers += action == forms::KeyAction::kNative ? '0' : action == forms::KeyAction::kSwallow ? '1' : '2';
    }
  }
  return answers;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: write_early_keys OUTPUT EARLY_INPUT_JS\n";
    return 2;
  }
  std::ifstream script(argv[2], std::ios::binary);
  if (!script) {
    std::cerr << "write_early_keys: " << argv[2] << ": cannot read\n";
    return 1;
  }
  std::string out =
      "// What the program does with a key on each kind of control, written out at build time\n"
      "// (site/write_early_keys.cpp): class -> key -> 32 answers, by modifiers, down then up.\n"
      "var formsEarlyKeys = {";
  for (auto [name, target] : kClasses) {
    out += "\n  " + Quoted(name) + ": {";
    bool first = true;
    for (auto [key_name, key] : kKeys) {
      const std::string answers = Answers(target, key);
      if (answers.find_first_not_of('0') == std::string::npos) continue;
      out += std::string(first ? "" : ", ") + Quoted(key_name) + ": " + Quoted(answers);
      first = false;
    }
    out += "},";
  }
  out += "\n};\n";
  out.append(std::istreambuf_iterator<char>(script), std::istreambuf_iterator<char>());
  std::ofstream file(argv[1], std::ios::binary);
  file << out;
  if (!file.flush()) {
    std::cerr << "write_early_keys: " << argv[1] << ": cannot write\n";
    return 1;
  }
  return 0;
}
