// Game.cpp
#include "app/Game.h"

#include <unistd.h>  // Required for: access()

#include <cmath>    // Required for: std::isfinite()
#include <cstdlib>  // Required for: std::getenv()

#include <iostream>
#include <unordered_set>
#include <utility>  // Required for: std::exchange()

#include "platform/base/HomeFolder.h"
#include "catalog/Catalog.h"
#include "catalog/Profile.h"
#include "game/GameComponents.h"
#include "inventory/SaveKeys.h"
#include "platform/EngineComponents.h"

namespace mv {

namespace {

// The save keys that are flags: owned skins, trails and the pass, collected season rewards,
// what is equipped, unlocked levels (a level's key is its scene's name) and redeemed reward
// codes. A power cut must not undo a purchase, so the store syncs the frames that change one;
// money, XP, score and ammunition change all through a run and are not synced each time.
SaveStore::KeyTest durableSaveKeys(const Assets& assets, const Value& config) {
  auto flags = std::make_shared<std::unordered_set<std::string, KeyHash, std::equal_to<>>>();
  for (const std::string& key : gameCatalog()->durableKeys()) flags->insert(key);
  flags->insert(keys::Season1Pass);
  flags->insert(keys::Level1);
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(assets.root() / "scenes", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (it->path().extension() == ".json") flags->insert(it->path().stem().string());
  }
  if (const Value* codes = config.find("rewardCodes"); codes && codes->isObject()) {
    for (const auto& [which, code] : codes->members())
      if (code.isString()) flags->insert(code.asString());
  }
  return [flags](std::string_view key) { return flags->find(key) != flags->end(); };
}

std::string shown(const std::filesystem::path& p) { return "\"" + p.string() + "\""; }

// What a save problem means for the player, in the game's language. The store's own log line
// (English, with the system's reason) stays in the debug log.
std::string forThePlayer(const SaveProblem& p) {
  using Kind = SaveProblem::Kind;
  const std::string file = shown(p.file);
  const std::string lost = " – dein Fortschritt geht beim Beenden verloren.";
  switch (p.kind) {
    case Kind::MovedAside:
      if (p.kept > 0) {  // damaged, but what was intact goes on
        const std::string kept =
            p.kept == 1 ? "1 unversehrten Eintrag" : std::to_string(p.kept) + " unversehrte Einträge";
        const std::string dropped = p.dropped == 0   ? ""
                                    : p.dropped == 1 ? "; 1 beschädigter fehlt"
                                                     : "; " + std::to_string(p.dropped) + " beschädigte fehlen";
        return "Dein Spielstand " + file + " war beschädigt und wurde nach " + shown(p.movedTo) +
               " verschoben. Der neue Spielstand übernimmt " + kept + dropped + ".";
      }
      return "Dein Spielstand " + file + " war nicht lesbar und wurde nach " + shown(p.movedTo) +
             " verschoben. Ein neuer Spielstand beginnt.";
    case Kind::NotSaved: {
      std::error_code ec;
      if (std::filesystem::is_directory(p.file, ec)) return file + " ist ein Ordner, kein Spielstand" + lost;
      if (!p.movedTo.empty())
        return "Dein Spielstand " + file + " war nicht lesbar und wurde nach " + shown(p.movedTo) +
               " verschoben, aber ein neuer kann dort nicht angelegt werden" + lost;
      if (std::filesystem::is_regular_file(p.file, ec) && ::access(p.file.c_str(), W_OK) != 0)
        return "Der Spielstand " + file + " ist schreibgeschützt und kann nicht gespeichert werden" + lost;
      return "Der Spielstand " + file + " kann nicht gespeichert werden" + lost;
    }
    case Kind::ChangedElsewhere:
      return "Der Spielstand " + file + " wurde inzwischen von einem anderen Spiel geändert und bleibt, wie er ist" +
             lost;
    case Kind::NowSaved:
      return "Der Spielstand " + file + " kann jetzt geschrieben werden – dein Fortschritt wird dort gespeichert.";
    case Kind::WriteFailed:
      return "Der Spielstand " + file +
             " kann gerade nicht geschrieben werden – dein Fortschritt ist nur im Speicher, das Spiel versucht es "
             "weiter.";
    case Kind::WritesAgain:
      return "Der Spielstand " + file + " wird wieder geschrieben – es ging nichts verloren.";
    case Kind::ChangesLost:
      return "Die letzten Änderungen konnten nicht in " + file + " gespeichert werden und sind verloren.";
    case Kind::ReadIncomplete:
      return "Der Spielstand " + file + " konnte nicht vollständig gelesen werden (" +
             (p.kept == 1 ? std::string("1 Eintrag") : std::to_string(p.kept) + " Einträge") +
             " gelesen) und wird nicht überschrieben" + lost;
    case Kind::InUse:
      return "Der Spielstand " + file +
             " wird schon von einem anderen laufenden Spiel benutzt. Dieses Spiel schreibt ihn nicht" + lost;
    case Kind::Recreated:
      return "Der Spielstand " + file +
             " war verschwunden oder wurde verschoben und ist mit deinem ganzen Fortschritt neu angelegt.";
  }
  return "Der Spielstand " + file + " hat ein Problem: " + p.detail;
}

}  // namespace

void printProblem(std::string_view text) {
  // One line each, whatever bytes a path holds.
  std::string line(text);
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  std::cerr << "morvalon: " << line << std::endl;
}

Game::Game(GameOptions options) : options_(std::move(options)) {
  registerEngineComponents(registry_);
  registerGameComponents(registry_);
  assets_ = std::make_unique<Assets>(options_.assets, registry_);
  log_.setEcho(options_.echoLog);
  if (options_.logFile) log_.openFile(*options_.logFile);
  if (!options_.sounds) ownSounds_ = Sounds::recording([this](std::string_view line) { log_.write(line); });
}

Game::~Game() { quit(); }

bool Game::boot(const std::string& scene, std::string& error) {
  quit();
  Value config;
  UserSettings mine;  // a damaged file is told once the world shows it
  if (!readConfig(*assets_, options_.userSettings, config, error, &mine)) return false;
  if (!mine.forLog.empty()) log_.write(mine.forLog);
  WorldSettings settings;
  if (!readWorldSettings(config, settings, error)) return false;
  if (options_.save) {
    holdProblems_ = true;
    store_ = SaveStore::open(
        *options_.save, [this](std::string_view line) { log_.write(line); },
        [this](const SaveProblem& problem) { tellSaveProblem(problem); });
  } else {
    store_ = SaveStore::memory();
  }
  store_->setDurableKeys(durableSaveKeys(*assets_, config));
  if (options_.desktopNotifications) {
    notifications_ = Notifications::desktop(*store_, [this](std::string_view line) { log_.write(line); });
  } else {
    notifications_ = Notifications::recording();
  }
  world_ = std::make_unique<World>(registry_, *assets_, *store_, log_, settings);
  world_->setProblemSink(options_.problems);
  world_->setSceneProblemWords([](const std::string& scene, const std::string& reason) {
    return "Die Szene \"" + scene + "\" konnte nicht geladen werden: " + reason;
  });
  holdProblems_ = false;
  if (!mine.forPlayer.empty()) world_->reportProblem(mine.forPlayer, false);
  for (const std::string& text : std::exchange(heldProblems_, {})) world_->reportProblem(text, false);
  world_->setConfig(std::move(config));
  world_->setNotifications(notifications_.get());
  world_->setSounds(&sounds());
  world_->setPreferences(&preferences_);
  world_->setService(std::make_shared<Profile>());  // the player's counts, fresh with every boot
  world_->random().reseed(options_.seed);
  if (!world_->loadSceneNow(scene, error)) {
    world_.reset();
    notifications_ = Notifications::recording();  // the desktop's writes into the store that goes
    store_.reset();
    return false;
  }
  return true;
}

void Game::tellSaveProblem(const SaveProblem& problem) {
  std::string text = forThePlayer(problem);
  if (world_) {
    world_->reportProblem(text, false);  // the store logged its own line
  } else if (holdProblems_) {
    heldProblems_.push_back(std::move(text));
  } else if (problem.kind != SaveProblem::Kind::WriteFailed && options_.problems) {
    // Quitting, the world is gone. A write failing now is followed by what it came to (written
    // after all, or lost): that is what the player is told.
    options_.problems(text);
  }
}

void Game::quit() {
  world_.reset();
  notifications_.reset();
  if (store_) {
    store_->commit();
    store_.reset();  // a clean close waits for the disk
  }
  log_.flush();
}

void Game::crash() {
  if (store_) store_->abandon();
  world_.reset();
  notifications_.reset();
  store_.reset();
  log_.flush();
}

std::filesystem::path defaultAssetsFolder() {
  if (const char* env = std::getenv("MORVALON_ASSETS"); env && *env) return env;
  // An installed program (PREFIX/bin/morvalon) carries its assets in PREFIX/share/morvalon/assets,
  // wherever PREFIX is; from the build folder that place does not exist and the search goes on.
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && self.is_absolute()) {
    const std::filesystem::path installed =
        (self.parent_path().parent_path() / "share" / "morvalon" / "assets").lexically_normal();
    if (std::filesystem::exists(installed / "scenes", ec)) return installed;
  }
  if (std::filesystem::exists("assets/scenes")) return "assets";
#ifdef MORVALON_DEFAULT_ASSETS
  return MORVALON_DEFAULT_ASSETS;
#else
  return "assets";
#endif
}

std::filesystem::path defaultUserSettings() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg == '/') return std::filesystem::path(xdg) / "morvalon" / "settings.json";
  return homeFolder() / ".config" / "morvalon" / "settings.json";
}

bool readConfig(Assets& assets, const std::optional<std::filesystem::path>& user, Value& out,
                std::string& error, UserSettings* read) {
  if (!assets.loadConfig(out, error)) return false;
  if (user) {
    UserSettings mine = readUserSettings(*user);
    if (mine.values.isObject()) out.mergePatch(mine.values);
    if (read) *read = std::move(mine);
  }
  return checkConfig(out, error);
}

bool mergeUserSettings(Value& config, const std::string& text, const std::string& shown, std::string& error) {
  Value mine;
  if (!parseUserSettings(text, shown, mine, error)) return false;
  config.mergePatch(mine);
  return true;
}

bool checkConfig(const Value& config, std::string& error) {
  if (!config.isObject()) {
    error = "settings: must be a JSON object";
    return false;
  }
  // The reward codes are settings, never literals of the code: both must be there and differ.
  const Value* codes = config.find("rewardCodes");
  if (codes) {
    for (const char* which : {"first", "second"}) {
      const Value* code = codes->find(which);
      if (!codes->isObject() || !code || !code->isString() || code->asString().empty()) {
        error = std::string("settings: rewardCodes.") + which + " must be a non-empty text";
        return false;
      }
    }
    if ((*codes)["first"] == (*codes)["second"]) {
      error = "settings: rewardCodes.first and rewardCodes.second must differ";
      return false;
    }
  }
  return true;
}

bool readWorldSettings(const Value& cfg, WorldSettings& out, std::string& error) {
  const Value* phys = cfg.find("physics");
  if (!phys) return true;
  if (!phys->isObject()) {
    error = "config.json: \"physics\" must be an object";
    return false;
  }
  // Numbers beyond a float's range would arrive as infinities; they are refused like any bad value.
  auto finite = [](const Value& v) { return v.isNumber() && std::isfinite(v.asFloat()); };
  for (auto& [k, v] : phys->members()) {
    if (k == "activeRadius" && finite(v) && v.asFloat() > 0) {
      out.physicsActiveRadius = v.asFloat();
    } else if (k == "unitsPerMeter" && finite(v) && v.asFloat() > 0) {
      out.unitsPerMeter = v.asFloat();
    } else if (k == "gravity" && v.isArray() && v.size() == 2 && finite(v[0]) && finite(v[1])) {
      out.gravity = {v[0].asFloat(), v[1].asFloat()};
    } else {
      error = "config.json: physics, \"" + k + "\": expected activeRadius or unitsPerMeter (positive numbers) or gravity ([x, y])";
      return false;
    }
  }
  return true;
}

}  // namespace mv
