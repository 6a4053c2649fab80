// The game's typed entries as pure steps on keys: the line editing of a
// name or a number, the checks made after Enter, and the single keys. The
// questions on the screen take the keys typed here through these; the keys
// the other player typed over a link go through the same steps, so that
// both games take the same entry from the same keys.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace football {

constexpr char kEnterKey = 13, kBackspaceKey = 8;
constexpr int kNameLength = 12;

bool any_character(char);
bool not_a_comma(char);

// A line of up to max_length characters ended by Enter. Characters `accept`
// turns down, and any past the length, are refused; other control
// characters and bytes past 126 do nothing.
class LineEditor {
 public:
  enum class Step { ignored, typed, erased, refused, entered };
  LineEditor(int max_length, bool (*accept)(char)) : max_length_(max_length), accept_(accept) {}
  Step feed(char c);
  const std::string& text() const { return text_; }

 private:
  int max_length_;
  bool (*accept_)(char);
  std::string text_;
};

// A one-digit number from lo to hi, as typed before Enter.
std::optional<int> number_entered(std::string_view text, int lo, int hi);
// One key from lo to hi, as pressed.
std::optional<int> key_pressed(std::string_view key, int lo, int hi);

// A name as the players would tell it apart: without its outer blanks, in
// capitals.
std::string name_key(std::string_view name);
// A name of blanks only is asked again, and so is the other team's name:
// two teams of one name would make every line of the game ambiguous.
enum class NameCheck { ok, blank, taken };
NameCheck check_name(std::string_view name, std::string_view taken);

// What the keys of one question answer, taken as the question on the screen
// takes them: entries that fail their check are asked again. nullopt when
// the keys do not end in an answer at their last key. A key is as the
// console gives it: one character, or a zero and a scan code.
using EntryKeys = std::vector<std::string>;
std::optional<std::string> replay_name(const EntryKeys& keys, std::string_view taken);
// `allowed` turns down a number after its check (a field goal out of range).
std::optional<int> replay_number(const EntryKeys& keys, int lo, int hi,
                                 const std::function<bool(int)>& allowed = {});
std::optional<int> replay_key(const EntryKeys& keys, int lo, int hi);

}  // namespace football
