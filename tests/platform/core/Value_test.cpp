// Values as the files hold them: what the text said survives parsing (the kinds of number, the
// last of a repeated key), the messages of malformed text are the JSON library's own with the
// file's line and column, settings merge as JSON merge patches, and values print back as
// compact JSON.
#include <gtest/gtest.h>

#include <algorithm>  // Required for: std::count()
#include <string>

#include "platform/core/Value.h"

namespace mv {
namespace {

// Uses EXPECT because ASSERT needs a function returning void. After a failed parse the test is
// marked failed but goes on with whatever `v` holds.
Value parsed(const std::string& text) {
  Value v;
  std::string error;
  EXPECT_TRUE(parseJsonText(text, "test.json", v, error)) << error;
  return v;
}

// Starts from a marker value so that a parser writing part of its result before failing would be
// noticed. The error text is returned for the caller to compare.
std::string refusal(const std::string& text) {
  Value v = Value::string("untouched");
  std::string error;
  EXPECT_FALSE(parseJsonText(text, "settings.json", v, error)) << text;
  EXPECT_EQ(v, Value::string("untouched")) << "a refused text leaves the value as it was";
  return error;
}

TEST(Value, NumbersKeepTheKindTheTextGaveThem) {
  const Value v = parsed("[5, -5, 5.0, 18446744073709551615, 1e2, -0.0]");
  ASSERT_EQ(v.size(), 6u);
  EXPECT_TRUE(v[0].isUnsigned());
  EXPECT_TRUE(v[1].isInteger() && !v[1].isUnsigned());
  EXPECT_TRUE(v[2].isNumber() && !v[2].isInteger());
  // This is the largest 64-bit unsigned number. Passing through a double would round it up to
  // 2^64, so it has to be kept as an integer.
  EXPECT_EQ(v[3].asUint64(), 18446744073709551615u);
  EXPECT_FALSE(v[4].isInteger());
  EXPECT_EQ(v[1].asInt64(), -5);
  EXPECT_EQ(v[2].asFloat(), 5.0f);
  // Floats print with a decimal point even when whole, so 1e2 becomes 100.0 and would be read back
  // as a float. The sign of -0.0 stays too.
  EXPECT_EQ(detail::jsonText(v), "[5,-5,5.0,18446744073709551615,100.0,-0.0]");
}

TEST(Value, ObjectsKeepTheLastOfARepeatedKeyAndListMembersByKey) {
  const Value v = parsed(R"({"b": 1, "a": {"x": [true, null]}, "b": "three"})");
  // Two members, not three: the second "b" replaces the first. They are listed by key, so "a"
  // comes first although the text began with "b".
  ASSERT_EQ(v.members().size(), 2u);
  EXPECT_EQ(v.members()[0].first, "a");
  EXPECT_EQ(v.members()[1].first, "b");
  EXPECT_EQ(v["b"].asString(), "three");
  EXPECT_TRUE(v["a"]["x"][1].isNull());
  EXPECT_TRUE(v["missing"].isNull());
  // `operator[]` gives a null value for a missing key, just as for a key holding null. `find`
  // returns no pointer at all, which tells the two apart.
  EXPECT_EQ(v.find("missing"), nullptr);
  EXPECT_EQ(detail::jsonText(v), R"({"a":{"x":[true,null]},"b":"three"})");
}

TEST(Value, MalformedTextIsRefusedWithTheLibrarysMessageAndThePlace) {
  // Column 7 is the closing brace itself, counting from 1.
  EXPECT_EQ(refusal("{\"a\": }"),
            "settings.json: not valid JSON at line 1, column 7: parse error at line 1, column 7: syntax error while "
            "parsing value - unexpected '}'; expected '[', '{', or a literal");
  // Well-formed JSON, but the number is beyond a double's range. Column 12 is where the number
  // starts, not where it ends.
  EXPECT_EQ(refusal("{\n  \"a\": [1, 1e400]\n}"),
            "settings.json: not valid JSON at line 2, column 12: number overflow parsing '1e400'");
  EXPECT_EQ(refusal(""),
            "settings.json: not valid JSON at line 1, column 1: parse error at line 1, column 1: syntax error while "
            "parsing value - unexpected end of input; expected '[', '{', or a literal");
}

/// `depth` lists or objects within each other around `inner`: "[[1]]", {"a": {"a": 1}}.
std::string nestedText(std::size_t depth, bool objects, const std::string& inner = "1") {
  // An object opens with six characters and a list with one, so the nth object starts at column
  // 6(n - 1) + 1. The columns expected below build on this.
  std::string open = objects ? "{\"a\": " : "[", close = objects ? "}" : "]", s;
  for (std::size_t i = 0; i < depth; ++i) s += open;
  s += inner;
  for (std::size_t i = 0; i < depth; ++i) s += close;
  return s;
}

// Every later walk of a value (copying, merging, comparing, freeing it) goes down it level by
// level: nesting the text could carry without end would run the stack out, so it has a bound.
TEST(Value, NestingIsBoundedAndTheRefusalNamesTheFileTheBoundAndThePlace) {
  const std::string deeper = "settings.json: nested deeper than " + std::to_string(kMaxJsonDepth) +
                             " levels (lists and objects within each other) at line 1, column ";
  struct Case {
    const char* name;
    std::string text;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {"lists at the bound", nestedText(kMaxJsonDepth, false), ""},
      {"objects at the bound", nestedText(kMaxJsonDepth, true), ""},
      {"lists one past it", nestedText(kMaxJsonDepth + 1, false), deeper + std::to_string(kMaxJsonDepth + 1)},
      {"objects one past it", nestedText(kMaxJsonDepth + 1, true), deeper + std::to_string(6 * kMaxJsonDepth + 1)},
      {"lists 100,000 deep", nestedText(100000, false), deeper + std::to_string(kMaxJsonDepth + 1)},
      {"objects 100,000 deep", nestedText(100000, true), deeper + std::to_string(6 * kMaxJsonDepth + 1)},
      {"brackets in texts are no nesting", nestedText(kMaxJsonDepth, false, "\"[{[{\\\"[{\""), ""},
      {"the place after a line break and a text with brackets",
       "[\"[[[\",\n" + nestedText(kMaxJsonDepth, false) + "]",
       "settings.json: nested deeper than " + std::to_string(kMaxJsonDepth) +
           " levels (lists and objects within each other) at line 2, column " + std::to_string(kMaxJsonDepth)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.error.empty()) {
      Value v = parsed(c.text);
      Value copy = v;
      // Copying, merging and comparing each walk the whole depth, so a value at the bound must get
      // through all of them. Merging a value without nulls into its equal changes nothing.
      copy.mergePatch(v);
      EXPECT_EQ(copy, v);
      // Printing drops just the spaces between tokens. The accepted texts have no spaces inside
      // strings and no line breaks, so the lengths must agree.
      EXPECT_EQ(detail::jsonText(v).size(), c.text.size() - std::count(c.text.begin(), c.text.end(), ' '));
    } else {
      EXPECT_EQ(refusal(c.text), c.error);
    }
  }
}

TEST(Value, SettingsMergeAsAMergePatch) {
  Value config = parsed(R"({"physics": {"activeRadius": 80, "gravity": [0, -9.81]}, "rewardCodes": {"first": "A"}})");
  config.mergePatch(parsed(R"({"physics": {"activeRadius": 100, "gravity": null}, "rewardCodes": "off",
                               "extra": {"gone": null, "kept": 1}})"));
  // Null removed "gravity", and "gone" never appears although its object is new. "activeRadius"
  // was replaced inside its object, while "off" replaced the whole of "rewardCodes".
  EXPECT_EQ(detail::jsonText(config), R"({"extra":{"kept":1},"physics":{"activeRadius":100},"rewardCodes":"off"})");
  Value scalar = Value::integer(3);
  // A target that is no object is dropped and the patch starts from an empty one, so the 3
  // vanishes. A patch that is a list replaces the target whole.
  scalar.mergePatch(parsed(R"({"a": 1})"));
  EXPECT_EQ(detail::jsonText(scalar), R"({"a":1})");
  scalar.mergePatch(parsed("[1]"));
  EXPECT_EQ(detail::jsonText(scalar), "[1]");
}

TEST(Value, EqualityComparesNumbersByValueAndObjectsByMembers) {
  // The two differ in kind, integer and float, yet are equal; a number and a text with the same
  // digits are not.
  EXPECT_EQ(parsed("1"), parsed("1.0"));
  EXPECT_EQ(parsed("-1"), Value::integer(-1));
  EXPECT_FALSE(parsed("1") == parsed("\"1\""));
  EXPECT_EQ(parsed(R"({"a": 1, "b": [2]})"), parsed(R"({"b": [2], "a": 1})"));
  EXPECT_FALSE(parsed(R"({"a": 1})") == parsed(R"({"a": 1, "b": 2})"));
}

TEST(Value, TextThatIsNotUtf8PrintsAsReplacementCharacters) {
  // The byte 0xFF cannot occur in UTF-8. It prints as the three bytes of U+FFFD, and the quote
  // after it is still escaped, so the output stays valid JSON.
  EXPECT_EQ(detail::jsonText(Value::string("a\xff\"b")), "\"a\xEF\xBF\xBD\\\"b\"");
}

}  // namespace
}  // namespace mv
