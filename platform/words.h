#pragma once
// A text cut into its words, for the few files and lines the disk reads word
// by word (a remembered window place, the keys' help to wrap): without the
// C++ streams, whose locale machinery the web page would otherwise carry.

#include <algorithm>
#include <string_view>
#include <vector>

namespace platform {

// The runs of characters between white space (space, tab, newline, carriage
// return, vertical and form feed), in order, as a stream's >> reads words.
inline std::vector<std::string_view> words_of(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\v\f";
  std::vector<std::string_view> words;
  for (size_t at = text.find_first_not_of(kSpace); at != std::string_view::npos;
       at = text.find_first_not_of(kSpace, at)) {
    const size_t end = std::min(text.find_first_of(kSpace, at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

}  // namespace platform
