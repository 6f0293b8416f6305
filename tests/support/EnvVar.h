// EnvVar.h — an environment variable set for one test (unset with null) and put back after.
#pragma once

#include <cstdlib>   // Required for: std::getenv(), setenv(), unsetenv()
#include <optional>  // Required for: std::optional
#include <string>    // Required for: std::string

namespace mv::test {

class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  EnvVar(const char* name, const std::string& value) : EnvVar(name, value.c_str()) {}
  ~EnvVar() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace mv::test
