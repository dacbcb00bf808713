/*
 * Sends touches into a small HUD and checks which widget takes them, when a button clicks, when a
 * drag area reports a drag, and what is left for the board. Press and Release also run a frame, so
 * BoardProbe's frame hook sees a touch after the HUD has claimed it or let it by. AddButton counts
 * clicks and DragRecorder keeps drag signals in order. The counters add up over a test, so a later
 * expectation includes the touches before it.
 */
#include "platform/ui/hud_system.h"

#include "platform/ui/button.h"
#include "platform/ui/drag_area.h"
#include "platform/ui/image.h"
#include "platform/ui/panel.h"
#include "platform/ui/text.h"
#include "tests/platform/ui/hud_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace platform {
namespace {

// The board's side of a touch, read from a frame hook as the game's touch selection reads it.
class BoardProbe : public Behaviour {
 public:
  // A touch is counted once, in the frame it goes down, on one side or the other; moves and
  // releases leave both counts alone.
  int boardTouches = 0;
  int hudTouches = 0;
  // Stays -1 until a frame runs with clicks set, which tells "no frame yet" from "a frame that saw
  // no click".
  int clicksSeenAtFrame = -1;
  const int* clicks = nullptr;
  void OnFrame() override {
    const Input& input = GetEngine().Service<Input>();
    if (input.TouchDownThisFrame()) ++(input.TouchOverHud() ? hudTouches : boardTouches);
    if (clicks) clicksSeenAtFrame = *clicks;
  }
};

// Listens to the button on its object for as long as the object lives.
class ClickCounter : public Behaviour {};

// The ClickCounter component holds the subscription, so a caller keeps just its counter, which the
// listener writes through a reference. The button is returned for tests that lock, disable or
// query it.
Button& AddButton(SceneObject& object, int& clicks) {
  Button& button = object.Add<Button>();
  object.Add<ClickCounter>().Listen(button.onClick, [&clicks] { ++clicks; });
  return button;
}

// The middle of the 1080 x 1920 root, so it is the same point whether y is counted from the top or
// the bottom.
constexpr Vec2 kCentre{540, 960};

TEST(HudSystem, ATouchOnAShownButtonStaysOffTheBoardAndClicksOnRelease) {
  test::HudWorld hud;
  int clicks = 0;
  Button& button = AddButton(hud.ElementAt("Buy", hud.root, kCentre, {300, 120}), clicks);
  BoardProbe& board = hud.world.Create("Board").Add<BoardProbe>();
  board.clicks = &clicks;

  hud.Press(kCentre);
  EXPECT_TRUE(hud.input.TouchOverHud());
  EXPECT_EQ(board.hudTouches, 1);
  EXPECT_EQ(board.boardTouches, 0);
  EXPECT_TRUE(button.Pressed());
  EXPECT_EQ(clicks, 0) << "a press alone does not click";

  // The button reaches 150 x 60 from its centre, so (100, 20) is still on it: a click needs a
  // release over the button, not at the pressed point.
  hud.Release(kCentre + Vec2(100, 20));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(board.clicksSeenAtFrame, 1) << "the click is raised before the frame hooks run";
  EXPECT_FALSE(button.Pressed());

  hud.Tap({540, 300});
  EXPECT_EQ(board.boardTouches, 1) << "a touch beside the button reaches the board";
  EXPECT_EQ(clicks, 1);
}

TEST(HudSystem, AReleaseAwayFromThePressedButtonDoesNotClick) {
  test::HudWorld hud;
  int clicks = 0;
  int otherClicks = 0;
  AddButton(hud.ElementAt("Buy", hud.root, kCentre, {300, 120}), clicks);
  AddButton(hud.ElementAt("Other", hud.root, {540, 300}, {300, 120}), otherClicks);

  // Here the touch is seen leaving before it ends. The second half has no move in between, so the
  // release position alone must rule the click out.
  hud.Press(kCentre);
  hud.Move({540, 1500});
  hud.Release({540, 1500});
  EXPECT_EQ(clicks, 0);

  hud.Press(kCentre);
  hud.Release({540, 300});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(otherClicks, 0) << "releasing over another button does not click it either";
}

// A held button shrinks; however the touch lets go of it, it springs back to its size, swinging
// just past it once, and clicks only when released over it.
TEST(HudSystem, AHeldButtonShrinksAndSpringsBackWhenLetGo) {
  struct Case {
    std::string name;
    // Ends the hold in the case's own way; the checks after it are the same for all cases apart
    // from the click count.
    std::function<void(test::HudWorld&, SceneObject& button)> letGo;
    int clicks;
  };
  const std::vector<Case> cases = {
      {"released over it", [](test::HudWorld& hud, SceneObject&) { hud.Release(kCentre); }, 1},
      {"the touch moves off it",
       [](test::HudWorld& hud, SceneObject&) {
         // The touch stays down, so the spring below runs while the finger is still on the screen.
         hud.Move({540, 1500});
       },
       0},
      {"hidden while held",
       [](test::HudWorld& hud, SceneObject& button) {
         // The release arrives while the button is hidden, so it cannot click. Showing the button
         // again must not revive the press, and makes it visible for the spring checks.
         button.SetActive(false);
         hud.Release(kCentre);
         button.SetActive(true);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::HudWorld hud;
    int clicks = 0;
    SceneObject& object = hud.ElementAt("Buy", hud.root, kCentre, {300, 120});
    Button& button = AddButton(object, clicks);
    const Clock& clock = hud.world.engine.GetClock();
    EXPECT_EQ(button.ScaleAt(clock.UnscaledTime()), 1.0f);

    hud.Press(kCentre);
    EXPECT_TRUE(button.Pressed());
    EXPECT_EQ(button.ScaleAt(clock.UnscaledTime()), Button::kPressedScale);
    // Thirty frames rule out a shrink that wears off by itself.
    hud.world.Step(30);
    EXPECT_EQ(button.ScaleAt(clock.UnscaledTime()), Button::kPressedScale) << "for as long as held";

    c.letGo(hud, object);
    EXPECT_FALSE(button.Pressed());
    EXPECT_EQ(clicks, c.clicks);
    // Both start outside the range the scale can take, so the first sample replaces them.
    float smallest = 2.0f, largest = 0.0f;
    // Samples before each step, from the moment of letting go through kSpringSeconds. The last
    // pass steps beyond that time, so the scale read after the loop is the resting one.
    for (int frame = 0; frame * kelvarra::test::TestWorld::kStep <= Button::kSpringSeconds;
         ++frame) {
      const float scale = button.ScaleAt(clock.UnscaledTime());
      if (frame == 0) {
        EXPECT_LT(scale, 1.0f) << "it does not jump back";
      }
      smallest = std::min(smallest, scale);
      largest = std::max(largest, scale);
      hud.world.Step();
    }
    EXPECT_GE(smallest, Button::kPressedScale);
    EXPECT_GT(largest, 1.0f) << "it swings past its size";
    // Bounds the overshoot: past full size, but by less than 5 percent.
    EXPECT_LT(largest, 1.05f);
    EXPECT_EQ(button.ScaleAt(clock.UnscaledTime()), 1.0f) << "and comes to rest";
  }
}

TEST(HudSystem, AButtonLooksPressedAgainWhenTheTouchComesBackOverIt) {
  test::HudWorld hud;
  int clicks = 0;
  Button& button = AddButton(hud.ElementAt("Buy", hud.root, kCentre, {300, 120}), clicks);
  const Clock& clock = hud.world.engine.GetClock();
  hud.Press(kCentre);
  hud.Move({540, 1500});
  EXPECT_FALSE(button.Pressed());
  // 100 units from the centre is within the half width of 150. The press stayed with this button
  // while the touch was away, so coming back is enough to hold it again.
  hud.Move(kCentre + Vec2(100, 0));
  EXPECT_TRUE(button.Pressed());
  // The spring begun by moving away is dropped at once; the button does not ease back down.
  EXPECT_EQ(button.ScaleAt(clock.UnscaledTime()), Button::kPressedScale);
  hud.Release(kCentre + Vec2(100, 0));
  EXPECT_EQ(clicks, 1) << "the press still clicks on release over the button";
}

TEST(HudSystem, WhichTouchesReachTheBoard) {
  struct Case {
    std::string name;
    // Sets up the element under the touch; its parent is the full-size group, which a case may
    // also change. The clicks counter is for cases that add a button.
    std::function<void(test::HudWorld&, SceneObject& element, int& clicks)> build;
    bool overHud;
    int clicks;
  };
  // Buttons must be shown, enabled and interactable to take a touch. Panels take it unless told
  // not to, images only when told to, and text and drag areas leave it to the board.
  const std::vector<Case> cases = {
      {"shown button", [](auto&, SceneObject& e, int& clicks) { AddButton(e, clicks); }, true, 1},
      {"button on a hidden panel",
       [](auto&, SceneObject& e, int& clicks) {
         // The group covers the whole root, so this panel would catch the touch too if hiding the
         // group hid just the button.
         e.Parent()->Add<Panel>();
         AddButton(e, clicks);
         e.Parent()->SetActive(false);
       },
       false, 0},
      {"hidden button",
       [](auto&, SceneObject& e, int& clicks) {
         AddButton(e, clicks);
         e.SetActive(false);
       },
       false, 0},
      {"button that is not interactable",
       [](auto&, SceneObject& e, int& clicks) { AddButton(e, clicks).interactable = false; }, false,
       0},
      {"disabled button component",
       [](auto&, SceneObject& e, int& clicks) { AddButton(e, clicks).SetEnabled(false); }, false,
       0},
      {"shown panel", [](auto&, SceneObject& e, int&) { e.Add<Panel>(); }, true, 0},
      {"panel that lets touches through",
       [](auto&, SceneObject& e, int&) { e.Add<Panel>().raycastTarget = false; }, false, 0},
      {"image", [](auto&, SceneObject& e, int&) { e.Add<Image>(); }, false, 0},
      {"image that catches touches",
       [](auto&, SceneObject& e, int&) { e.Add<Image>().raycastTarget = true; }, true, 0},
      {"text", [](auto&, SceneObject& e, int&) { e.Add<Text>().text = "label"; }, false, 0},
      {"drag area", [](auto&, SceneObject& e, int&) { e.Add<DragArea>(); }, false, 0},
      {"panel in a hidden root",
       [](test::HudWorld& hud, SceneObject& e, int&) {
         e.Add<Panel>();
         hud.root.SetActive(false);
       },
       false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::HudWorld hud;
    SceneObject& group = hud.Element("Group", hud.root, {0, 0}, {0, 0}, {0, 0}, {1080, 1920});
    SceneObject& element = hud.ElementAt("Element", group, kCentre, {300, 120});
    int clicks = 0;
    c.build(hud, element, clicks);
    BoardProbe& board = hud.world.Create("Board").Add<BoardProbe>();

    hud.Press(kCentre);
    EXPECT_EQ(hud.input.TouchOverHud(), c.overHud);
    // The same touch must land on exactly one side, so a case that is not over the HUD has to
    // reach the board.
    EXPECT_EQ(board.boardTouches, c.overHud ? 0 : 1);
    hud.Release(kCentre);
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST(HudSystem, TheTopMostWidgetTakesTheTouch) {
  test::HudWorld hud;
  // One counter per button, so a tap that reaches the wrong one shows up by name. The groups below
  // lie in separate areas and do not disturb each other.
  int first = 0, second = 0, parent = 0, child = 0, covered = 0, rootOrdered = 0;
  AddButton(hud.ElementAt("First", hud.root, {300, 400}, {200, 200}), first);
  AddButton(hud.ElementAt("Second", hud.root, {300, 400}, {200, 200}), second);

  SceneObject& outer = hud.ElementAt("Parent", hud.root, {700, 400}, {300, 300});
  AddButton(outer, parent);
  AddButton(hud.Element("Child", outer, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}), child);

  AddButton(hud.ElementAt("Covered", hud.root, {540, 1200}, {200, 200}), covered);
  hud.ElementAt("Dialog", hud.root, {540, 1200}, {400, 100}).Add<Panel>();

  SceneObject& overlay = hud.MakeRoot("Overlay", 1);
  hud.ElementAt("Curtain", overlay, {540, 1700}, {1080, 200}).Add<Panel>();
  // Made after Overlay but with a lower sort order, so going by creation order alone would wrongly
  // put its button above the curtain.
  SceneObject& later = hud.MakeRoot("Later", 0);
  AddButton(hud.ElementAt("UnderCurtain", later, {540, 1700}, {200, 100}), rootOrdered);

  hud.Tap({300, 400});
  EXPECT_EQ(second, 1) << "a later sibling lies on top";
  EXPECT_EQ(first, 0);

  hud.Tap({700, 400});
  EXPECT_EQ(child, 1) << "a child lies on top of its parent";
  // 100 units from the shared centre: beyond the child's half size of 50, within the parent's 150.
  hud.Tap({700, 300});
  EXPECT_EQ(parent, 1) << "outside the child, the parent takes it";

  hud.Tap({540, 1200});
  EXPECT_EQ(covered, 0) << "a panel over a button blocks it";
  // The button spans 1100 to 1300 in y and the panel 1150 to 1250, so 1280 is on the button and
  // clear of the panel.
  hud.Tap({460, 1280});
  EXPECT_EQ(covered, 1) << "the part of the button outside the panel still works";

  hud.Tap({540, 1700});
  EXPECT_EQ(rootOrdered, 0) << "a root with a higher sort order lies on top of later ones";
  // With the overlay hidden the same tap clicks, which proves the curtain was what blocked it and
  // not a misplaced button.
  overlay.SetActive(false);
  hud.Tap({540, 1700});
  EXPECT_EQ(rootOrdered, 1);
}

TEST(HudSystem, APressOnAButtonsPictureGoesToTheButton) {
  test::HudWorld hud;
  int clicks = 0;
  SceneObject& sound = hud.ElementAt("Sound", hud.root, kCentre, {160, 160});
  AddButton(sound, clicks);
  // The icon is a child, so it lies on top, and it catches touches but has no button of its own.
  // The press has to pass up to the parent's button.
  hud.Element("Icon", sound, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120})
      .Add<Image>()
      .raycastTarget = true;
  hud.Tap(kCentre);
  EXPECT_EQ(clicks, 1);
}

TEST(HudSystem, AButtonHiddenOrLockedWhileHeldDoesNotClick) {
  test::HudWorld hud;
  int clicks = 0;
  SceneObject& object = hud.ElementAt("Start", hud.root, kCentre, {300, 120});
  Button& button = AddButton(object, clicks);

  // Hidden between press and release: the press must be dropped, not kept for the release.
  hud.Press(kCentre);
  object.SetActive(false);
  hud.Release(kCentre);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button.Pressed());

  object.SetActive(true);
  hud.Press(kCentre);
  // The press found the button interactable, so the lock is noticed only if the state is checked
  // again at release.
  button.interactable = false;
  hud.Release(kCentre);
  EXPECT_EQ(clicks, 0);
}

TEST(HudSystem, AClickHandlerMayHideItsOwnPanel) {
  test::HudWorld hud;
  SceneObject& startCanvas =
      hud.Element("StartCanvas", hud.root, {0, 0}, {0, 0}, {0, 0}, {1080, 1920});
  startCanvas.Add<Panel>();
  int clicks = 0;
  Button& start = AddButton(hud.ElementAt("Start", startCanvas, kCentre, {300, 120}), clicks);
  // Hides the button's own parent while the click signal is still being raised, so raising it must
  // survive its widget going out of view. The subscription is held in a local to keep the listener
  // connected.
  const Subscription started = start.onClick.AddListener([&] { startCanvas.SetActive(false); });
  BoardProbe& board = hud.world.Create("Board").Add<BoardProbe>();

  hud.Tap(kCentre);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(startCanvas.ActiveSelf());
  // The same point again: the first tap was the HUD's, so the one board touch counted below comes
  // from this tap.
  hud.Tap(kCentre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(board.boardTouches, 1) << "with the canvas gone, touches reach the board";
}

// PressButton clicks from code, without a touch, under the same conditions a touch would need, and
// its result says whether the click happened.
TEST(HudSystem, PressButtonClicksShownInteractableButtonsOnly) {
  struct Case {
    std::string name;
    std::function<void(SceneObject&, Button&)> prepare;
    bool pressed;
  };
  const std::vector<Case> cases = {
      {"shown and interactable", [](SceneObject&, Button&) {}, true},
      {"hidden", [](SceneObject& object, Button&) { object.SetActive(false); }, false},
      {"under a hidden parent",
       [](SceneObject& object, Button&) { object.Parent()->SetActive(false); }, false},
      {"not interactable", [](SceneObject&, Button& button) { button.interactable = false; },
       false},
      {"disabled", [](SceneObject&, Button& button) { button.SetEnabled(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::HudWorld hud;
    SceneObject& panel = hud.Element("Settings", hud.root, {0, 0}, {0, 0}, {0, 0}, {500, 500});
    SceneObject& object = hud.Element("Vibration", panel, {0, 0}, {0, 0}, {0, 0}, {100, 100});
    int clicks = 0;
    Button& button = AddButton(object, clicks);
    c.prepare(object, button);
    // The path lookup must find hidden objects as well, since two cases hide the button or its
    // parent before this.
    EXPECT_EQ(PressButton(*hud.world.Scene().FindObject("Hud/Settings/Vibration")), c.pressed);
    EXPECT_EQ(clicks, c.pressed ? 1 : 0);
  }
  test::HudWorld hud;
  EXPECT_FALSE(PressButton(hud.root)) << "an object without a button";
}

// Records the drag area's signals and what the board's frame hook saw of them.
struct DragRecorder {
  // Both signals go into one list, so a missing, repeated or swapped one fails the same
  // comparison.
  std::vector<std::string> events;
  Subscription began;
  Subscription ended;
  // The listeners capture this, so the recorder has to stay where it was built for as long as the
  // subscriptions live.
  explicit DragRecorder(DragArea& area) {
    began = area.onBeginDrag.AddListener([this] { events.push_back("begin"); });
    ended = area.onEndDrag.AddListener([this] { events.push_back("end"); });
  }
};

TEST(HudSystem, ADragAreaRaisesTheDragsBeginAndEnd) {
  test::HudWorld hud;
  DragArea& area =
      hud.Element("Board", hud.root, {0, 0}, {0, 0}, {0, 0}, {1080, 1920}).Add<DragArea>();
  DragRecorder recorder(area);
  BoardProbe& board = hud.world.Create("Board").Add<BoardProbe>();

  hud.Press(kCentre);
  EXPECT_FALSE(hud.input.TouchOverHud()) << "the drag surface serves the board";
  EXPECT_EQ(board.boardTouches, 1);
  // Distances count from the press point: 5 is under the drag threshold and 40 is over it.
  hud.Move(kCentre + Vec2(0, 5));
  EXPECT_TRUE(recorder.events.empty()) << "within the threshold it is no drag yet";
  hud.Move(kCentre + Vec2(0, 40));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"begin"}));
  EXPECT_TRUE(area.Dragging());
  // Further movement in a running drag adds no second begin, as the two-entry list after the
  // release shows.
  hud.Move(kCentre + Vec2(200, 300));
  hud.Release(kCentre + Vec2(200, 300));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"begin", "end"}));
  EXPECT_FALSE(area.Dragging());

  hud.Tap(kCentre);
  EXPECT_EQ(recorder.events.size(), 2u) << "a tap raises nothing";
}

TEST(HudSystem, ADragThatStartsOnAButtonNeverReachesTheDragArea) {
  test::HudWorld hud;
  DragArea& area =
      hud.Element("Board", hud.root, {0, 0}, {0, 0}, {0, 0}, {1080, 1920}).Add<DragArea>();
  DragRecorder recorder(area);
  int clicks = 0;
  AddButton(hud.ElementAt("Buy", hud.root, kCentre, {300, 120}), clicks);

  hud.Press(kCentre);
  // The move is 540 long, well past the drag threshold and off the button, yet the press still
  // belongs to the button and the area below hears nothing.
  hud.Move({540, 1500});
  hud.Release({540, 1500});
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_EQ(clicks, 0);
}

TEST(HudSystem, ADragAreaHiddenMidDragStillEndsIt) {
  test::HudWorld hud;
  SceneObject& object = hud.Element("Board", hud.root, {0, 0}, {0, 0}, {0, 0}, {1080, 1920});
  DragRecorder recorder(object.Add<DragArea>());
  hud.Press(kCentre);
  hud.Move({540, 1500});
  // Hidden after the drag has begun: whoever heard the begin must still get its end.
  object.SetActive(false);
  hud.Release({540, 1500});
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"begin", "end"}));

  object.SetActive(true);
  hud.Press(kCentre);
  // Hidden before any movement, so no begin was raised and no end may follow; the count stays at
  // the two events of the first drag.
  object.SetActive(false);
  hud.Move({540, 1500});
  hud.Release({540, 1500});
  EXPECT_EQ(recorder.events.size(), 2u) << "a drag that begins once the area is hidden is not its";
}

// The level HUD's full-screen drag surface lies in a root over the skills HUD's: the skills
// button still takes its taps, and the surface serves the board everywhere else.
TEST(HudSystem, ADragSurfaceInAHigherRootLiesUnderAnotherRootsButtons) {
  test::HudWorld hud;
  SceneObject& level = hud.MakeRoot("Level", 1);
  DragArea& surface =
      hud.Element("DragSurface", level, {0, 0}, {0, 0}, {0, 0}, {1080, 1920}).Add<DragArea>();
  DragRecorder recorder(surface);
  int skills = 0;
  // Lies in the root with the lower order, entirely under the full-screen surface, so a plain
  // topmost-first search would meet the surface before it.
  AddButton(hud.ElementAt("SkillsButton", hud.root, {155, 224}, {250, 96}), skills);
  BoardProbe& board = hud.world.Create("Board").Add<BoardProbe>();

  hud.Tap({155, 224});
  EXPECT_EQ(skills, 1);
  EXPECT_EQ(board.hudTouches, 1);
  hud.Press(kCentre);
  hud.Move(kCentre + Vec2(0, 200));
  hud.Release(kCentre + Vec2(0, 200));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"begin", "end"}));
  // The tap on the skills button went to hudTouches, so the drag's press is the one touch counted
  // here.
  EXPECT_EQ(board.boardTouches, 1);
}

TEST(HudSystem, HitsFollowTheWindowsScale) {
  test::HudWorld hud;
  // The root is now 1920 x 1080 units, so a unit is 1280 / 1920 = 0.667 pixels.
  hud.input.SetScreenSize({1280, 720});
  int clicks = 0;
  // 200 x 100 HUD units in the top-right corner: 133.3 x 66.7 pixels at the window's corner.
  AddButton(hud.Element("Pause", hud.root, {1, 1}, {1, 1}, {0, 0}, {200, 100}), clicks);

  hud.Tap({660, 20});
  EXPECT_EQ(clicks, 0) << "where the portrait reference area's corner would be";
  // Touch y counts down from the top of the window. The button covers x from 1146.7 to 1280 and y
  // from 0 to 66.7, so y 40 hits and y 70 misses by 3.3 pixels.
  hud.Tap({1200, 40});
  EXPECT_EQ(clicks, 1);
  hud.Tap({1200, 70});
  EXPECT_EQ(clicks, 1) << "just outside its 66.7-pixel height";
}

TEST(HudSystem, AReloadedSceneTakesTouchesWithItsOwnHud) {
  test::HudWorld hud;
  int oldClicks = 0;
  AddButton(hud.ElementAt("Old", hud.root, kCentre, {300, 120}), oldClicks);
  // LoadScene returns a value only on failure. The objects of the first scene are gone after it,
  // so a new root is made instead of using hud.root.
  ASSERT_FALSE(hud.world.engine.LoadScene("Next").has_value());

  SceneObject& root = hud.MakeRoot("Hud");
  int clicks = 0;
  // Put at the same place as the old button, so a leftover of the first scene's HUD would compete
  // for this tap.
  AddButton(hud.ElementAt("New", root, kCentre, {300, 120}), clicks);
  hud.Tap(kCentre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(oldClicks, 0);
  EXPECT_EQ(hud.input.OnSampled.Count(), 1u) << "the old scene's HUD let go of Input";
}

}  // namespace
}  // namespace platform
