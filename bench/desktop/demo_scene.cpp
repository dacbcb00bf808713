/*
 * Fills a scene with a fixed picture for the benchmarks: a fogged field of simple shapes under one
 * camera and one light, and a HUD laid over it. The world grows with the mesh count, while the HUD
 * is the same each time. Materials and sprites are created in the caller's DemoAssets, and the
 * components only point to them, so the assets have to outlive the scene. All positions, colours
 * and texts are constants, with nothing random, so equal mesh counts build equal scenes.
 */
#include "bench/desktop/demo_scene.h"

#include "platform/anim/animator.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/hud_rect.h"
#include "platform/ui/hud_root.h"
#include "platform/ui/image.h"
#include "platform/ui/panel.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

#include <string>

namespace kelvarra::bench {

namespace {

using platform::ColorRgba;
using platform::MeshShape;
using platform::SceneObject;
using platform::SpriteShape;
using platform::Vec2;
using platform::Vec3;

// The address goes into a renderer while later calls go on adding materials, so the list must be
// of a kind that keeps its elements in place as it grows. The same holds for the sprites below.
const platform::Material* NewMaterial(DemoAssets& assets, ColorRgba color) {
  return &assets.materials.emplace_back(platform::Material{"demo", color});
}

const platform::Sprite* NewSprite(DemoAssets& assets, SpriteShape shape, ColorRgba color) {
  return &assets.sprites.emplace_back(platform::Sprite{"demo", color, shape});
}

// The pivot equals the anchor, so `position` is the offset between the same point of parent and
// element. Anchor {0.5, 1} with position {0, -30} puts the middle of the top edge 30 below the
// parent's top edge; anchor {1, 0.5} with {-30, 0} leaves 30 free at the right.
SceneObject& Element(platform::Scene& scene, SceneObject& parent, const char* name, Vec2 anchor,
                     Vec2 position, Vec2 size) {
  SceneObject& object = scene.CreateObject(name, &parent);
  auto& rect = object.Add<platform::HudRect>();
  rect.anchor = anchor;
  rect.pivot = anchor;
  rect.position = position;
  rect.size = size;
  return object;
}

void AddText(platform::Scene& scene, SceneObject& parent, const std::string& text, float fontSize,
             platform::TextAlignment alignment, Vec2 anchor = Vec2(0.5f), Vec2 size = Vec2(0.0f)) {
  SceneObject& object = Element(scene, parent, "Label", anchor, Vec2(0.0f), size);
  // A zero size stands for "as large as the parent", so the BUY label becomes 560 by 170 and its
  // text is centred on the button. The parent must have a HudRect in that case.
  if (size == Vec2(0.0f))
    object.Get<platform::HudRect>()->size = parent.Get<platform::HudRect>()->size;
  auto& label = object.Add<platform::Text>();
  label.text = text;
  label.fontSize = fontSize;
  label.alignment = alignment;
}

void BuildWorld(platform::Scene& scene, DemoAssets& assets, int meshCount) {
  auto& settings = scene.System<platform::RenderSettings>();
  settings.fogColor = {0.62f, 0.74f, 0.86f, 1.0f};
  settings.fogStartDistance = 12.0f;
  settings.fogEndDistance = 42.0f;

  SceneObject& cameraObject = scene.CreateObject("Camera");
  cameraObject.SetPosition({0.0f, 11.0f, -11.0f});
  cameraObject.LookAt({0.0f, 0.0f, 4.0f});
  cameraObject.Add<platform::Camera>().main = true;

  SceneObject& lightObject = scene.CreateObject("Light");
  lightObject.SetEulerAngles({50.0f, -30.0f, 0.0f});
  auto& light = lightObject.Add<platform::Light>();
  light.intensity = 0.9f;
  light.shadowStrength = 0.6f;

  SceneObject& ground = scene.CreateObject("Ground");
  ground.SetLocalScale({2.0f, 1.0f, 5.0f});
  // Half a unit below the shapes, whose centres are at height 0.
  ground.SetPosition({0.0f, -0.5f, 15.0f});
  auto& groundRenderer = ground.Add<platform::MeshRenderer>();
  groundRenderer.shape = MeshShape::kPlane;
  groundRenderer.castShadows = false;
  groundRenderer.receivesShadows = true;
  groundRenderer.SetMaterials({NewMaterial(assets, {0.45f, 0.6f, 0.38f, 1.0f})});

  // Indexed by column, so it needs at least kColumns entries. Column 3 is the capsule, which the
  // animator test below relies on.
  const MeshShape shapes[] = {MeshShape::kBox, MeshShape::kCylinder, MeshShape::kSphere,
                              MeshShape::kCapsule, MeshShape::kBox};
  const ColorRgba bodies[] = {{0.85f, 0.3f, 0.25f, 1.0f},
                              {0.25f, 0.5f, 0.9f, 1.0f},
                              {0.95f, 0.8f, 0.2f, 1.0f},
                              {0.6f, 0.35f, 0.85f, 1.0f},
                              {0.9f, 0.55f, 0.2f, 1.0f}};
  // Shared by all the shapes, while each shape gets a body material of its own: 10 meshes make 12
  // materials, counting the ground's.
  const auto* top = NewMaterial(assets, {0.95f, 0.95f, 0.9f, 1.0f});
  constexpr int kColumns = 5;
  for (int i = 0; i < meshCount; ++i) {
    // Shapes fill rows of five from the front, 2.6 apart and centred on x = 0. Shape 7 is in
    // column 2 of row 1: position {0, 0, 3}, turned by 140, a sphere with body colour (2 + 1) % 5
    // = 3.
    const int column = i % kColumns;
    const int row = i / kColumns;
    SceneObject& object = scene.CreateObject("Shape" + std::to_string(i));
    object.SetPosition({(column - 2) * 2.6f, 0.0f, row * 3.0f});
    object.SetEulerAngles({0.0f, 20.0f * i, 0.0f});
    auto& renderer = object.Add<platform::MeshRenderer>();
    renderer.shape = shapes[column];
    if (renderer.shape == MeshShape::kBox) object.SetLocalScale({1.4f, 1.0f, 1.4f});
    if (renderer.shape == MeshShape::kCylinder || renderer.shape == MeshShape::kCapsule) {
      object.SetLocalScale({1.0f, 0.6f, 1.0f});
    }
    // Adding the row shifts the colours by one from row to row, so a shape and the one behind it
    // differ in colour.
    renderer.SetMaterials({NewMaterial(assets, bodies[(column + row) % 5]), top});
    // One shape in five is animated, the first being Shape3, so fewer than four meshes give a
    // scene without animators. The state alternates by row, so from nine meshes on both are
    // present.
    if (column == 3) {
      auto& animator = object.Add<platform::Animator>();
      animator.states = {row % 2 == 0 ? "Walking" : "EnemyVictory"};
      animator.SetFloat("speed", 1.5f);
    }
  }
}

void BuildHud(platform::Scene& scene, DemoAssets& assets) {
  SceneObject& root = scene.CreateObject("Hud");
  root.Add<platform::HudRoot>();

  // The top group is stacked by hand: the bar covers 30 to 180 below the top edge, the health
  // slider 210 to 254 and the icons 290 to 410. A change to one height means moving the elements
  // under it.
  SceneObject& bar =
      Element(scene, root, "TopBar", {0.5f, 1.0f}, {0.0f, -30.0f}, {1020.0f, 150.0f});
  bar.Add<platform::Panel>().color = {0.1f, 0.12f, 0.2f, 0.85f};
  // Across the bar's 1020 units the coin takes 30 to 130, the wallet 150 to 550 and the level 570
  // to 990, which leaves gaps of 20 between them.
  SceneObject& coin = Element(scene, bar, "Coin", {0.0f, 0.5f}, {30.0f, 0.0f}, {100.0f, 100.0f});
  coin.Add<platform::Image>().sprite =
      NewSprite(assets, SpriteShape::kCoin, {1.0f, 0.8f, 0.15f, 1.0f});
  SceneObject& wallet =
      Element(scene, bar, "Wallet", {0.0f, 0.5f}, {150.0f, 0.0f}, {400.0f, 100.0f});
  auto& walletText = wallet.Add<platform::Text>();
  walletText.text = "12 450";
  walletText.fontSize = 72.0f;
  walletText.alignment = platform::TextAlignment::kLeft;
  SceneObject& level = Element(scene, bar, "Level", {1.0f, 0.5f}, {-30.0f, 0.0f}, {420.0f, 100.0f});
  auto& levelText = level.Add<platform::Text>();
  // The dash is not an ASCII character, so the font and the text code must handle more than single
  // bytes.
  levelText.text = "Level 7 – Wave 3";
  levelText.fontSize = 52.0f;
  levelText.alignment = platform::TextAlignment::kRight;

  SceneObject& health =
      Element(scene, root, "Health", {0.5f, 1.0f}, {0.0f, -210.0f}, {900.0f, 44.0f});
  auto& slider = health.Add<platform::Slider>();
  slider.SetValue(0.65f);
  slider.fillColor = {0.35f, 0.85f, 0.35f, 1.0f};

  SceneObject& icons =
      Element(scene, root, "Icons", {0.5f, 1.0f}, {0.0f, -290.0f}, {1040.0f, 120.0f});
  // One icon for each shape listed; the spacing below follows from the length of this list, which
  // must have at least two entries.
  const SpriteShape shapes[] = {SpriteShape::kRoundedRectangle,
                                SpriteShape::kCircle,
                                SpriteShape::kTriangle,
                                SpriteShape::kCrystal,
                                SpriteShape::kSpeaker,
                                SpriteShape::kSpeakerOff,
                                SpriteShape::kVibrate,
                                SpriteShape::kVibrateOff,
                                SpriteShape::kPause,
                                SpriteShape::kPlay,
                                SpriteShape::kHand,
                                SpriteShape::kLock,
                                SpriteShape::kStar};
  constexpr float kIconSize = 76.0f;
  for (size_t i = 0; i < std::size(shapes); ++i) {
    // Centres run from -482 to 482, so the outer icons end exactly at the row's edges, -520 and
    // 520. With 13 shapes the step is 964 / 12, about 80.3, which leaves some 4 units between
    // icons 76 wide.
    const float x =
        -520.0f + kIconSize * 0.5f + i * (1040.0f - kIconSize) / (std::size(shapes) - 1);
    SceneObject& icon =
        Element(scene, icons, "Icon", {0.5f, 0.5f}, {x, 0.0f}, {kIconSize, kIconSize});
    icon.Get<platform::HudRect>()->pivot = {0.5f, 0.5f};
    icon.Add<platform::Image>().sprite = NewSprite(assets, shapes[i], {1.0f, 1.0f, 1.0f, 1.0f});
  }

  SceneObject& buy = Element(scene, root, "Buy", {0.5f, 0.0f}, {0.0f, 80.0f}, {560.0f, 170.0f});
  buy.Add<platform::Image>().sprite =
      NewSprite(assets, SpriteShape::kRoundedRectangle, {0.2f, 0.7f, 0.3f, 1.0f});
  // The only Button in this HUD; the pause element below is just two images.
  buy.Add<platform::Button>();
  AddText(scene, buy, "BUY  100", 80.0f, platform::TextAlignment::kCenter);

  SceneObject& pause =
      Element(scene, root, "Pause", {1.0f, 0.0f}, {-40.0f, 100.0f}, {130.0f, 130.0f});
  pause.Add<platform::Image>().sprite =
      NewSprite(assets, SpriteShape::kCircle, {0.1f, 0.12f, 0.2f, 0.8f});
  // A child of the circle, so it moves along with it; 70 in 130 leaves a margin of 30 on each
  // side.
  SceneObject& pauseIcon =
      Element(scene, pause, "Icon", {0.5f, 0.5f}, {0.0f, 0.0f}, {70.0f, 70.0f});
  pauseIcon.Add<platform::Image>().sprite =
      NewSprite(assets, SpriteShape::kPause, {1.0f, 1.0f, 1.0f, 1.0f});

  // The buy button ends at 80 + 170 = 250 above the bottom edge, so the hint starts 40 above it.
  SceneObject& hint = Element(scene, root, "Hint", {0.5f, 0.0f}, {0.0f, 290.0f}, {1000.0f, 60.0f});
  auto& hintText = hint.Add<platform::Text>();
  hintText.text = "Drag two equal towers together to merge them";
  hintText.fontSize = 40.0f;
  hintText.color = {0.1f, 0.1f, 0.15f, 1.0f};
  SceneObject& hand =
      Element(scene, root, "Hand", {0.5f, 0.0f}, {260.0f, 330.0f}, {110.0f, 110.0f});
  hand.Add<platform::Image>().sprite =
      NewSprite(assets, SpriteShape::kHand, {1.0f, 0.92f, 0.8f, 1.0f});
  SceneObject& star = Element(scene, root, "Star", {0.0f, 0.0f}, {60.0f, 100.0f}, {120.0f, 120.0f});
  star.Add<platform::Image>().sprite =
      NewSprite(assets, SpriteShape::kStar, {1.0f, 0.85f, 0.2f, 1.0f});
}

}  // namespace

// Adds to whatever the scene already holds and clears nothing, so a second call on the same scene
// would double every object. A mesh count of 0 leaves the ground, the camera, the light and the
// HUD.
void BuildDemoScene(platform::Scene& scene, DemoAssets& assets, int meshCount) {
  BuildWorld(scene, assets, meshCount);
  BuildHud(scene, assets);
}

}  // namespace kelvarra::bench
