// fuzz_target.cpp — one libFuzzer target; MORVALON_FUZZ_TARGET names which entry it feeds.
#include <cstdint>  // Required for: uint8_t
#include <cstdio>   // Required for: std::fprintf()
#include <cstdlib>  // Required for: std::abort()

#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const mv::fuzz::Entry entry = mv::fuzz::entryFor(MORVALON_FUZZ_TARGET);
  if (!entry) {
    std::fprintf(stderr, "no fuzz entry \"%s\"\n", MORVALON_FUZZ_TARGET);
    std::abort();
  }
  const mv::fuzz::Outcome o = entry(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!o.violation.empty()) {
    // A broken rule is a finding like a crash: libFuzzer keeps the input.
    std::fprintf(stderr, "%s: %s\n", MORVALON_FUZZ_TARGET, o.violation.c_str());
    std::abort();
  }
  return 0;
}
