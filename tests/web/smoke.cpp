// The web build's libraries, all linked into one program and each used once: SQLite (a memory
// database, and a file one in Emscripten's file system, as a save would be), Box2D (a body
// falling onto the ground), nlohmann/json (and a C++ exception caught: -fexceptions works), SDL2
// video and SDL2_ttf (a line of text rendered with the DejaVu font packed into the program,
// through a renderer, and read back). Each check prints one line; the last is "smoke: ok".
// Under node there is no canvas: SDL's dummy video driver stands in for the browser's one.
// Built and run by `scripts/web.sh libs-check` (with em++ directly, and through CMakeLists.txt).
#include <SDL.h>
#include <SDL_ttf.h>
#include <box2d/box2d.h>
#include <emscripten.h>
#include <sqlite3.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// clang-format off
EM_JS(int, running_in_node, (), {
  return typeof process === 'object' && typeof process.versions === 'object' &&
         typeof process.versions.node === 'string';
});
// clang-format on

int failures = 0;

void check(bool ok, const char* what) {
  if (!ok) {
    std::printf("smoke: FAILED %s\n", what);
    ++failures;
  }
}

std::string query1(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    out = t ? reinterpret_cast<const char*>(t) : "";
  } else {
    out = std::string("error: ") + sqlite3_errmsg(db);
  }
  sqlite3_finalize(st);
  return out;
}

void sqlite_check() {
  sqlite3* db = nullptr;
  check(sqlite3_open(":memory:", &db) == SQLITE_OK, "sqlite3_open(:memory:)");
  char* err = nullptr;
  int rc = sqlite3_exec(db,
                        "CREATE TABLE t(k TEXT PRIMARY KEY, v INTEGER);"
                        "INSERT INTO t VALUES('a', 20), ('b', 22);",
                        nullptr, nullptr, &err);
  check(rc == SQLITE_OK, "sqlite3_exec");
  if (err) sqlite3_free(err);
  std::string sum = query1(db, "SELECT sum(v) FROM t");
  std::string json = query1(db, "SELECT json_object('sum', (SELECT sum(v) FROM t))");
  check(sum == "42", "sqlite sum");
  std::printf("smoke: sqlite %s memory db: sum=%s json=%s\n", sqlite3_libversion(), sum.c_str(),
              json.c_str());
  sqlite3_close(db);

  // A file in Emscripten's in-memory file system, written, closed and read
  // back; which journal mode the WAL pragma ends in tells what a save on the
  // web can use.
  sqlite3* f = nullptr;
  check(sqlite3_open("/tmp/smoke.db", &f) == SQLITE_OK, "sqlite3_open(file)");
  std::string mode = query1(f, "PRAGMA journal_mode=WAL");
  rc = sqlite3_exec(f, "CREATE TABLE s(x); INSERT INTO s VALUES(7);", nullptr, nullptr, nullptr);
  check(rc == SQLITE_OK, "sqlite file write");
  sqlite3_close(f);
  f = nullptr;
  sqlite3_open("/tmp/smoke.db", &f);
  std::string x = query1(f, "SELECT x FROM s");
  check(x == "7", "sqlite file read back");
  std::printf("smoke: sqlite file db /tmp/smoke.db: journal_mode=%s, read back x=%s\n",
              mode.c_str(), x.c_str());
  sqlite3_close(f);
}

void box2d_check() {
  b2World world(b2Vec2(0.0f, -10.0f));
  b2BodyDef groundDef;
  groundDef.position.Set(0.0f, -10.0f);
  b2Body* ground = world.CreateBody(&groundDef);
  b2PolygonShape groundBox;
  groundBox.SetAsBox(50.0f, 10.0f);
  ground->CreateFixture(&groundBox, 0.0f);
  b2BodyDef bodyDef;
  bodyDef.type = b2_dynamicBody;
  bodyDef.position.Set(0.0f, 4.0f);
  b2Body* body = world.CreateBody(&bodyDef);
  b2PolygonShape box;
  box.SetAsBox(1.0f, 1.0f);
  b2FixtureDef fixture;
  fixture.shape = &box;
  fixture.density = 1.0f;
  fixture.friction = 0.3f;
  body->CreateFixture(&fixture);
  for (int i = 0; i < 120; ++i) world.Step(1.0f / 60.0f, 6, 2);
  float y = body->GetPosition().y;
  check(y > 0.9f && y < 1.1f, "box2d body resting on the ground");
  std::printf(
      "smoke: box2d %d.%d.%d: after 120 steps the box rests at y=%.3f "
      "(awake=%d)\n",
      b2_version.major, b2_version.minor, b2_version.revision, y, body->IsAwake() ? 1 : 0);
}

void json_check() {
  nlohmann::json j = {{"game", "Morvalon"}, {"web", true}, {"n", 3}};
  bool caught = false;
  try {
    (void)nlohmann::json::parse("{not json");
  } catch (const nlohmann::json::parse_error&) {
    caught = true;
  }
  check(caught, "a C++ exception caught");
  std::printf("smoke: nlohmann/json %d.%d.%d: %s, parse error caught=%d\n",
              NLOHMANN_JSON_VERSION_MAJOR, NLOHMANN_JSON_VERSION_MINOR, NLOHMANN_JSON_VERSION_PATCH,
              j.dump().c_str(), caught ? 1 : 0);
}

void sdl_check(bool node) {
  if (node) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    check(false, SDL_GetError());
    return;
  }
  SDL_version linked;
  SDL_GetVersion(&linked);
  check(TTF_Init() == 0, "TTF_Init");
  const SDL_version* ttf = TTF_Linked_Version();
  int ftMajor = 0, ftMinor = 0, ftPatch = 0;
  TTF_GetFreeTypeVersion(&ftMajor, &ftMinor, &ftPatch);
  TTF_Font* font = TTF_OpenFont("/fonts/DejaVuSans.ttf", 14);
  check(font != nullptr, "TTF_OpenFont(/fonts/DejaVuSans.ttf)");
  if (!font) {
    std::printf("smoke: %s\n", TTF_GetError());
    return;
  }
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Morvalon", white);
  check(text != nullptr, "TTF_RenderUTF8_Blended");
  if (!text) return;
  std::printf(
      "smoke: SDL %d.%d.%d (video driver %s), SDL_ttf %d.%d.%d "
      "(FreeType %d.%d.%d): "
      "\"Morvalon\" rendered to a %dx%d surface\n",
      linked.major, linked.minor, linked.patch, SDL_GetCurrentVideoDriver(), ttf->major, ttf->minor,
      ttf->patch, ftMajor, ftMinor, ftPatch, text->w, text->h);

  // The surface through a window's renderer (a canvas in the browser), read
  // back.
  SDL_Window* window = SDL_CreateWindow("smoke", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        text->w, text->h, 0);
  check(window != nullptr, "SDL_CreateWindow");
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, node ? SDL_RENDERER_SOFTWARE : 0) : nullptr;
  check(renderer != nullptr, "SDL_CreateRenderer");
  int lit = 0;
  if (renderer) {
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, text);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, tex, nullptr, nullptr);
    std::string pixels(static_cast<std::size_t>(text->w * text->h * 4), '\0');
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(),
                             text->w * 4) == 0) {
      for (int y = 0; y < text->h; ++y) {
        std::string row;
        for (int x = 0; x < text->w; ++x) {
          auto r =
              static_cast<unsigned char>(pixels[static_cast<std::size_t>((y * text->w + x) * 4)]);
          row += r > 160 ? '#' : r > 60 ? '+' : ' ';
          if (r > 60) ++lit;
        }
        if (row.find_first_not_of(' ') != std::string::npos)
          std::printf("smoke: |%s|\n", row.c_str());
      }
    }
    SDL_RenderPresent(renderer);
    std::printf(
        "smoke: rendered through the '%s' renderer and read back: %d "
        "lit pixels\n",
        info.name, lit);
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(renderer);
  }
  check(lit > 50, "text pixels on the render target");
  if (window) SDL_DestroyWindow(window);
  SDL_FreeSurface(text);
  TTF_CloseFont(font);
  TTF_Quit();
  SDL_Quit();
}

}  // namespace

int main(int, char**) {
  bool node = running_in_node() != 0;
  std::printf("smoke: running in %s\n", node ? "node" : "a browser");
  sqlite_check();
  box2d_check();
  json_check();
  sdl_check(node);
  std::printf(failures == 0 ? "smoke: ok\n" : "smoke: %d FAILED\n", failures);
  return failures == 0 ? 0 : 1;
}
