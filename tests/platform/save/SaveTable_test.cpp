// A client's table in the save store: what the store refuses to keep (and says why), rows that
// do not fit their table (a line in the log, and the store saves on), and the frames that carry
// rows folded as the writer would apply them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/save/SaveBatch.h"
#include "platform/save/SaveStore.h"
#include "support/Files.h"
#include "support/SqlitePeek.h"

namespace mv {
namespace {
namespace fs = std::filesystem;
using T = SaveColumn::Type;

// The two columns take different types, so a test can put a wrong cell in either one. The row's id
// is not listed as a column: it travels as the first member of a SaveRow, and the file answers to
// it as "id".
const SaveTable kReminders{"notifications", {{"title", T::Text}, {"fire", T::Integer}}};

TEST(SaveTable, TablesTheFileCannotTakeAreRefusedWithTheReason) {
  struct Case {
    SaveTable table;
    const char* why;  // a part of the reason; empty: kept
  };
  const Case cases[] = {
      {kReminders, ""},
      {{"store", {{"title", T::Text}}}, "would make it count as edited"},
      {{"highscores", {{"title", T::Text}}}, "would make it count as edited"},
      {{"notifications; DROP TABLE store", {{"title", T::Text}}}, "is not a plain lower-case word"},
      {{"notifications", {}}, "has no columns"},
      {{"notifications", {{"id", T::Integer}}}, "other than 'id'"},
      {{"notifications", {{"title) --", T::Text}}}, "is not a plain lower-case word"},
      {{"notifications", {{"title", T::Text}, {"title", T::Text}}}, "names the column 'title' twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table.name);
    // A fresh folder for each case, so that the schema count below sees only what this case made.
    test::TempDir dir;
    auto store = SaveStore::open(dir.path() / "save.db", {});
    const SaveTableOpened opened = store->keepTable(c.table);
    if (*c.why == '\0') {
      EXPECT_EQ(opened.state, SaveTableOpened::State::Kept) << opened.why;
    } else {
      EXPECT_EQ(opened.state, SaveTableOpened::State::Refused);
      EXPECT_NE(opened.why.find(c.why), std::string::npos) << opened.why;
    }
    // Put whatever the state was: after a refusal this row has no table to go to, and the value
    // written next must still reach the file.
    store->putRow(opened.table, {1, {std::string("eins"), int64_t{5}}});
    store->write("Monde", 1);
    // Nothing was committed or flushed, so closing the store has to write "Monde" before the file
    // is looked at.
    store.reset();
    test::SqlitePeek peek(dir.path() / "save.db");
    EXPECT_EQ(peek.rows(), (test::SqlitePeek::Entries{{"Monde", 1}})) << "the store saves on";
    // sqlite_master lists tables and indexes alike, so a kept table adds exactly one entry: 2 + 1
    // = 3.
    EXPECT_EQ(peek.integer("SELECT COUNT(*) FROM sqlite_master"), *c.why == '\0' ? 3 : 2)
        << "a refused table is never made";
  }
}

TEST(SaveTable, ARowThatDoesNotFitIsToldAndTheFrameIsSavedWithoutIt) {
  test::TempDir dir;
  std::vector<std::string> lines;
  // The callback holds a reference to lines, which is declared first and so outlives the store.
  // Each line is copied out of its view.
  auto store = SaveStore::open(dir.path() / "save.db", [&](std::string_view l) { lines.emplace_back(l); });
  const SaveTableOpened opened = store->keepTable(kReminders);
  ASSERT_EQ(opened.state, SaveTableOpened::State::Kept);
  struct Case {
    SaveRow row;
    const char* told;
  };
  // One mismatch per row: too few cells, a number for a text, a text for a number. The "5" counts
  // as a text although SQLite itself would turn it into an integer for such a column.
  const Case cases[] = {
      {{1, {std::string("eins")}}, "save store: a row of 1 cells for the 2 columns of the table 'notifications' is not saved"},
      {{2, {int64_t{1}, int64_t{5}}}, "save store: a number for the column 'title' of the table 'notifications' is not saved"},
      {{3, {std::string("drei"), std::string("5")}}, "save store: a text for the column 'fire' of the table 'notifications' is not saved"},
  };
  for (const Case& c : cases) {
    lines.clear();
    store->putRow(opened.table, c.row);
    EXPECT_EQ(lines, std::vector<std::string>{c.told});
  }
  lines.clear();
  // The message names handle 7, so the first table kept has handle 0.
  store->putRow(opened.table + 7, {4, {std::string("vier"), int64_t{4}}});
  EXPECT_EQ(lines, std::vector<std::string>{"save store: no table has the handle 7; a row for it is not saved"});
  store->putRow(opened.table, {5, {std::string("fünf"), int64_t{5}}});
  store->write("Monde", 1);
  // The store stays open while the file is read, so the frame must be committed and flushed first.
  store->commit();
  store->flush();
  test::SqlitePeek peek(dir.path() / "save.db");
  EXPECT_EQ(peek.integer("SELECT value FROM store WHERE key = 'Monde'"), 1);
  // Only row 5 arrived; rows 1 to 4 left nothing behind.
  EXPECT_EQ(peek.integer("SELECT COUNT(*) FROM notifications"), 1);
  EXPECT_EQ(peek.text("SELECT title FROM notifications WHERE id = 5"), "fünf");
}

// Frames folded together (the writer busy) write the rows as the frames one after the other.
TEST(SaveTable, FoldedFramesLeaveTheRowsOfTheLastChange) {
  auto put = [](int64_t id, const char* title) {
    // A change with cells puts the whole row; one with nullopt removes it.
    return SaveBatch::RowChange{0, id, std::vector<SaveCell>{std::string(title), int64_t{0}}};
  };
  auto removed = [](int64_t id) { return SaveBatch::RowChange{0, id, std::nullopt}; };
  SaveBatch first, second, third;
  first.rows = {put(1, "a"), put(2, "b")};
  second.clearsAll = true;  // the store's clear takes values, never a client's rows
  second.rows = {removed(1), put(2, "B"), put(3, "c")};
  third.rows = {put(1, "A"), removed(3)};
  // Appended oldest first, because the last change to an id wins. The seven changes fold to three:
  // 1 goes a, removed, A; 2 goes b, B; 3 goes c, removed.
  first.append(std::move(second));
  first.append(std::move(third));
  first.compact();
  ASSERT_EQ(first.rows.size(), 3u);
  EXPECT_EQ(first.rows[0].id, 1);
  EXPECT_EQ(std::get<std::string>(first.rows[0].cells->front()), "A");
  EXPECT_EQ(std::get<std::string>(first.rows[1].cells->front()), "B");
  EXPECT_EQ(first.rows[2].id, 3);
  EXPECT_FALSE(first.rows[2].cells) << "the removal of a row the file may hold stays";

  SaveBatch whole;
  // With the tables rewritten, the removal of 4 drops out and only the put of 5 is left, whereas
  // the removal of 3 above had to stay.
  whole.rewritesTables = true;
  whole.rows = {removed(4), put(5, "e")};
  whole.compact();
  ASSERT_EQ(whole.rows.size(), 1u) << "a removal from a table emptied first is moot";
  EXPECT_EQ(whole.rows[0].id, 5);
}

}  // namespace
}  // namespace mv
