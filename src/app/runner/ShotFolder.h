// ShotFolder.h — where the runner's `shot` may write its picture: inside one folder (the
// runner's --shots, else the working folder) and nowhere else. A script can come from anyone (a
// link to the browser's runner page carries one), and a picture written over the player's save
// would wipe it.
#pragma once

#include <filesystem>  // Required for: std::filesystem::path
#include <string>      // Required for: std::string

namespace mv {

/// The file a script's `shot NAME` writes: NAME taken inside `folder` when it is relative, NAME
/// itself when it is absolute and lies inside `folder` (an empty `folder`: the working folder,
/// and a relative NAME stays as it is). Empty, with `error` saying why, when it
/// would leave the folder: a ".." step, an absolute path elsewhere, or a link inside the folder
/// that leads out of it.
std::filesystem::path shotPath(const std::filesystem::path& folder, const std::string& name, std::string& error);

}  // namespace mv
