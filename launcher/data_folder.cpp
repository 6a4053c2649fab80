/*
 * Picks the folder the launcher reads its data from and, when none will do, builds one message
 * that explains every rejection. The candidates arrive ready-made in the caller's struct; each
 * non-empty one is checked on disk, and the first without a complaint wins. The installed
 * candidate is computed separately, from the running program's own path.
 */
#include "launcher/data_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/printable.h"

using namespace platform;

namespace launcher {

namespace fs = std::filesystem;

namespace {

// What the folder lacks of the four files; empty when it holds them all.
std::string what_is_missing(const std::string& folder) {
  std::error_code ec;
  // With the error code passed, a folder that cannot be examined counts as absent instead of
  // throwing.
  if (!fs::is_directory(folder, ec)) return "no such folder";
  std::string missing;
  for (const char* name : kLauncherDataFiles) {
    if (fs::is_regular_file(fs::path(folder) / name, ec)) continue;
    // Two absent files read "no emblem.cpr, rnd.dat": the word comes once, then commas.
    missing += missing.empty() ? "no " : ", ";
    missing += name;
  }
  return missing;
}

}  // namespace

// Deviation: The launcher looks for its files
std::optional<std::string> find_data_folder(const DataPlaces& places, std::string& error) {
  // Returned unchecked, even when empty, so a mistyped option never falls through to another
  // folder.
  if (places.option) return *places.option;
  struct Place {
    const char* what;
    const std::string& folder;
  };
  const Place tried[] = {{"SPORTS_DISK_DATA", places.environment},
                         {"the current folder", places.current},
                         {"the installed data folder", places.installed}};
  std::string looked;
  for (const Place& place : tried) {
    if (place.folder.empty()) continue;
    const std::string missing = what_is_missing(place.folder);
    if (missing.empty()) return place.folder;
    std::error_code ec;
    fs::path shown = fs::absolute(place.folder, ec).lexically_normal();
    // Normalizing "dir/." leaves "dir/", whose last part is empty.
    if (!shown.has_filename()) shown = shown.parent_path();  // "dir/." is named "dir"
    looked += std::string("\n  ") + place.what + " " + printable_name(ec ? place.folder : shown.string()) + ": " +
              missing;
  }
  std::string names;
  for (const char* name : kLauncherDataFiles) {
    if (!names.empty()) names += ", ";
    names += name;
  }
  error = "cannot find the menu's files (" + names + "); looked in:" + looked +
          "\nName their folder with --data DIR or SPORTS_DISK_DATA.";
  return std::nullopt;
}

std::string installed_data_folder(const char* from_here) {
  if (from_here == nullptr) from_here = SPORTS_DISK_DATA_FROM_PROGRAMS;
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  // Folds ".." by text alone: /opt/bin/menu with ../share gives /opt/share.
  return (program.parent_path() / from_here).lexically_normal().string();
}

}  // namespace launcher
