// PlanetIcon.cpp — the look read from its template as the shop's icons read it, painted by Looks
// over black and over white: what differs between the two is how much of the background shows
// through (the alpha), what is left over black the premultiplied colour.
#include "app/tools/PlanetIcon.h"

#include <algorithm>  // Required for: std::max(), std::min()

#include "catalog/Skins.h"
#include "game/GameComponents.h"
#include "platform/EngineComponents.h"
#include "platform/Platform.h"
#include "platform/render/Looks.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shape.h"
#include "platform/render/TextCache.h"
#include "platform/render/Warnings.h"

namespace mv {

namespace {

/// Field values of a template read outside any scene: a look names no objects.
class LookValues final : public ValueContext {
 public:
  explicit LookValues(const Registry& registry) : registry_(registry) {}
  bool hasObject(std::string_view) const override { return false; }
  bool objectHasComponent(std::string_view, const TypeInfo*) const override { return false; }
  GameObject* object(std::string_view) const override { return nullptr; }
  TemplatePtr loadTemplate(std::string_view, std::string& error) override {
    error = "a look names no templates";
    return nullptr;
  }
  const Registry& registry() const override { return registry_; }

 private:
  const Registry& registry_;
};

/// The margin around the planet, pixels: a thirty-second of the icon, at least one pixel, so
/// its anti-aliased edge stays inside the picture.
float margin(int size) { return std::max(1.0f, size / 32.0f); }

}  // namespace

struct PlanetIcon::Impl {
  Registry registry;
  Log log;
  std::unique_ptr<Assets> assets;
  std::unique_ptr<SaveStore> store;
  std::unique_ptr<World> world;
  GameObject* holder = nullptr;  // what Looks draws "on" (only its badges would read it)
  Warnings warnings{nullptr};
  TextCache text{RendererOptions{}.fontDir, warnings};
  Looks looks{text, warnings};
  Shape look;
  std::string templateName;
  std::string problem;
};

PlanetIcon::PlanetIcon(const std::filesystem::path& assets) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  registerEngineComponents(m.registry);
  registerGameComponents(m.registry);  // the planet's template carries the game's components too
  m.assets = std::make_unique<Assets>(assets, m.registry);
  m.store = SaveStore::memory();
  m.world = std::make_unique<World>(m.registry, *m.assets, *m.store, m.log);
  m.holder = &m.world->createObject("Icon");
  m.looks.useSprites(false);  // painted straight: one picture per size, nothing to keep

  const std::vector<catalog::Skin> skins = catalog::gameSkins();
  if (skins.empty() || !skins.front().look) {
    m.problem = "the skin catalogue has no first skin with a look";
    return;
  }
  m.templateName = skins.front().look;
  std::string error;
  TemplatePtr t = m.assets->templ(m.templateName, error);
  if (!t) {
    m.problem = error;
    return;
  }
  const TypeInfo* shapeType = m.registry.find<Shape>();
  const ComponentDesc* shape = nullptr;
  for (const ComponentDesc& cd : t->root.components)
    if (cd.type == shapeType) shape = &cd;
  if (!shape) {
    m.problem = t->file + ": the template " + m.templateName + " has no Shape to draw the icon from";
    return;
  }
  LookValues values(m.registry);
  for (const auto& [field, value] : shape->values) field->assign(m.look, value, values);
  if (m.look.kind != ShapeKind::Circle || !(m.look.radius > 0.0f))
    m.problem = t->file + ": the icon needs a round look (Shape kind \"circle\" with a radius above 0)";
}

PlanetIcon::~PlanetIcon() = default;

bool PlanetIcon::ok() const { return impl_->problem.empty(); }
const std::string& PlanetIcon::problem() const { return impl_->problem; }
const std::string& PlanetIcon::templateName() const { return impl_->templateName; }
const Shape& PlanetIcon::look() const { return impl_->look; }

PlanetIcon::Placement PlanetIcon::placement(int size) const {
  size = std::max(1, size);
  const float centre = size * 0.5f;
  return {centre, std::max(0.5f, centre - margin(size)) / impl_->look.radius};
}

Canvas PlanetIcon::draw(int size) {
  Impl& m = *impl_;
  size = std::max(1, size);
  if (!ok()) {  // nothing to draw: a transparent picture
    Canvas empty(size, size);
    empty.clear({0, 0, 0, 0});
    return empty;
  }
  const auto [centre, ppu] = placement(size);
  Canvas black(size, size), white(size, size);
  white.clear({255, 255, 255, 255});
  m.looks.draw(black, *m.holder, m.look, centre, centre, ppu, *m.world);
  m.looks.draw(white, *m.holder, m.look, centre, centre, ppu, *m.world);

  Canvas out(size, size);
  const uint32_t* b = black.data();
  const uint32_t* w = white.data();
  uint32_t* o = out.data();
  for (int i = 0; i < size * size; ++i) {
    const Rgba over = unpack(b[i]), under = unpack(w[i]);
    const int see = std::max({under.r - over.r, under.g - over.g, under.b - over.b, 0});
    const int a = 255 - see;
    if (a == 0) {
      o[i] = pack({0, 0, 0, 0});
      continue;
    }
    auto straight = [a](int premultiplied) {
      return static_cast<uint8_t>(std::min(255, (std::min(premultiplied, a) * 255 + a / 2) / a));
    };
    o[i] = pack({straight(over.r), straight(over.g), straight(over.b), static_cast<uint8_t>(a)});
  }
  return out;
}

bool writePlanetIcons(PlanetIcon& icon, const std::filesystem::path& folder, const std::vector<int>& sizes,
                      std::string& error) {
  for (int size : sizes) {
    const std::string n = std::to_string(size);
    const std::filesystem::path file = folder / (n + "x" + n) / "apps" / "morvalon.png";
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
      error = file.parent_path().string() + ": cannot make the folder (" + ec.message() + ")";
      return false;
    }
    if (!writePng(icon.draw(size), file, error)) return false;
  }
  return true;
}

}  // namespace mv
