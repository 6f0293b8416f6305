// HomeFolder.h — where the player's own files live: the save, the settings file and the
// window's state all go under one home, also when the environment has no HOME.
#pragma once

#include <filesystem>  // Required for: std::filesystem::path

namespace mv {

/// $HOME when it is set and not empty, else this user's home in the password database (as a
/// login shell would set HOME); empty when neither is known.
std::filesystem::path homeFolder();

}  // namespace mv
