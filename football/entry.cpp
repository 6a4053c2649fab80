/*
 * Turns keys into answers one step at a time. A LineEditor builds the text until Enter, then
 * check_name or number_entered judges it. The name and number replays run a list of keys through
 * those same steps, with a fresh line after each entry turned down, and give an answer only if its
 * last key is also the last of the list.
 */
#include "football/entry.h"

#include "console/poison.h"

namespace football {

bool any_character(char) { return true; }
bool not_a_comma(char c) { return c != ','; }

LineEditor::Step LineEditor::feed(char c) {
  if (c == kEnterKey) return Step::entered;
  if (c == kBackspaceKey) {
    if (text_.empty()) return Step::ignored;
    text_.pop_back();
    return Step::erased;
  }
  // Enter and backspace are themselves below 32, so both have to be dealt with before this test,
  // which would otherwise swallow them.
  if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) return Step::ignored;
  if (!accept_(c) || static_cast<int>(text_.size()) >= max_length_) return Step::refused;
  text_ += c;
  return Step::typed;
}

std::optional<int> number_entered(std::string_view text, int lo, int hi) {
  if (text.size() == 1 && text[0] >= '0' + lo && text[0] <= '0' + hi) return text[0] - '0';
  return std::nullopt;
}

std::optional<int> key_pressed(std::string_view key, int lo, int hi) {
  if (key.size() == 1 && key[0] >= '0' + lo && key[0] <= '0' + hi) return key[0] - '0';
  return std::nullopt;
}

std::string name_key(std::string_view name) {
  const size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // For " Bob " the first non-blank is at 1 and the last at 3, so 3 characters are kept and the
  // key becomes BOB.
  std::string key(name.substr(first, name.find_last_not_of(' ') - first + 1));
  for (char& c : key) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return key;
}

NameCheck check_name(std::string_view name, std::string_view taken) {
  if (name_key(name).empty()) return NameCheck::blank;
  if (!taken.empty() && name_key(name) == name_key(taken)) return NameCheck::taken;
  return NameCheck::ok;
}

namespace {

// The keys from `next` on up to the Enter that ends a typed entry.
std::optional<std::string> replay_line(const EntryKeys& keys, size_t& next, int max_length, bool (*accept)(char)) {
  LineEditor editor(max_length, accept);
  while (next < keys.size()) {
    const std::string& key = keys[next++];
    // A key of two characters never reaches the editor. After Enter, `next` already stands at the
    // first key of the following line.
    if (key.size() == 1 && editor.feed(key[0]) == LineEditor::Step::entered) return editor.text();
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> replay_name(const EntryKeys& keys, std::string_view taken) {
  size_t next = 0;
  while (auto name = replay_line(keys, next, kNameLength, not_a_comma)) {
    if (check_name(*name, taken) == NameCheck::ok) return next == keys.size() ? name : std::nullopt;
  }
  return std::nullopt;
}

std::optional<int> replay_number(const EntryKeys& keys, int lo, int hi, const std::function<bool(int)>& allowed) {
  size_t next = 0;
  // Two characters fit although only one digit can pass: 1, 2, Enter gives "12", which is turned
  // down whole and asked again. With a limit of 1 the 2 would be refused and the answer would be
  // 1.
  while (auto text = replay_line(keys, next, 2, any_character)) {
    const std::optional<int> n = number_entered(*text, lo, hi);
    if (n && (!allowed || allowed(*n))) return next == keys.size() ? n : std::nullopt;
  }
  return std::nullopt;
}

std::optional<int> replay_key(const EntryKeys& keys, int lo, int hi) {
  for (size_t k = 0; k < keys.size(); ++k) {
    if (const std::optional<int> n = key_pressed(keys[k], lo, hi)) return k + 1 == keys.size() ? n : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace football
