// Where the launcher finds its four data files.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace launcher {

constexpr std::array<const char*, 4> kLauncherDataFiles = {"emblem.cpr", "starburs.cpr", "sports.cpr",
                                                           "rnd.dat"};

// The places to look, in the order they are tried.
struct DataPlaces {
  std::optional<std::string> option;  // --data DIR: the only place, when given
  std::string environment;            // SPORTS_DISK_DATA, empty when not set
  std::string current;                // the current folder
  std::string installed;              // the installed data folder, empty when unknown
};

// The folder to read the files from: --data as given (a missing file there
// is then named by the loading); otherwise the first of the other places
// that holds all four files. nullopt when none does, with error naming
// every place looked in and what it lacked.
std::optional<std::string> find_data_folder(const DataPlaces& places, std::string& error);

// The installed data folder, worked out from where the running program lies
// (the build gives the path from the programs' folder to the data's), so an
// installed disk can be moved as a whole. Empty when it cannot be known.
// from_here: the path from the running program's folder to the data, when
// it is not one of the programs (the disk's command).
std::string installed_data_folder(const char* from_here = nullptr);

}  // namespace launcher
