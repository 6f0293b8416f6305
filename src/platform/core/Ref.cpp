// Ref.cpp — where a Ref finds the slot table, and the warning for reading an empty one.
#include "platform/core/Ref.h"

#include <string>  // Required for: std::string

#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace mv {

namespace {
Log* gRefLog = nullptr;  // the log of the world that runs now; refs carry no world of their own
}

void setEmptyRefLog(Log* log) { gRefLog = log; }

namespace detail {

void reportEmptyRef(const std::source_location& where, const char* what) {
  if (!gRefLog) return;
  std::string file = where.file_name();
  if (auto p = file.find("src/"); p != std::string::npos) file = file.substr(p + 4);
  const std::string site = file + ":" + std::to_string(where.line());
  gRefLog->warnOnce(site, "Warning: empty " + std::string(what) + " read in " + where.function_name() +
                              " (" + site + "); the step is skipped");
}

const ObjectTable* tableOf(const Component* c) { return &c->gameObject().world().table(); }
ObjectId idOf(const Component* c) { return c->gameObject().id(); }
const ObjectTable* tableOf(const GameObject* o) { return &o->world().table(); }
ObjectId idOf(const GameObject* o) { return o->id(); }

}  // namespace detail
}  // namespace mv
