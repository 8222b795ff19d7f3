/*
 * Drives the UI with injected pointer and touch input and checks which element is hit, which
 * events it gets and when a button counts as clicked. Input is queued and takes effect when a
 * frame runs, so the fixture's press, move and release helpers each run one. Recorder components
 * append "object.event" lines to one shared list, which lets a test compare the whole order of
 * events across objects. Button clicks are counted apart, through subscriptions to onClick. The
 * last test reaches elements by path instead of by position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace gr {
namespace {

// Components made by the scene have no link to the fixture, so they reach its list through this
// pointer. It is set only while a test runs, and Record does nothing when it is null.
std::vector<std::string>* gEvents = nullptr;

void Record(const Component& c, const char* what, const PointerEventData& d) {
    if (gEvents) gEvents->push_back(c.GetObject().Name() + "." + what);
}

class PressRecorder : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    void OnPointerDown(const PointerEventData& d) override { Record(*this, "down", d); }
    void OnPointerUp(const PointerEventData& d) override { Record(*this, "up", d); }
    void OnPointerClick(const PointerEventData& d) override { Record(*this, "click", d); }
};

class DragRecorder : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    // Holds the data of the latest drag event only; begin and end leave it alone.
    PointerEventData last;
    void OnBeginDrag(const PointerEventData& d) override { Record(*this, "begin", d); }
    void OnDrag(const PointerEventData& d) override {
        last = d;
        Record(*this, "drag", d);
    }
    void OnEndDrag(const PointerEventData& d) override { Record(*this, "end", d); }
};

class PointerTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        gEvents = &events;
    }
    // The events list is a member of the derived fixture and is destroyed before the scene in the
    // base, so the pointer must be cleared before either goes.
    void TearDown() override { gEvents = nullptr; }

    int CountClicks(Button* b) {
        // The counter is shared between the subscription and the fixture, so the callback stays
        // valid even if the button outlives the fixture's vector. The returned index keeps working
        // when the vector grows.
        auto counter = std::make_shared<int>(0);
        b->onClick.Subscribe([counter] { ++*counter; });
        clickCounters.push_back(counter);
        return int(clickCounters.size()) - 1;
    }
    int Clicks(int counter) const { return *clickCounters[counter]; }

    std::vector<std::string> events;
    std::vector<std::shared_ptr<int>> clickCounters;
};

TEST_F(PointerTest, LaterSiblingsChildrenAndHigherCanvasesAreHitFirst) {
    Canvas* popup = MakeCanvas("Popup", 1);  // earlier in the scene, but sorted above
    Image* popupImage = MakeImage("PopupImage", &popup->GetObject(), {50, 0}, {40, 40});
    Object* canvas = &MakeCanvas("Canvas")->GetObject();
    Image* back = MakeImage("Back", canvas, {0, 0}, {400, 400});  // canvas 760..1160
    Image* dot = MakeImage("Dot", &back->GetObject(), {0, 0}, {50, 50});
    Image* front = MakeImage("Front", canvas, {100, 0}, {400, 400});  // canvas 860..1260
    // In canvas units these are x 960, 1010 and 780. The first lies in Back, Dot and Front, the
    // second in Back, Front and the popup image (990..1030) but past Dot, which ends at 985, and
    // the third in Back alone.
    const glm::vec2 centre{640, 360}, overlap{673.333f, 360}, backOnly{520, 360};

    EXPECT_EQ(ui.HitTest(overlap), &popupImage->GetObject());
    // The order is read at hit time, so lowering the popup below the other canvas takes effect
    // without a frame.
    popup->sortOrder = -1;
    EXPECT_EQ(ui.HitTest(overlap), &front->GetObject());
    EXPECT_EQ(ui.HitTest(centre), &front->GetObject()) << "the last sibling covers the earlier one's children";

    // Being first among its siblings puts Front beneath Back and everything inside Back, which
    // uncovers both Dot and Back.
    front->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(ui.HitTest(centre), &dot->GetObject()) << "a child is hit before its parent";
    EXPECT_EQ(ui.HitTest(overlap), &back->GetObject());
    EXPECT_EQ(ui.HitTest(backOnly), &back->GetObject());
    EXPECT_EQ(ui.HitTest({10, 10}), nullptr);
}

TEST_F(PointerTest, PointerIsOverTheUiOnlyOverActiveRaycastTargets) {
    Object* canvas = &MakeCanvas()->GetObject();
    MakeImage("Solid", canvas, {-800, 0}, {100, 100});
    MakeImage("Ghost", canvas, {-600, 0}, {100, 100})->raycastTarget = false;
    MakeRect("Label", canvas, {-400, 0}, {100, 100})->GetObject().AddComponent<Text>()->text = "Hi";
    // This rect spans the canvas and its child has an image of its own, so the case shows that an
    // inactive parent takes its children out of hit testing.
    Object* hiddenParent = &MakeRect("HiddenParent", canvas, {0, 0}, {1920, 1080})->GetObject();
    MakeImage("Hidden", hiddenParent, {-200, 0}, {100, 100});
    hiddenParent->SetActive(false);
    MakeImage("Off", canvas, {0, 0}, {100, 100})->enabled = false;
    MakeImage("Behind", canvas, {200, 0}, {100, 100});
    MakeImage("Overlay", canvas, {200, 0}, {300, 300})->raycastTarget = false;  // does not block
    Canvas* closed = MakeCanvas("Closed", 3);
    MakeImage("Dialog", &closed->GetObject(), {400, 0}, {100, 100});
    closed->GetObject().SetActive(false);

    const struct {
        const char* what;
        float canvasX;
        bool over;
    } cases[] = {
        {"raycast image", -800, true}, {"image not taking the pointer", -600, false}, {"plain text", -400, false},
        {"image of a hidden parent", -200, false}, {"disabled image", 0, false},
        {"target under a non-raycast overlay", 200, true}, {"image on a hidden canvas", 400, false},
        {"empty canvas", 700, false},
    };
    for (const auto& c : cases) {
        // Turns an offset from the canvas centre into pixels along the middle row: -800 becomes
        // 160 * 2/3 = 106.667.
        const glm::vec2 p{(960 + c.canvasX) * 2.0f / 3.0f, 360};
        MoveTo(p);
        // The input's answer is brought up to date by the frame that MoveTo runs, while the UI
        // system is asked about the point directly; the two must agree.
        EXPECT_EQ(input.IsPointerOverUi(), c.over) << c.what;
        EXPECT_EQ(ui.IsOverUi(p), c.over) << c.what;
    }
}

TEST_F(PointerTest, AClickNeedsPressAndReleaseOverTheSameButton) {
    Object* canvas = &MakeCanvas()->GetObject();
    Button* ok = MakeButton("Ok", canvas, {0, 0}, {300, 150});  // px 540..740 x 310..410
    MakeImage("Icon", &ok->GetObject(), {100, 0}, {60, 60});  // forwards its hits to the button
    Button* other = MakeButton("Other", canvas, {600, 0}, {300, 150});
    const int okClicks = CountClicks(ok);
    const int otherClicks = CountClicks(other);
    const glm::vec2 in{560, 320}, icon{706.667f, 360}, out{100, 600}, elsewhere = CenterOf(other->GetObject());

    // A click is decided by the object that took the press and the one under the release, not by
    // the path between them. The wandering case moves far beyond the 8 pixel drag threshold and
    // still clicks, since no object here handles drags.
    const struct {
        const char* what;
        glm::vec2 down;
        std::vector<glm::vec2> moves;
        glm::vec2 up;
        int clicks;
    } cases[] = {
        {"tap inside", in, {}, in, 1},
        {"released outside", in, {}, out, 0},
        {"pressed outside", out, {}, in, 0},
        {"wandered out and back", in, {out, in}, in, 1},
        {"released on its child", in, {}, icon, 1},
        {"released on another button", in, {}, elsewhere, 0},
    };
    for (const auto& c : cases) {
        // The button is reused from case to case, so only the growth of its counter is compared.
        const int before = Clicks(okClicks);
        Press(c.down);
        for (glm::vec2 m : c.moves) MoveTo(m);
        Release(c.up);
        EXPECT_EQ(Clicks(okClicks) - before, c.clicks) << c.what;
        // The release has to reach the pressed button even when it happens elsewhere, or it would
        // stay in its pressed look.
        EXPECT_FALSE(ok->IsPressed()) << c.what;
    }
    // A release over this button without a press on it must not click it.
    EXPECT_EQ(Clicks(otherClicks), 0);

    Press(in);
    EXPECT_TRUE(ok->IsPressed());
    EXPECT_EQ(ok->TargetImage()->StateTint(), ok->pressedColor);
    Release(in);
    EXPECT_EQ(ok->TargetImage()->StateTint(), ok->normalColor);
}

// Each finger presses on its own: while one holds a button (or the screen), a tap with another
// clicks the button under it, and the held button still clicks when its own finger lifts.
TEST_F(PointerTest, AnotherFingerTapsAButtonWhileTheFirstIsHeld) {
    Object* canvas = &MakeCanvas()->GetObject();
    Button* held = MakeButton("Held", canvas, {0, 0}, {300, 150});
    Button* tapped = MakeButton("Tapped", canvas, {600, 0}, {300, 150});
    const int heldClicks = CountClicks(held);
    const int tappedClicks = CountClicks(tapped);
    const glm::vec2 onHeld = CenterOf(held->GetObject()), onTapped = CenterOf(tapped->GetObject());
    for (const glm::vec2 first : {onHeld, glm::vec2(100, 600)}) {
        SCOPED_TRACE(first == onHeld ? "first finger on a button" : "first finger on the backdrop");
        // Counters carry over from the first pass to the second, so each pass measures from its
        // own start.
        const int heldBefore = Clicks(heldClicks), tappedBefore = Clicks(tappedClicks);
        input.InjectTouch(1, TouchPhase::Down, first);
        RunFrame();
        // A quick tap: down and up within one frame.
        input.InjectTouch(2, TouchPhase::Down, onTapped);
        input.InjectTouch(2, TouchPhase::Up, onTapped);
        RunFrame();
        // The press is handled in the first frame and the lift is held over to the next, so even
        // the shortest tap shows the pressed state for one frame.
        EXPECT_TRUE(tapped->IsPressed());
        RunFrame();
        EXPECT_EQ(Clicks(tappedClicks) - tappedBefore, 1);
        EXPECT_FALSE(tapped->IsPressed());
        EXPECT_EQ(held->IsPressed(), first == onHeld);
        // A second finger that presses a button and slides off it does not click.
        input.InjectTouch(3, TouchPhase::Down, onTapped);
        RunFrame();
        // Move and lift arrive in one frame here, and the lift is judged at its own position, off
        // the button.
        input.InjectTouch(3, TouchPhase::Move, {100, 600});
        input.InjectTouch(3, TouchPhase::Up, {100, 600});
        RunFrame();
        EXPECT_EQ(Clicks(tappedClicks) - tappedBefore, 1);
        input.InjectTouch(1, TouchPhase::Up, first);
        RunFrame();
        // On the second pass the first finger went down on empty canvas, so its lift clicks
        // nothing.
        EXPECT_EQ(Clicks(heldClicks) - heldBefore, first == onHeld ? 1 : 0);
    }
}

TEST_F(PointerTest, ANonInteractableButtonLooksGreyAndNeverFires) {
    Object* canvas = &MakeCanvas("Menu")->GetObject();
    Button* buy = MakeButton("Buy", canvas, {0, 0}, {300, 150});
    const int clicks = CountClicks(buy);
    buy->SetInteractable(false);
    // SetInteractable updates the look at once, without a frame or a draw.
    EXPECT_TRUE(buy->TargetImage()->StateGreyed());

    // Three routes to a click must refuse: a real tap, a direct Click and a click by path. Only
    // the last is checked for its log line, so the capture starts just before it.
    Tap(CenterOf(buy->GetObject()));
    EXPECT_FALSE(buy->Click());
    ScopedLogCapture log;
    EXPECT_FALSE(ui.ClickByPath("Buy"));
    EXPECT_TRUE(log.Contains("not interactable"));
    EXPECT_EQ(Clicks(clicks), 0);
    EXPECT_TRUE(ui.IsOverUi(CenterOf(buy->GetObject()))) << "a disabled button still covers what is behind it";

    buy->interactable = true;  // written directly: the look follows by the next draw
    FrameDesc frame;
    ui.Emit(frame);
    EXPECT_FALSE(buy->TargetImage()->StateGreyed());
    Tap(CenterOf(buy->GetObject()));
    EXPECT_EQ(Clicks(clicks), 1);
}

TEST_F(PointerTest, HidingAPressedButtonCancelsItsClick) {
    Button* b = MakeButton("B", &MakeCanvas()->GetObject(), {0, 0}, {300, 150});
    const int clicks = CountClicks(b);
    const glm::vec2 p = CenterOf(b->GetObject());
    Press(p);
    // The button is hidden between press and release, so it is no longer under the pointer when
    // the release comes.
    b->GetObject().SetActive(false);
    Release(p);
    EXPECT_EQ(Clicks(clicks), 0);
    EXPECT_FALSE(b->IsPressed()) << "the release still reaches it";
    b->GetObject().SetActive(true);
    // A cancelled press leaves nothing behind: the next tap on the shown button clicks as usual.
    Tap(p);
    EXPECT_EQ(Clicks(clicks), 1);
}

TEST_F(PointerTest, DragEventsFollowThePressInOrder) {
    Object* canvas = &MakeCanvas()->GetObject();
    Object* card = &MakeImage("Card", canvas, {0, 0}, {300, 300})->GetObject();
    card->AddComponent<PressRecorder>();
    auto* drag = card->AddComponent<DragRecorder>();
    const glm::vec2 c{640, 360};

    Press(c);
    // Four pixels are below the threshold of 8, so this frame raises nothing. The move to 20
    // crosses it and raises both begin and the first drag.
    MoveTo(c + glm::vec2(4, 0));  // under the threshold
    MoveTo(c + glm::vec2(20, 0));
    MoveTo(c + glm::vec2(30, -5));
    Release(c + glm::vec2(30, -5));
    // The release is at the last position, so it adds no third drag. The card handles both press
    // and drag, so its click survives the drag and comes before the end event.
    const std::vector<std::string> expected = {"Card.down", "Card.begin", "Card.drag", "Card.drag",
                                               "Card.up", "Card.click", "Card.end"};
    EXPECT_EQ(events, expected);
    // The delta counts from the previous move, (30, -5) - (20, 0), and not from the press.
    EXPECT_EQ(drag->last.delta, glm::vec2(10, -5));
    EXPECT_EQ(drag->last.pressPosition, c);
    // Pixels turn into canvas units by a factor of 1.5 with y flipped, here to (1005, 547.5).
    EXPECT_NEAR(drag->last.canvasPosition.x, (640 + 30) * 1.5f, 1e-3);
    EXPECT_NEAR(drag->last.canvasPosition.y, 1080 - (360 - 5) * 1.5f, 1e-3);
    EXPECT_EQ(drag->last.target, card);
}

TEST_F(PointerTest, ADragTakenByAParentCancelsTheChildsClick) {
    Object* canvas = &MakeCanvas()->GetObject();
    Object* list = &MakeImage("List", canvas, {0, 0}, {900, 900})->GetObject();
    list->AddComponent<DragRecorder>();
    Button* item = MakeButton("Item", list, {0, 0}, {300, 150});
    const int clicks = CountClicks(item);
    const glm::vec2 c = CenterOf(item->GetObject());

    Press(c);
    EXPECT_TRUE(item->IsPressed());
    // The button has no drag handler, so the drag goes up to the list. Once the list takes it, the
    // button loses its press, and coming back over it does not restore the click.
    MoveTo(c + glm::vec2(0, 40));
    EXPECT_FALSE(item->IsPressed());
    Release(c);
    EXPECT_EQ(Clicks(clicks), 0);
    // The second drag comes from the release, which is 40 pixels away from the last move.
    const std::vector<std::string> expected = {"List.begin", "List.drag", "List.drag", "List.end"};
    EXPECT_EQ(events, expected);
}

TEST_F(PointerTest, ElementsAreFoundAndClickedByPathForAutomation) {
    Object* menu = &MakeCanvas("Menu")->GetObject();
    Object* panel = &MakeRect("Panel", menu, {0, 0}, {1000, 800})->GetObject();
    Button* play = MakeButton("Play", panel, {0, 200}, {300, 150});
    Button* settings = MakeButton("Settings", panel, {0, 0}, {300, 150});
    settings->GetObject().SetActive(false);
    Button* shop = MakeButton("Shop", panel, {0, -200}, {300, 150});
    shop->interactable = false;
    MakeRect("Title", panel, {0, 350}, {600, 100})->GetObject().AddComponent<Text>()->text = "Menu";
    // Two screens with an element of the same name: the shown one wins.
    Object* winScreen = &MakeRect("WinScreen", menu, {0, 0}, {1920, 1080})->GetObject();
    Object* loseScreen = &MakeRect("LoseScreen", menu, {0, 0}, {1920, 1080})->GetObject();
    Button* winContinue = MakeButton("Continue", winScreen, {0, -300}, {300, 150});
    MakeButton("Continue", loseScreen, {0, -300}, {300, 150});
    loseScreen->SetActive(false);
    const int playClicks = CountClicks(play);
    const int continueClicks = CountClicks(winContinue);

    const struct {
        const char* path;
        bool clicked;
    } cases[] = {
        {"Menu/Panel/Play", true}, {"/Menu/Panel/Play", true}, {"Panel/Play", true}, {"Play", true},
        {"Nope", false}, {"Settings", false}, {"Shop", false}, {"Title", false}, {"Continue", true},
    };
    for (const auto& c : cases) {
        ScopedLogCapture log;
        EXPECT_EQ(ui.ClickByPath(c.path), c.clicked) << c.path;
        // A capture is made anew for each case, so an empty log goes with a click and a line with
        // a refusal.
        EXPECT_EQ(log.Sink().Lines().empty(), c.clicked) << c.path << ": a refusal says why in one line";
    }
    // Four of the paths lead to Play.
    EXPECT_EQ(Clicks(playClicks), 4);
    EXPECT_EQ(Clicks(continueClicks), 1);
    EXPECT_EQ(ui.Find("Continue"), &winContinue->GetObject());

    auto rect = ui.ScreenRectOf("Play");
    ASSERT_TRUE(rect.has_value());
    EXPECT_EQ(rect->min, play->GetObject().GetComponent<RectTransform>()->ScreenRect().min);
    // WinScreen is a later sibling spanning the whole canvas, yet it has no image and lets the tap
    // through to Play.
    Tap(rect->Center());  // the automation's other way: a real tap at the reported rect
    EXPECT_EQ(Clicks(playClicks), 5);
    EXPECT_FALSE(ui.ScreenRectOf("Nope").has_value());
}

}  // namespace
}  // namespace gr
