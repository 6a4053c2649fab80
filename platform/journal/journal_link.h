// A journal in a link: "#replay=" and the journal's text compressed (raw
// deflate, which the browser's DecompressionStream('deflate-raw') reads)
// and written in base64url (the URL-safe alphabet, no padding), so that a
// round fits in a link a chat program keeps. web/journal_link.js is the
// page's side of the same form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::journal {

inline constexpr std::string_view kLinkMark = "#replay=";

// "#replay=..." for the journal's text.
std::string link_of_journal(std::string_view text);

// The journal's text back from a link: the whole address
// ("https://.../#replay=..."), the part from "#replay=" or "replay=" on,
// or the encoded text alone. Blanks and line breaks in it (a link wrapped
// by a mail program) are passed over. nullopt, with error, when it is no
// such link or its text would be longer than the longest journal.
std::optional<std::string> journal_of_link(std::string_view link, std::string& error);

// Whether the text is meant as a link rather than a file's name.
bool looks_like_link(std::string_view text);

// What --replay is given: a link (as above), or else a file's name, whose
// text is read. nullopt with error (naming the file) when neither gives one.
std::optional<std::string> journal_text_of(const std::string& file_or_link, std::string& error);

// The base64url form alone, for the measurements and the tests.
std::string base64url(std::string_view bytes);
std::optional<std::string> from_base64url(std::string_view text);
std::string deflate_raw(std::string_view text);
std::optional<std::string> inflate_raw(std::string_view bytes, size_t longest);

}  // namespace platform::journal
