// Click dispatch through the frame loop: press and release on the same control, interactability,
// handlers found upward from the target and never below it, listeners, and when clicks run.

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/recording_audio.h"
#include "platform/audio_synth.h"
#include "platform/time.h"
#include "ui_fixture.h"

namespace {

// The engine has no sounds of its own; this program's sound bank holds one quiet click.
[[maybe_unused]] const bool kClickRegistered = audio::RegisterClips([](int rate) {
    audio::Clip click;
    click.Name = "Click";
    click.SampleRate = rate;
    // One fiftieth of a second at whatever rate is asked for: at 48000 samples per second, 960
    // samples.
    click.Samples.assign(static_cast<std::size_t>(rate / 50), 0.1f);
    return std::vector<audio::Clip>{click};
});

using Names = std::vector<std::string>;
// Hits a control placed at {0, 0}. To reach another control, tests add its offset to this point.
const Vector2 kCentre{540, 960};

// Records the frame number of each of its updates.
class FrameRecorder : public Component {
public:
    // Belongs to the test and must outlive the component's updates. Left null, the component
    // records nothing, which suits a test that needs only some component as an owner.
    std::vector<std::string>* Log = nullptr;

protected:
    void OnUpdate() override {
        if (Log)
            Log->push_back("update " + std::to_string(Time::FrameCount()));
    }
};

// Goes through four pointer paths. Only those that both start and end on A count as a click,
// whatever the pointer crosses in between.
TEST_F(UiTest, AClickNeedsPressAndReleaseOnTheSameButton) {
    Canvas& canvas = MakeCanvas();
    MakeButton("A", canvas, {-200, 0}, {200, 200});
    MakeButton("B", canvas, {200, 0}, {200, 200});
    const Vector2 a = kCentre + Vector2(-200, 0);
    const Vector2 b = kCentre + Vector2(200, 0);

    Press(a);
    EXPECT_TRUE(clicked_.empty());  // nothing on the press itself
    Release();
    EXPECT_EQ(clicked_, (Names{"A"}));

    clicked_.clear();
    // Neither button may react: A missed the release and B missed the press.
    Press(a);
    MoveTo(b);
    Release();
    EXPECT_TRUE(clicked_.empty());  // pressed A, released over B

    Press(a);
    MoveTo(kCentre + Vector2(0, 500));  // off every button
    MoveTo(a);
    Release();
    EXPECT_EQ(clicked_, (Names{"A"}));  // back over A before letting go

    clicked_.clear();
    Press({10, 10});  // pressed on nothing
    MoveTo(a);
    Release();
    EXPECT_TRUE(clicked_.empty());
}

TEST_F(UiTest, HeldButtonShowsThePressedTint) {
    Canvas& canvas = MakeCanvas();
    Button& button = MakeButton("A", canvas, {0, 0}, {200, 200});
    Image& image = *button.GetComponent<Image>();
    // The button tints its target graphic, so the colour checks below read this image.
    EXPECT_EQ(button.TargetGraphic(), &image);
    Press(kCentre);
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(image.Tint(), button.PressedColor);
    Release();
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(image.Tint(), button.NormalColor);
    // No frame runs between this call and the next check, so the tint has to change within the
    // call.
    button.SetInteractable(false);
    EXPECT_EQ(image.Tint(), button.DisabledColor);
    EXPECT_FLOAT_EQ(image.DrawColor().a, 0.5f);
}

TEST_F(UiTest, NonInteractableButtonsGetNoClickButStillBlock) {
    struct Case {
        const char* What;
        // The lambdas capture nothing, so they convert to a plain function pointer.
        void (*Lock)(Button&);
    };
    const Case cases[] = {
        {"own flag", [](Button& b) { b.SetInteractable(false); }},
        {"canvas group",
         [](Button& b) {
             // The group goes on the button's parent, the holder, so this case checks that a lock
             // on an ancestor reaches the button while its own flag is untouched.
             b.GetTransform()
                 .Parent()
                 ->GetGameObject()
                 .AddComponent<CanvasGroup>()
                 ->SetInteractable(false);
         }},
    };
    for (const Case& c : cases) {
        Canvas& canvas = MakeCanvas(std::string("Canvas ") + c.What);
        // Lies under the locked button and covers the tap point, so it would record a click if the
        // locked one let the tap through.
        MakeButton("Below", canvas, {0, 0}, {400, 400});
        RectTransform& holder = MakeBox("Holder", canvas, {0, 0}, {200, 200});
        Button& locked = MakeButton("Locked", holder, {0, 0}, {200, 200});
        c.Lock(locked);
        EXPECT_FALSE(locked.IsInteractable()) << c.What;
        clicked_.clear();
        Tap(kCentre);
        EXPECT_TRUE(clicked_.empty()) << c.What;  // neither the locked one nor the one below
        // Removes this case's controls before the next case puts its own at the same place.
        Destroy(canvas.GetGameObject());
        Frames();
    }
}

TEST_F(UiTest, EventsGoUpToTheNearestHandlerNeverBelow) {
    Canvas& canvas = MakeCanvas();
    Button& parent = MakeButton("Parent", canvas, {0, 0}, {400, 400});
    // The tap hits the icon, which handles no clicks, so the search moves to its parent, the
    // button.
    MakeImage("Icon", parent, {0, 0}, {100, 100});  // a plain image inside the button
    Tap(kCentre);
    EXPECT_EQ(clicked_, (Names{"Parent"}));

    // A plain image in front of a button, not inside it: the tap goes nowhere.
    clicked_.clear();
    // Lies over the right part of the parent button, but its own parent is the canvas. The search
    // climbs the hierarchy and does not look at what is behind the image.
    MakeImage("Sticker", canvas, {150, 0}, {100, 100});
    Tap(kCentre + Vector2(150, 0));
    EXPECT_TRUE(clicked_.empty());

    // A disabled button is no handler: the click goes on to the next one up.
    Button& child = MakeButton("Child", parent, {0, -120}, {100, 100});
    // Disabling the component differs from making it non-interactable: a non-interactable button
    // still swallows the click, a disabled one is passed over.
    child.SetEnabled(false);
    // This point lies within both the child and the parent, and clear of the icon.
    Tap(kCentre + Vector2(0, -120));
    EXPECT_EQ(clicked_, (Names{"Parent"}));
}

TEST_F(UiTest, ListenersCanBeRemovedAndDieWithTheirOwner) {
    Canvas& canvas = MakeCanvas();
    Button& button = MakeButton("A", canvas, {0, 0}, {200, 200});
    GameObject* owner = GameObject::Create("Owner");
    FrameRecorder* ownerThing = owner->AddComponent<FrameRecorder>();
    int owned = 0;
    // Ties the listener to the lifetime of a component instead of to the button.
    button.OnClick().AddListener(*ownerThing, [&owned] { ++owned; });
    // The other listener comes from MakeButton and records the name in clicked_.
    EXPECT_EQ(button.OnClick().ListenerCount(), 2u);
    Tap(kCentre);
    EXPECT_EQ(owned, 1);
    Destroy(owner);
    Frames();
    Tap(kCentre);
    EXPECT_EQ(owned, 1);
    // Destroying the owner took away only its own listener; the recording one heard both taps.
    EXPECT_EQ(clicked_, (Names{"A", "A"}));
    // This removes the recording listener too, so clicked_ stays at two entries after the next
    // tap.
    button.OnClick().RemoveAllListeners();
    Tap(kCentre);
    EXPECT_EQ(clicked_.size(), 2u);
}

TEST_F(UiTest, AClickThatClosesItsPanelLetsTheNextTapThrough) {
    Canvas& canvas = MakeCanvas();
    MakeButton("Play", canvas, {0, 0}, {300, 300});
    RectTransform& panel = MakeBox("Panel", canvas, {0, 0}, {1080, 1920});
    panel.GetGameObject().AddComponent<Image>();
    Button& close = MakeButton("Close", panel, {0, 0}, {200, 200});
    // Deactivates the button's own ancestor while its click is still being dispatched.
    close.OnClick().AddListener([&panel] { panel.GetGameObject().SetActive(false); });
    Tap(kCentre);
    EXPECT_EQ(clicked_, (Names{"Close"}));
    EXPECT_FALSE(panel.GetGameObject().ActiveSelf());
    // The same point now reaches Play, since the inactive panel no longer takes part in the hit
    // test.
    Tap(kCentre);
    EXPECT_EQ(clicked_, (Names{"Close", "Play"}));
}

TEST_F(UiTest, ACanvasInstallsThePointerProcessingByItself) {
    // Must come before MakeCanvas: the tap can only work afterwards if creating the canvas
    // installs the hook again.
    engine_->SetUiHook(nullptr);
    Canvas& canvas = MakeCanvas();
    MakeButton("A", canvas, {0, 0}, {200, 200});
    Tap(kCentre);
    EXPECT_EQ(clicked_, (Names{"A"}));
}

TEST_F(UiTest, AThrowingListenerIsLoggedAndTheOthersStillRun) {
    Canvas& canvas = MakeCanvas();
    Button& button = MakeButton("A", canvas, {0, 0}, {200, 200});
    button.OnClick().AddListener([] { throw std::runtime_error("broken handler"); });
    int after = 0;
    // The throwing listener sits between the recording one and this one, so the two checks cover
    // listeners on both sides of it.
    button.OnClick().AddListener([&after] { ++after; });
    Tap(kCentre);
    EXPECT_EQ(clicked_, (Names{"A"}));
    EXPECT_EQ(after, 1);
}

TEST_F(UiTest, ClicksRunInTheUpdatePhaseAfterGameUpdatesBeforeTweens) {
    Canvas& canvas = MakeCanvas();
    Button& button = MakeButton("A", canvas, {0, 0}, {200, 200});
    std::vector<std::string> log;
    GameObject::Create("Recorder")->AddComponent<FrameRecorder>()->Log = &log;
    float value = 0;
    button.OnClick().AddListener([&] {
        log.push_back("click " + std::to_string(Time::FrameCount()));
        // A tween made in the click moves in the same frame's tween pass.
        Tweens::To([&] { return value; }, [&](float v) { value = v; }, 10.0f, 1.0f)
            .SetEase(Ease::Linear)
            .OnUpdate([&] { log.push_back("tween " + std::to_string(Time::FrameCount())); });
    });
    Frames();
    Press(kCentre);
    // Drops the updates of earlier frames, leaving only what the frame run by Release records.
    log.clear();
    Release();
    // Read after Release, when the counter still holds the number of the frame that handled the
    // click.
    const int frame = Time::FrameCount();
    EXPECT_EQ(log, (std::vector<std::string>{"update " + std::to_string(frame),
                                             "click " + std::to_string(frame),
                                             "tween " + std::to_string(frame)}));
    EXPECT_GT(value, 0.0f);
}

}  // namespace

namespace {

TEST_F(UiTest, AClickPlaysTheButtonsClickSoundBeforeItsListeners) {
    // The recorder is shared by the whole program, so sounds left by another test would spoil the
    // counts.
    RecordingAudio::Instance().Reset();
    Canvas& canvas = MakeCanvas();
    Button& named = MakeButton("Named", canvas, {-200, 0}, {200, 200});
    named.ClickSound = "Click";
    std::vector<std::size_t> heardAtClick;
    // Stores how many sounds had been played when the listener ran. A first entry of 1 means the
    // sound came before the listener.
    named.OnClick().AddListener(
        [&] { heardAtClick.push_back(RecordingAudio::Instance().Played().size()); });
    MakeButton("Silent", canvas, {200, 0}, {200, 200});

    Tap(kCentre + Vector2(-200, 0));
    Tap(kCentre + Vector2(200, 0));
    named.Press();  // a click made by code is not the player's: no sound
    ASSERT_EQ(RecordingAudio::Instance().Played().size(), 1u);
    const PlayedSound& click = RecordingAudio::Instance().Played()[0];
    EXPECT_EQ(click.Clip, "Click");
    EXPECT_FLOAT_EQ(click.Pitch, 1.0f);
    // The second entry comes from Press() in code: the listener ran, but the count was still 1.
    // The tap on Silent added nothing.
    EXPECT_EQ(heardAtClick, (std::vector<std::size_t>{1, 1}));

    Time::SetTimeScale(0.2f);  // UI sounds ignore slow motion
    // A tap on a locked button must stay silent as well as clickless, so the count remains 1.
    named.SetInteractable(false);
    Tap(kCentre + Vector2(-200, 0));
    EXPECT_EQ(RecordingAudio::Instance().Played().size(), 1u);
    named.SetInteractable(true);
    Tap(kCentre + Vector2(-200, 0));
    ASSERT_EQ(RecordingAudio::Instance().Played().size(), 2u);
    EXPECT_FLOAT_EQ(RecordingAudio::Instance().Played()[1].Pitch, 1.0f);
    RecordingAudio::Instance().Reset();
}

}  // namespace
