// No header of src/ needs the JSON library. JSON text is read in .cpp files only (the engine's
// core/Value.cpp, the front end's readers of its own files); everything else passes the parsed
// Values on. A header that names the library — an include, even of its forward declarations, a
// type or one of its macros — would bring it into every file that includes the header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/Files.h"

namespace mv {
namespace {

namespace fs = std::filesystem;

bool isHeader(const fs::path& p) {
  for (const char* ext : {".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".tcc"})
    if (p.extension() == ext) return true;
  return false;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

/// "FILE:LINE: TEXT" for every line of a header below `root` that names `word` in any case,
/// sorted; `headers` counts the headers read.
std::vector<std::string> headerLinesNaming(const fs::path& root, std::string_view word, std::size_t& headers) {
  std::vector<std::string> found;
  headers = 0;
  const std::string needle = lower(word);
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file() || !isHeader(e.path())) continue;
    ++headers;
    const std::string text = test::slurp(e.path());
    int line = 1;
    for (std::size_t begin = 0; begin < text.size(); ++line) {
      std::size_t end = text.find('\n', begin);
      if (end == std::string::npos) end = text.size();
      const std::string_view l(text.data() + begin, end - begin);
      if (lower(l).find(needle) != std::string::npos)
        found.push_back(fs::relative(e.path(), root).generic_string() + ":" + std::to_string(line) + ": " +
                        std::string(l));
      begin = end + 1;
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST(Headers, TheScanFindsTheLibraryInAnyHeaderInAnyCase) {
  test::TempDir dir;
  dir.write("core/Clean.h", "#pragma once\n// parsed values only\nint f();\n");
  dir.write("core/deep/Fwd.h", "#pragma once\n\n#include <nlohmann/json_fwd.hpp>\n");
  dir.write("ui/Macro.hpp", "NLOHMANN_DEFINE_TYPE_INTRUSIVE(A, x)\n");
  dir.write("ui/Reader.cpp", "#include <nlohmann/json.hpp>\n");  // a source file may read JSON
  std::size_t headers = 0;
  const std::vector<std::string> want = {"core/deep/Fwd.h:3: #include <nlohmann/json_fwd.hpp>",
                                         "ui/Macro.hpp:1: NLOHMANN_DEFINE_TYPE_INTRUSIVE(A, x)"};
  EXPECT_EQ(headerLinesNaming(dir.path(), "nlohmann", headers), want);
  EXPECT_EQ(headers, 3u);
}

TEST(Headers, NoneNamesTheJsonLibrary) {
  std::size_t headers = 0;
  const std::vector<std::string> lines = headerLinesNaming(MORVALON_TEST_SOURCE, "nlohmann", headers);
  ASSERT_GT(headers, 50u) << "the scan found almost no headers below " << MORVALON_TEST_SOURCE;
  std::string list;
  for (const std::string& l : lines) list += "  src/" + l + "\n";
  EXPECT_TRUE(lines.empty()) << "these headers name the JSON library; parse in a .cpp file and pass "
                                "Values (platform/core/Value.h) instead:\n"
                             << list;
}

}  // namespace
}  // namespace mv
