// kill_child.cpp — a real game on a real save file, played until someone kills it. It boots the
// main menu, then in every frame writes its own keys and the wallet as the plan says, buys a
// skin in the shop now and then and loads the menu again (a quiet moment, so the writer
// checkpoints). It tells its parent on stdout:
//   boot F    booted; the file held frame F (0: none yet)
//   saved F   frame F has reached the file
//   dying     (with --die-at-db-write) about to kill itself inside a write to the database file
// Usage: morvalon_kill_child SAVE ASSETS [--pace-us N] [--die-at-db-write K]
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Game.h"
#include "inventory/MoneyUI.h"
#include "reliability/FaultVfs.h"
#include "reliability/KillPlan.h"
#include "shop/ShopManager.h"

namespace {

using namespace mv;

void say(const std::string& line) {
  const std::string text = line + "\n";
  // Straight to the pipe, unbuffered: whatever was said is with the parent before a kill.
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) std::_Exit(3);
    done += static_cast<size_t>(n);
  }
}

template <class T>
T* componentOf(World& world, const char* object) {
  GameObject* o = world.find(object);
  return o ? o->getComponent<T>() : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    say("usage: morvalon_kill_child SAVE ASSETS [--pace-us N] [--die-at-db-write K]");
    return 2;
  }
  int paceUs = 0;
  long dieAtWrite = 0;
  for (int i = 3; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--pace-us") == 0) paceUs = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--die-at-db-write") == 0) dieAtWrite = std::atol(argv[i + 1]);
  }

  // In WAL mode only checkpoints write to the database file; armed once booted, so the
  // file's creation does not count.
  std::optional<test::FaultVfs> vfs;
  std::atomic<long> databaseWrites{0};
  std::atomic<bool> armed{false};
  if (dieAtWrite > 0) {
    vfs.emplace();
    vfs->beforeDatabaseWrite = [&] {
      if (armed.load() && ++databaseWrites == dieAtWrite) {
        say("dying");
        ::raise(SIGKILL);
      }
    };
  }

  GameOptions options;
  options.save = argv[1];
  options.assets = argv[2];
  Game game(options);
  std::string error;
  if (!game.boot("Mainmenu", error)) {
    say("error " + error);
    return 1;
  }
  World& world = game.world();
  SaveStore& store = game.store();
  FixedRateClock clock(60);
  int64_t frame = store.read("kill.frame", 0);
  // Commit number -> the frame it belongs to; commit 0 is "nothing written by this process".
  std::vector<int64_t> frameOfCommit = {frame};
  auto runFrame = [&] {
    world.frame(clock.next());
    while (frameOfCommit.size() <= store.commitCount()) frameOfCommit.push_back(frame);
  };
  runFrame();  // everything starts: the shop, the wallet, the inventory
  say("boot " + std::to_string(frame));
  armed = true;

  uint64_t reported = 0;
  for (;;) {
    ++frame;
    for (const auto& [key, value] : killplan::ownKeys(frame)) {
      if (value) {
        store.write(key, *value);
      } else {
        store.remove(key);
      }
    }
    // The wallet as the plan has it; a fresh scene's wallet reads it from the store on start.
    const int32_t wallet = static_cast<int32_t>(killplan::kWalletBase + frame);
    store.write("Monde", wallet);
    if (MoneyUI* money = componentOf<MoneyUI>(world, "MoneyUI")) money->setMonde(wallet);
    if (killplan::buysAt(frame)) {
      ShopManager* shop = componentOf<ShopManager>(world, "ShopManager");
      if (!shop) {
        say("error no shop in frame " + std::to_string(frame));
        return 1;
      }
      const int64_t n = killplan::purchasesUpTo(frame);
      shop->buySkin(static_cast<size_t>(killplan::skinOfPurchase(n)), killplan::kPrice);
    }
    if (killplan::reloadsAfter(frame)) world.loadScene("Mainmenu");
    runFrame();

    const uint64_t saved = store.savedCount();
    if (saved > reported && saved < frameOfCommit.size()) {
      reported = saved;
      say("saved " + std::to_string(frameOfCommit[saved]));
    }
    if (paceUs > 0) std::this_thread::sleep_for(std::chrono::microseconds(paceUs));
  }
}
