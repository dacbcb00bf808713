/*
 * Runs the desktop front end offscreen on worlds built in code and judges the decoded screenshot
 * by its pixels. The fixture supplies the world, the services and builders for a camera, meshes
 * and HUD elements; a drawing test places its objects, calls Screenshot, then samples the returned
 * Picture. World points become pixels through the same camera component the run drew with, so the
 * scene must be complete before Screenshot and the camera must not move afterwards. The last two
 * tests instead look at the state a run leaves behind and at options it refuses.
 */
#include "app/desktop/run_desktop.h"

#include "app/desktop/hud_renderer.h"

#include "platform/audio/audio.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/effect_look.h"
#include "platform/render/flash.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/sky.h"
#include "platform/services/haptics.h"
#include "platform/ui/button.h"
#include "platform/ui/hud_rect.h"
#include "platform/ui/hud_root.h"
#include "platform/ui/image.h"
#include "platform/ui/panel.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "tests/support/probe.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <functional>
#include <memory>
#include <string>

namespace app::desktop {
namespace {

using platform::ColorRgba;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr Vec2 kScreen{kWidth, kHeight};

// A decoded RGB screenshot, rows from the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;

  // The last argument makes stb_image deliver three channels whatever the file holds, which is
  // what the offset arithmetic in At relies on. A file that can't be opened leaves width at 0 and
  // rgb empty, so callers assert the width before they sample.
  static Picture Load(const std::filesystem::path& path) {
    Picture picture;
    int channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (!data) return picture;
    picture.rgb.assign(data, data + static_cast<size_t>(picture.width) * picture.height * 3);
    stbi_image_free(data);
    return picture;
  }
  // Tests the coordinates before At truncates them: -0.5 would otherwise truncate to column 0 and
  // pass for a real pixel, while 539.9 is still inside a picture 540 wide.
  bool Contains(Vec2 pixel) const {
    return pixel.x >= 0.0f && pixel.y >= 0.0f && pixel.x < width && pixel.y < height;
  }
  glm::ivec3 At(Vec2 pixel) const {
    // Fractions are cut off, not rounded, and nothing is bounds-checked, so the pixel must satisfy
    // Contains. In a picture 540 wide, pixel (2, 1) starts at byte (1 * 540 + 2) * 3 = 1626.
    const size_t offset = (static_cast<size_t>(pixel.y) * width + static_cast<size_t>(pixel.x)) * 3;
    return {rgb[offset], rgb[offset + 1], rgb[offset + 2]};
  }
};

glm::ivec3 Bytes(ColorRgba color) {
  // Alpha is dropped and the rest rounded to the nearest byte: 0.2 gives 51. A channel such as 0.5
  // falls at 127.5, between two bytes, so comparisons with a drawn colour allow a difference of at
  // least 1.
  return glm::ivec3(glm::round(Vec3(color) * 255.0f));
}

std::string Describe(glm::ivec3 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// The tolerance applies to the channels separately, so with 1 a colour may be off by 1 in red,
// green and blue at once.
bool Near(glm::ivec3 a, glm::ivec3 b, int tolerance) {
  const glm::ivec3 d = glm::abs(a - b);
  return d.r <= tolerance && d.g <= tolerance && d.b <= tolerance;
}

// A world built in code, as the kelvarra executable would hand it over: services added, the
// scene loaded.
class RunDesktopTest : public testing::Test {
 protected:
  static constexpr ColorRgba kFog{0.2f, 0.3f, 0.5f, 1.0f};

  // The members declared at the bottom of the class are initialised before this body runs, so the
  // journal and the HUD object already exist here.
  RunDesktopTest() {
    world.engine.AddService<platform::Audio>();
    world.engine.AddService<platform::Haptics>(&world.engine.GetClock());
    world.Create("Probe").Add<kelvarra::test::Probe>(journal);
    auto& settings = world.Scene().System<platform::RenderSettings>();
    // Besides fading distant meshes, this colour is what the tests expect wherever nothing is
    // drawn and no Sky is present. Meshes near the origin are about 12 units from the camera, well
    // short of the fog's start at 30.
    settings.fogColor = kFog;
    settings.fogStartDistance = 30.0f;
    settings.fogEndDistance = 60.0f;
    hud.Add<platform::HudRoot>();
  }

  SceneObject& Camera() {
    SceneObject& camera = world.Create("Camera");
    // Looks down on the origin at about 31 degrees (6 up, 10 back), so a box there shows its top
    // and its -z side, with +x to the right of the screen.
    camera.SetPosition({0.0f, 6.0f, -10.0f});
    camera.LookAt(Vec3(0.0f));
    camera.Add<platform::Camera>().main = true;
    return camera;
  }

  // The renderer receives pointers, so the materials must outlive the screenshot; the tests keep
  // them as locals. Their order is the slot order: the crate's box takes slot 0 for its sides and
  // slot 1 for its top.
  SceneObject& Mesh(std::string name, platform::MeshShape shape, Vec3 position, float scale,
                    std::vector<const platform::Material*> materials) {
    SceneObject& object = world.Create(std::move(name));
    object.SetPosition(position);
    object.SetLocalScale(Vec3(scale));
    auto& renderer = object.Add<platform::MeshRenderer>();
    renderer.shape = shape;
    renderer.SetMaterials(std::move(materials));
    return object;
  }

  // A HUD element hanging from the root's top-left corner, HUD units (half a pixel each here).
  SceneObject& Element(std::string name, Vec2 topLeft, Vec2 size) {
    SceneObject& object = world.Create(std::move(name), &hud);
    auto& rect = object.Add<platform::HudRect>();
    rect.anchor = {0.0f, 1.0f};
    rect.pivot = {0.0f, 1.0f};
    // HUD y grows upwards from the anchor while topLeft counts downwards, hence the sign change.
    // The swatch at (40, 40) sized 200 covers pixels 20 to 120 both ways.
    rect.position = {topLeft.x, -topLeft.y};
    rect.size = size;
    return object;
  }

  // Runs the desktop front end for a screenshot and decodes it.
  Picture Screenshot(int frames = 3) {
    DesktopOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.screenshotPath = world.dataDir / "shot.png";
    options.frames = frames;
    // Has to be in place before the run so that a failure message can include what the run logged.
    platform::log::Capture capture;
    const int exitCode = RunDesktop(world.engine, options);
    // A fatal ASSERT can't be used in a function that returns a value, so a failed run still goes
    // on to Load; the callers' size assertions then end the test.
    EXPECT_EQ(exitCode, 0) << "the offscreen driver needs EGL and Mesa; log:\n"
                           << testing::PrintToString(capture.Lines());
    return Picture::Load(options.screenshotPath);
  }

  // Declaration order matters: input and hud are initialised from world, so world has to come
  // first.
  kelvarra::test::TestWorld world;
  platform::Input& input = world.engine.AddService<platform::Input>();
  std::shared_ptr<kelvarra::test::Journal> journal = std::make_shared<kelvarra::test::Journal>();
  SceneObject& hud = world.Create("Hud");
};

TEST_F(RunDesktopTest, ScreenshotShowsTheLitFoggedSceneUnderTheHud) {
  const platform::Material red{"red", {0.9f, 0.1f, 0.1f, 1.0f}};
  const platform::Material white{"white", {0.9f, 0.9f, 0.9f, 1.0f}};
  const platform::Material blue{"blue", {0.1f, 0.2f, 0.9f, 1.0f}};
  const platform::Camera& camera = *Camera().Get<platform::Camera>();
  // Pitched 60 degrees down, the light meets the crate's top at a cosine of about 0.87 and the
  // side facing the camera at 0.5, which is why the probes expect a bright top and a half-lit
  // side.
  world.Create("Light").SetEulerAngles({60.0f, 0.0f, 0.0f});
  world.Scene().FindObject("Light")->Add<platform::Light>();
  // Scaled by 3, the box spans -1.5 to 1.5, so the probes aim at y = 1.5 for its top and z = -1.5
  // for its front. The spheres at x = 2.7 and -2.7 have radius 0.6 and stay clear of it.
  Mesh("Crate", platform::MeshShape::kBox, Vec3(0.0f), 3.0f, {&red, &white});
  Mesh("Ball", platform::MeshShape::kSphere, {2.7f, 0.0f, 0.0f}, 1.2f, {&blue});
  const platform::Material glass{"glass", {0.1f, 0.9f, 0.1f, 0.5f}};
  Mesh("Ghost", platform::MeshShape::kSphere, {-2.7f, 0.0f, 0.0f}, 1.2f, {&glass});
  // The near face lies at 150 - 15 = 135, far beyond the fog's end at 60, so its red must vanish
  // completely.
  Mesh("Distant", platform::MeshShape::kBox, {-6.0f, -40.0f, 150.0f}, 30.0f, {&red});

  Element("Swatch", {40.0f, 40.0f}, {200.0f, 200.0f}).Add<platform::Panel>().color = {0.1f, 0.8f,
                                                                                      0.2f, 1.0f};
  // Covers pixels x 70 to 470 and y 150 to 180. A value of 0.25 fills the first 100 pixels, up to
  // x = 170, so the probe at 100 meets the fill and the one at 400 the background.
  auto& slider = Element("Bar", {140.0f, 300.0f}, {800.0f, 60.0f}).Add<platform::Slider>();
  slider.backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
  slider.fillColor = {1.0f, 1.0f, 1.0f, 1.0f};
  slider.SetValue(0.25f);
  SceneObject& label = Element("Label", {300.0f, 40.0f}, {700.0f, 160.0f});
  label.Add<platform::Panel>().color = {0.0f, 0.0f, 0.0f, 1.0f};
  auto& text = label.Add<platform::Text>();
  text.text = "KELVARRA 123";
  text.fontSize = 100.0f;
  const platform::Sprite yellow{
      "yellow", {0.8f, 0.8f, 0.2f, 1.0f}, platform::SpriteShape::kRectangle};
  // Covers pixels x 170 to 370 and y 820 to 920, whose centre (270, 870) is both the press
  // position and the probe.
  SceneObject& button = Element("Held", {340.0f, 1640.0f}, {400.0f, 200.0f});
  button.Add<platform::Image>().sprite = &yellow;
  button.Add<platform::Button>();
  // Held down from the first frame, over the button's centre.
  input.PressPrimary({270.0f, 870.0f});

  const Picture picture = Screenshot();
  ASSERT_EQ(picture.width, kWidth);
  ASSERT_EQ(picture.height, kHeight);
  bool flat = true;
  // Compares the pixels after the first with the first and stops at the first difference, so a
  // blank frame is reported as such ahead of the individual probes.
  for (size_t i = 3; i < picture.rgb.size() && flat; i += 3) {
    flat = std::equal(picture.rgb.begin(), picture.rgb.begin() + 3, picture.rgb.begin() + i);
  }
  EXPECT_FALSE(flat) << "the screenshot is one flat colour";

  // The conversion to Vec2 drops the third component of the projected point. The parameter hides
  // the fixture's world inside the lambda.
  const auto project = [&](Vec3 world) { return Vec2(camera.WorldToScreenPoint(world, kScreen)); };
  struct Probe {
    std::string name;
    Vec2 pixel;
    std::function<bool(glm::ivec3)> expected;
  };
  const glm::ivec3 fog = Bytes(kFog);
  // Lit surfaces get ranges, flat colours a small tolerance. For the ghost, fog blue is 128, so
  // blue must lie between 42 and 108: half opacity lets about 64 of the fog through, an opaque
  // ghost would fall below the range and a missing one would show the full 128.
  const Probe probes[] = {
      {"sky is the fog colour", {520.0f, 300.0f}, [&](glm::ivec3 c) { return Near(c, fog, 1); }},
      {"crate top, slot 1, lit white", project({0.0f, 1.5f, 0.0f}),
       [](glm::ivec3 c) { return c.r > 170 && c.g > 170 && c.b > 170; }},
      {"crate side, slot 0, red in half light", project({0.0f, 0.0f, -1.5f}),
       [](glm::ivec3 c) { return c.r > 120 && c.r < 240 && c.g < 60 && c.b < 60; }},
      {"ball on the right is blue", project({2.7f, 0.0f, 0.0f}),
       [](glm::ivec3 c) { return c.b > 120 && c.b > 2 * c.r; }},
      {"translucent ghost over the sky lets the fog through", project({-2.7f, 0.0f, 0.0f}),
       [&](glm::ivec3 c) { return c.g > 110 && c.b > fog.b / 3 && c.b < fog.b - 20; }},
      {"crate past the fog end is fog", project({-6.0f, -40.0f, 135.0f}),
       [&](glm::ivec3 c) { return Near(c, fog, 2); }},
      {"panel",
       {70.0f, 70.0f},
       [](glm::ivec3 c) {
         return Near(c, Bytes({0.1f, 0.8f, 0.2f, 1.0f}), 1);
       }},
      {"slider fill", {100.0f, 165.0f}, [](glm::ivec3 c) { return Near(c, glm::ivec3(255), 1); }},
      {"slider background",
       {400.0f, 165.0f},
       [](glm::ivec3 c) { return Near(c, glm::ivec3(0), 1); }},
      {"held button darkens",
       {270.0f, 870.0f},
       [](glm::ivec3 c) {
         return Near(
             c, Bytes({0.8f * kPressedShade, 0.8f * kPressedShade, 0.2f * kPressedShade, 1.0f}), 2);
       }},
  };
  // Index 3 is the ball's entry, so inserting a probe ahead of it means changing this index.
  EXPECT_GT(probes[3].pixel.x, kWidth / 2) << "+x is the screen's right";
  for (const Probe& probe : probes) {
    SCOPED_TRACE(probe.name + " at (" + std::to_string(probe.pixel.x) + ", " +
                 std::to_string(probe.pixel.y) + ")");
    // Fatal on purpose: At would index outside the buffer for a point that projects off the
    // screen.
    ASSERT_TRUE(picture.Contains(probe.pixel));
    const glm::ivec3 colour = picture.At(probe.pixel);
    EXPECT_TRUE(probe.expected(colour)) << "found " << Describe(colour);
  }

  // The label's text: white glyphs on the black panel, neither missing nor filling it.
  int inked = 0;
  int unlit = 0;
  // The scanned area lies 10 pixels inside the label, which covers x 150 to 500 and y 20 to 100,
  // so its border can't affect the counts.
  for (int y = 30; y < 90; ++y) {
    for (int x = 160; x < 490; ++x) {
      const glm::ivec3 c = picture.At({x, y});
      inked += Near(c, glm::ivec3(255), 8);
      unlit += Near(c, glm::ivec3(0), 8);
    }
  }
  // 19800 pixels: more than 990 must be near white and more than 6600 near black. Blended glyph
  // edges may count as neither, so the two needn't add up to the area.
  const int area = 60 * 330;
  EXPECT_GT(inked, area / 20);
  EXPECT_GT(unlit, area / 3);
}

// A slider outside the HUD (an enemy's health bar) draws in the world, here turned the way the
// camera looks as a billboard holds it: filled from its left end in proportion to its value, its
// background beyond.
TEST_F(RunDesktopTest, ASliderInTheWorldShowsItsFillFromTheLeft) {
  const platform::Camera& camera = *Camera().Get<platform::Camera>();
  SceneObject& bar = world.Create("HealthBar");
  bar.SetLocalScale({4.0f, 0.6f, 0.05f});
  // Sharing the camera's rotation makes the bar's x axis run along the camera's right, which is
  // the axis sampled below.
  bar.SetRotation(camera.Object().Rotation());
  auto& slider = bar.Add<platform::Slider>();
  slider.fillColor = {0.1f, 0.9f, 0.1f, 1.0f};
  slider.backgroundColor = {0.9f, 0.1f, 0.1f, 1.0f};
  slider.SetMaxValue(100.0f);
  slider.SetValue(25.0f);

  const Picture picture = Screenshot();
  ASSERT_EQ(picture.width, kWidth);
  const Vec3 right = camera.Object().Rotation() * Vec3(1.0f, 0.0f, 0.0f);
  const auto at = [&](float share) {  // 0 at the bar's left end, 1 at its right
    // The bar is 4 wide and centred on the origin, so share 0.12 lies at -1.52 and 0.6 at 0.4,
    // either side of the fill's end at -1 for 25 of 100. Share 1.3 lies at 3.2, past the right end
    // at 2.
    return picture.At(Vec2(camera.WorldToScreenPoint(right * (4.0f * (share - 0.5f)), kScreen)));
  };
  const glm::ivec3 fill = at(0.12f);
  const glm::ivec3 background = at(0.6f);
  // Comparing channels with one another tells green from red without depending on how brightly the
  // bar is shaded.
  EXPECT_TRUE(fill.g > 2 * fill.r && fill.g > 2 * fill.b) << Describe(fill);
  EXPECT_TRUE(background.r > 2 * background.g && background.r > 2 * background.b)
      << Describe(background);
  EXPECT_TRUE(Near(at(1.3f), Bytes(kFog), 1)) << "the bar ends at its scale";
}

TEST_F(RunDesktopTest, WithoutACameraOnlyTheFogColourAndHudShow) {
  Element("Swatch", {40.0f, 40.0f}, {200.0f, 200.0f}).Add<platform::Panel>().color = {1.0f, 1.0f,
                                                                                      1.0f, 1.0f};
  const Picture picture = Screenshot(1);
  ASSERT_EQ(picture.width, kWidth);
  EXPECT_TRUE(Near(picture.At({70.0f, 70.0f}), glm::ivec3(255), 1));
  // The two corners and the centre, all clear of the swatch at pixels 20 to 120; (539, 959) is the
  // last pixel inside the picture.
  for (Vec2 pixel : {Vec2(0.0f), Vec2(270.0f, 480.0f), Vec2(539.0f, 959.0f)}) {
    EXPECT_TRUE(Near(picture.At(pixel), Bytes(kFog), 1)) << Describe(picture.At(pixel));
  }
}

// A light shining straight down and a little to the right throws a box's shadow onto the
// ground to its right: darker there than on open ground, by the light's shadow strength.
TEST_F(RunDesktopTest, ABoxThrowsItsShadowOnTheGroundAwayFromTheLight) {
  const platform::Camera& camera = *Camera().Get<platform::Camera>();
  SceneObject& light = world.Create("Light");
  // The light travels 0.3 to the right for each unit it falls. The box is 2 high with its right
  // side at x = 1, so the shadow ends at 1 + 2 * 0.3 = 1.6; the samples at 1.3 and 3.5 lie on
  // either side of that.
  light.LookAt(Vec3(0.3f, -1.0f, 0.0f));
  auto& sun = light.Add<platform::Light>();
  sun.shadowStrength = 1.0f;
  const platform::Material grey{"grey", {0.7f, 0.7f, 0.7f, 1.0f}};
  auto& ground = *Mesh("Ground", platform::MeshShape::kPlane, Vec3(0.0f), 2.0f, {&grey})
                      .Get<platform::MeshRenderer>();
  ground.castShadows = false;
  ground.receivesShadows = true;
  Mesh("Crate", platform::MeshShape::kBox, {0.0f, 1.0f, 0.0f}, 2.0f, {&grey});

  const Picture picture = Screenshot();
  ASSERT_EQ(picture.width, kWidth);
  const auto at = [&](Vec3 point) {
    return picture.At(Vec2(camera.WorldToScreenPoint(point, kScreen)));
  };
  // The box's top stands 2 units up: its shadow reaches about 0.6 units past its right side.
  const glm::ivec3 shadowed = at({1.3f, 0.0f, -0.5f});
  const glm::ivec3 open = at({-2.5f, 0.0f, -0.5f});
  // The material is grey, so one channel is enough to compare brightness.
  EXPECT_LT(shadowed.g + 40, open.g) << Describe(shadowed) << " against " << Describe(open);
  EXPECT_TRUE(Near(at({3.5f, 0.0f, -0.5f}), open, 2)) << "beyond the shadow, open ground";
}

TEST_F(RunDesktopTest, WithASkyTheBackgroundShadesFromItsTopColourToTheFog) {
  auto& sky = world.Create("Sky").Add<platform::Sky>();
  sky.topColor = {0.1f, 0.2f, 0.9f, 1.0f};
  sky.horizonShare = 0.5f;
  Camera();
  const Picture picture = Screenshot(1);
  ASSERT_EQ(picture.width, kWidth);
  EXPECT_TRUE(Near(picture.At({270.0f, 0.0f}), Bytes(sky.topColor), 3))
      << Describe(picture.At({270.0f, 0.0f}));
  // Row 240 is a quarter of the way down, where the blend must still be under way: its blue has to
  // lie strictly between the top colour's, about 230, and the fog's 128. By row 700 the fog colour
  // must have been reached.
  const glm::ivec3 middle = picture.At({270.0f, 240.0f});
  EXPECT_TRUE(middle.b < Bytes(sky.topColor).b && middle.b > Bytes(kFog).b) << Describe(middle);
  EXPECT_TRUE(Near(picture.At({270.0f, 700.0f}), Bytes(kFog), 2));
}

// A flash mixes a lit mesh towards its colour; one shown only while lit hides its mesh until it
// is triggered; a look faded out to nothing hides its mesh.
TEST_F(RunDesktopTest, FlashesAndLooksChangeHowMeshesAreDrawn) {
  const platform::Camera& camera = *Camera().Get<platform::Camera>();
  const platform::Material red{"red", {0.9f, 0.1f, 0.1f, 1.0f}};
  SceneObject& hit = Mesh("Hit", platform::MeshShape::kSphere, {-2.5f, 0.0f, 0.0f}, 1.5f, {&red});
  auto& hitFlash = hit.Add<platform::Flash>();
  // Long enough that a run of three frames barely uses up the flash, which keeps the sampled
  // colour close to its peak.
  hitFlash.seconds = 100.0f;
  hitFlash.Trigger();
  SceneObject& muzzle = Mesh("Muzzle", platform::MeshShape::kSphere, Vec3(0.0f), 1.5f, {&red});
  muzzle.Add<platform::Flash>().onlyWhileLit = true;
  SceneObject& gone = Mesh("Gone", platform::MeshShape::kSphere, {2.5f, 0.0f, 0.0f}, 1.5f, {&red});
  auto& look = gone.Add<platform::EffectLook>();
  // Must run out within the three frames drawn, leaving the end opacity of 0 in force for the
  // screenshot.
  look.seconds = 0.01f;
  look.endOpacity = 0.0f;

  const Picture picture = Screenshot(3);
  ASSERT_EQ(picture.width, kWidth);
  const auto at = [&](Vec3 point) {
    return picture.At(Vec2(camera.WorldToScreenPoint(point, kScreen)));
  };
  // The red material has just 0.1 of green and blue, so values above 200 in both can come from the
  // flash alone.
  const glm::ivec3 flashed = at({-2.5f, 0.0f, 0.0f});
  EXPECT_TRUE(flashed.g > 200 && flashed.b > 200) << "nearly white: " << Describe(flashed);
  EXPECT_TRUE(Near(at(Vec3(0.0f)), Bytes(kFog), 1)) << Describe(at(Vec3(0.0f)));
  EXPECT_TRUE(Near(at({2.5f, 0.0f, 0.0f}), Bytes(kFog), 1)) << Describe(at({2.5f, 0.0f, 0.0f}));
}

TEST_F(RunDesktopTest, TheRunEndsWithTheQuitHookAndGivesTheServicesTheirBackendsBack) {
  Camera();
  Screenshot(2);
  // The probe records the hooks it receives in the journal: a run must end in exactly one quit and
  // must not pass through a pause.
  EXPECT_EQ(std::count(journal->begin(), journal->end(), "Probe:quit"), 1);
  EXPECT_EQ(std::count(journal->begin(), journal->end(), "Probe:pause"), 0);
  // The cast gives null for any other backend type, so this fails if the run leaves its own audio
  // backend installed in the service.
  EXPECT_NE(
      dynamic_cast<platform::NullAudioBackend*>(&world.engine.Service<platform::Audio>().Backend()),
      nullptr);
  EXPECT_NE(world.engine.Service<platform::Haptics>().Recorder(), nullptr);
  EXPECT_EQ(input.ScreenSize(), kScreen);
}

TEST_F(RunDesktopTest, RefusesOptionsOutOfRange) {
  struct Case {
    std::string name;
    DesktopOptions options;
    std::string message;
  };
  DesktopOptions noFrames;
  noFrames.screenshotPath = world.dataDir / "never.png";
  noFrames.frames = 0;
  DesktopOptions noWidth;
  noWidth.width = 0;
  // The second message shows the default height of 960, because that case changes the width alone.
  const Case cases[] = {
      {"no frames", noFrames, "--frames: expected at least 1, found 0"},
      {"no width", noWidth, "window size: expected at least 1 x 1, found 0 x 960"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh capture for each case, so one case's message can't satisfy the other.
    platform::log::Capture capture;
    EXPECT_EQ(RunDesktop(world.engine, c.options), 2);
    EXPECT_TRUE(capture.Contains(c.message)) << testing::PrintToString(capture.Lines());
  }
  // Refusal has to come before any output: the no-frames case named this file, and it must not
  // have been created.
  EXPECT_FALSE(std::filesystem::exists(world.dataDir / "never.png"));
}

}  // namespace
}  // namespace app::desktop
