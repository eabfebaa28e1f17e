/*
 * Builds the local ad network's screens out of engine UI objects and keeps them in step with the
 * network's state. Build creates the hierarchy and holds references to the parts that change;
 * Refresh then copies the network's state into them. Input goes the other way: the buttons call
 * the network singleton and leave the overlay alone, so a tap becomes visible at a later Refresh.
 * The driver component on the root ticks the network first and refreshes afterwards, so a frame
 * shows the result of its own tick.
 */
#include "engine/sdk/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/scene/engine.h"
#include "engine/sdk/local_ads.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace {

// Above every canvas of the game.
constexpr int kSortOrder = 30000;
// The banner's height in canvas units of the 1080 x 1920 reference (a 50-point phone banner).
constexpr float kBannerHeight = 150;

// Made-up games the creatives advertise, with their colours.
struct Creative {
    const char* Headline;
    // Refresh pastes this and the headline into rich text, with this line at half size, so angle
    // brackets in either could be read as tags.
    const char* Line;
    Color Tint;
};
// Refresh indexes this with the network's creative number modulo the table size, so entries can be
// added freely but the table must not become empty. Creative 5 of these four gives index 1, PUZZLE
// PETALS.
constexpr Creative kCreatives[] = {
    {"HIVE QUEST", "Build the biggest hive in the meadow!", {0.98f, 0.76f, 0.18f, 1}},
    {"PUZZLE PETALS", "Match flowers, grow a garden.", {0.90f, 0.35f, 0.55f, 1}},
    {"TURBO SNAIL", "The slowest racer wins. Really.", {0.30f, 0.70f, 0.45f, 1}},
    {"COSMIC CARROT", "Farm on the moon. Harvest stars.", {0.95f, 0.50f, 0.20f, 1}},
};

// The RectTransform is added here so that Stretch and Place can work on the result straight away.
// Passing false to SetParent means the world pose is not kept.
GameObject* Child(GameObject& parent, const char* name) {
    GameObject* object = GameObject::Create(name);
    object->GetTransform().SetParent(&parent.GetTransform(), false);
    object->AddComponent<RectTransform>();
    return object;
}

// Dereferences without a check, so the object must already have a RectTransform, as those made by
// Child do.
RectTransform& RectOf(GameObject& object) {
    return *object.GetComponent<RectTransform>();
}

// Stretches `object` over its parent with the given margins (left, bottom, right, top).
void Stretch(GameObject& object, float left = 0, float bottom = 0, float right = 0, float top = 0) {
    RectTransform& rect = RectOf(object);
    rect.SetAnchors(Vector2(0, 0), Vector2(1, 1));
    rect.SetOffsetMin(Vector2(left, bottom));
    // The upper offset is measured from the parent's top-right corner, so inward margins become
    // negative: right 60 and top 300 give (-60, -300).
    rect.SetOffsetMax(Vector2(-right, -top));
}

// Places `object` at an anchor point of its parent with a pivot, an offset and a size.
void Place(GameObject& object, Vector2 anchor, Vector2 pivot, Vector2 offset, Vector2 size) {
    RectTransform& rect = RectOf(object);
    // With both anchors on one point, the size delta is the full size instead of a difference from
    // the parent's size. The close button uses anchor and pivot (1, 1) with offset (-40, -40),
    // which puts its top-right corner 40 units inside the parent's.
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition(offset);
    rect.SetSizeDelta(size);
}

// An object with a Button needs `hit` true here, because the labels made by AddText do not take
// the pointer.
Image* AddImage(GameObject& object, Color color, bool hit) {
    Image* image = object.AddComponent<Image>();
    image->SetColor(color);
    image->SetRaycastTarget(hit);
    return image;
}

Text* AddText(GameObject& object, std::string_view text, float size, Color color,
              TextAlignment alignment = TextAlignment::MiddleCenter) {
    Text* label = object.AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(alignment);
    // A tap on a label has to reach the image and button under it.
    label->SetRaycastTarget(false);
    label->SetBestFit(true);
    return label;
}

// Refresh calls this every frame, so SetActive runs only when the state really changes. An empty
// reference is ignored.
void Show(const Ref<GameObject>& object, bool shown) {
    if (object && object->ActiveSelf() != shown)
        object->SetActive(shown);
}

// The ad's network name is added only in the Ready state, giving "Rewarded: ready (name)"; in
// other states the line ends with the state.
std::string UnitLine(const char* name, const LocalAdNetwork::Unit& unit) {
    const char* state = "idle";
    switch (unit.State) {
        case LocalAdNetwork::UnitState::Idle:
            state = "idle";
            break;
        case LocalAdNetwork::UnitState::Loading:
            state = "loading";
            break;
        case LocalAdNetwork::UnitState::Ready:
            state = "ready";
            break;
        case LocalAdNetwork::UnitState::Showing:
            state = "showing";
            break;
    }
    std::string line = std::string(name) + ": " + state;
    if (unit.State == LocalAdNetwork::UnitState::Ready)
        line += " (" + unit.Loaded.NetworkName + ")";
    return line;
}

}  // namespace

void AdOverlayDriver::OnUpdate() {
    LocalAdNetwork& network = LocalAdNetwork::Instance();
    // Unscaled time keeps an ad's clock running while the game slows or pauses its own time.
    network.Tick(Time::UnscaledDeltaTime());
    if (network.overlay_)
        network.overlay_->Refresh(network);
}

bool AdOverlay::Build() {
    if (!Engine::Current())
        return false;
    GameObject* root = GameObject::Create("LocalAdNetwork");
    // Scene changes destroy the objects of non-persistent scenes, and the overlay has to outlive
    // them.
    MarkPersistent(*root);
    root->AddComponent<RectTransform>();
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->SetSortOrder(kSortOrder);
    // The driver sits on the root, which stays active, and not on a panel: a hidden panel would
    // get no updates and could not bring itself back.
    root->AddComponent<AdOverlayDriver>();
    root_ = root;
    LocalAdNetwork& network = LocalAdNetwork::Instance();

    // --- the full-screen ad ---
    GameObject* fullscreen = Child(*root, "AdFullscreen");
    Stretch(*fullscreen);
    AddImage(*fullscreen, Color{0.05f, 0.05f, 0.08f, 1}, true);  // opaque, as on a phone
    fullscreen_ = fullscreen;

    // On a 1080-wide canvas the title spans 50 to 870 and the close button 920 to 1040, which
    // leaves 50 units between them.
    GameObject* title = Child(*fullscreen, "AdTitle");
    // Left of the close button, which keeps the top-right corner.
    Place(*title, Vector2(0, 1), Vector2(0, 1), Vector2(50, -60), Vector2(820, 80));
    title_ = AddText(*title, "", 44, Color{0.85f, 0.85f, 0.9f, 1}, TextAlignment::MiddleLeft);

    GameObject* creative = Child(*fullscreen, "AdCreative");
    // On a 1920-high canvas this spans 420 to 1620 from the bottom, clear of the countdown (150 to
    // 240) below and the title (1780 to 1860) above.
    Place(*creative, Vector2(0.5f, 0.5f), Vector2(0.5f, 0.5f), Vector2(0, 60), Vector2(900, 1200));
    creative_ = AddImage(*creative, Color::White(), true);
    // The listener captures nothing and looks the network up when tapped, so it holds no pointer
    // to this overlay.
    if (Button* tap = creative->AddComponent<Button>())
        tap->OnClick().AddListener(*creative, [] { LocalAdNetwork::Instance().ClickShowingAd(); });

    GameObject* headline = Child(*creative, "AdHeadline");
    // These margins leave 780 x 600 of the 900 x 1200 creative for the text.
    Stretch(*headline, 60, 300, 60, 300);
    headline_ = AddText(*headline, "", 96, Color{0.1f, 0.08f, 0.05f, 1});

    GameObject* countdown = Child(*fullscreen, "AdCountdown");
    Place(*countdown, Vector2(0.5f, 0), Vector2(0.5f, 0), Vector2(0, 150), Vector2(900, 90));
    countdown_ = AddText(*countdown, "", 52, Color::White());

    GameObject* track = Child(*fullscreen, "AdProgressTrack");
    Place(*track, Vector2(0.5f, 0), Vector2(0.5f, 0), Vector2(0, 100), Vector2(900, 24));
    AddImage(*track, Color{1, 1, 1, 0.2f}, false);
    GameObject* progress = Child(*track, "AdProgress");
    Stretch(*progress);
    progress_ = AddImage(*progress, Color{0.98f, 0.8f, 0.2f, 1}, false);
    // A filled image draws only a fraction of itself, so Refresh sets one number instead of
    // resizing the bar.
    progress_->SetType(ImageType::Filled);
    progress_->SetFillMethod(FillMethod::Horizontal);
    progress_->SetFillOrigin(static_cast<int>(OriginHorizontal::Left));

    GameObject* close = Child(*fullscreen, "AdCloseButton");
    Place(*close, Vector2(1, 1), Vector2(1, 1), Vector2(-40, -40), Vector2(120, 120));
    AddImage(*close, Color{1, 1, 1, 0.9f}, true);
    // Refresh does not hide this button during the countdown, so what an early tap means is
    // decided in CloseShowingAd.
    if (Button* button = close->AddComponent<Button>())
        button->OnClick().AddListener(*close, [] { LocalAdNetwork::Instance().CloseShowingAd(); });
    GameObject* cross = Child(*close, "AdCloseLabel");
    Stretch(*cross);
    AddText(*cross, "X", 64, Color{0.1f, 0.1f, 0.1f, 1});

    // --- the banner strip ---
    GameObject* banner = Child(*root, "AdBanner");
    RectTransform& bannerRect = RectOf(*banner);
    // The anchors span the parent's width, so a width delta of 0 means full width, while the
    // height is absolute because both anchors share one y.
    bannerRect.SetAnchors(Vector2(0, 0), Vector2(1, 0));
    bannerRect.SetPivot(Vector2(0.5f, 0));
    bannerRect.SetAnchoredPosition(Vector2(0, 0));
    bannerRect.SetSizeDelta(Vector2(0, kBannerHeight));
    bannerRect_ = &bannerRect;
    bannerImage_ = AddImage(*banner, Color::White(), true);
    if (Button* tap = banner->AddComponent<Button>())
        tap->OnClick().AddListener(*banner, [] { LocalAdNetwork::Instance().ClickBanner(); });
    GameObject* bannerText = Child(*banner, "AdBannerText");
    Stretch(*bannerText, 40, 10, 40, 10);
    AddText(*bannerText, "Ad  |  HIVE QUEST - build the biggest hive in the meadow!", 40,
            Color{0.15f, 0.15f, 0.2f, 1});
    // Kept apart from the banner because a visible banner without a fill shows its background but
    // no text.
    bannerText_ = bannerText;

    // --- the cross-promotion rectangle ---
    GameObject* promo = Child(*root, "AdCrossPromo");
    // No position or size is set here; Refresh derives both from the network's cross-promotion
    // state.
    crossPromoRect_ = &RectOf(*promo);
    AddImage(*promo, Color{0.25f, 0.55f, 0.95f, 1}, true);
    GameObject* promoText = Child(*promo, "AdCrossPromoText");
    Stretch(*promoText, 10, 10, 10, 10);
    AddText(*promoText, "MORE GAMES\n<size=70%>Turbo Snail</size>", 48, Color::White());

    // --- the debugging screen ---
    GameObject* debuggerObject = Child(*root, "AdDebugger");
    Stretch(*debuggerObject, 60, 200, 60, 200);
    AddImage(*debuggerObject, Color{0.12f, 0.12f, 0.16f, 0.97f}, true);
    GameObject* debuggerText = Child(*debuggerObject, "AdDebuggerText");
    // The bottom margin of 200 leaves room for the close button, which takes 40 to 160.
    Stretch(*debuggerText, 40, 200, 40, 40);
    debuggerText_ = AddText(*debuggerText, "", 40, Color::White(), TextAlignment::UpperLeft);
    // Fixed size, so the listing does not change scale as its lines grow and shrink.
    debuggerText_->SetBestFit(false);
    GameObject* debuggerClose = Child(*debuggerObject, "AdDebuggerCloseButton");
    Place(*debuggerClose, Vector2(0.5f, 0), Vector2(0.5f, 0), Vector2(0, 40), Vector2(400, 120));
    AddImage(*debuggerClose, Color{0.9f, 0.9f, 0.95f, 1}, true);
    if (Button* button = debuggerClose->AddComponent<Button>())
        button->OnClick().AddListener(*debuggerClose,
                                      [] { LocalAdNetwork::Instance().CloseDebugger(); });
    GameObject* debuggerCloseLabel = Child(*debuggerClose, "AdDebuggerCloseLabel");
    Stretch(*debuggerCloseLabel);
    AddText(*debuggerCloseLabel, "CLOSE", 48, Color{0.1f, 0.1f, 0.1f, 1});
    debugger_ = debuggerObject;

    // Drawing order: the banner and the cross promotion under a full-screen ad, the debugging
    // screen over everything.
    fullscreen->GetTransform().SetAsLastSibling();
    // This must come after the call for the full-screen ad, since the last one moved ends up on
    // top.
    debuggerObject->GetTransform().SetAsLastSibling();
    fullscreen->SetActive(false);
    banner->SetActive(false);
    promo->SetActive(false);
    debuggerObject->SetActive(false);
    banner_ = banner;
    crossPromo_ = promo;
    // Marks that nothing is drawn yet, so the first full-screen ad sets its colour and text even
    // for creative 0. A rebuild needs the reset too, because its new labels are blank.
    shownCreative_ = ~0ull;
    // Shows at once what the network already has visible, such as a banner requested before the
    // objects existed.
    Refresh(network);
    return true;
}

// The references are tested one by one, so a part that no longer exists is skipped while the
// others are still updated.
void AdOverlay::Refresh(const LocalAdNetwork& network) {
    if (!root_)
        return;

    const bool fullscreen = network.IsShowingFullscreenAd();
    Show(fullscreen_, fullscreen);
    if (fullscreen) {
        const LocalAdNetwork::ShowingAd& ad = network.Showing();
        const bool rewarded = ad.Rewarded;
        if (title_)
            title_->SetText(rewarded ? "Rewarded ad  -  Local Ad Network"
                                     : "Interstitial ad  -  Local Ad Network");
        // The creative is fixed for the length of an ad, so its text is built only when the number
        // changes.
        if (shownCreative_ != network.Creative()) {
            shownCreative_ = network.Creative();
            const Creative& look = kCreatives[network.Creative() % std::size(kCreatives)];
            if (creative_)
                creative_->SetColor(look.Tint);
            if (headline_)
                headline_->SetText(std::string(look.Headline) + "\n<size=50%>" + look.Line +
                                   "</size>\n\n<size=40%>Tap to learn more</size>");
        }
        // Rounded up so that a started second still counts: 0.2 s left reads as 1, and the final
        // text appears only at zero.
        const int secondsLeft = static_cast<int>(std::ceil(network.SecondsLeft()));
        if (countdown_) {
            if (rewarded) {
                countdown_->SetText(secondsLeft > 0
                                        ? "Reward in " + std::to_string(secondsLeft) + " s"
                                        : std::string("Reward granted"));
            } else {
                countdown_->SetText(secondsLeft > 0
                                        ? "Ad closes in " + std::to_string(secondsLeft) + " s"
                                        : std::string(""));
            }
        }
        // The length check avoids dividing by zero, and the clamp keeps the bar full when a tick
        // overshoots: 31 s of 30 gives 1.
        if (progress_ && ad.Length > 0)
            progress_->SetFillAmount(std::clamp(ad.Elapsed / ad.Length, 0.0f, 1.0f));
    }

    const LocalAdNetwork::BannerState& banner = network.BannerStatus();
    Show(banner_, banner.Created && banner.Visible);
    // A hidden banner keeps its old look and layout; both are brought up to date in the same
    // Refresh that shows it.
    if (banner.Visible) {
        if (bannerImage_)
            bannerImage_->SetColor(banner.Background);
        Show(bannerText_, banner.Filled);
        if (bannerRect_) {
            // Positions other than these three are drawn at the bottom.
            const bool top = banner.Position == BannerPosition::TopLeft ||
                             banner.Position == BannerPosition::TopCenter ||
                             banner.Position == BannerPosition::TopRight;
            // An adaptive banner is a little taller, as phones give it the height that fits.
            const float height = banner.Adaptive ? kBannerHeight * 1.2f : kBannerHeight;
            // Anchors and pivot move to the same edge, so the height grows into the screen: 150
            // units, or 180 when adaptive.
            bannerRect_->SetAnchors(Vector2(0, top ? 1.0f : 0.0f), Vector2(1, top ? 1.0f : 0.0f));
            bannerRect_->SetPivot(Vector2(0.5f, top ? 1.0f : 0.0f));
            bannerRect_->SetAnchoredPosition(Vector2(0, 0));
            bannerRect_->SetSizeDelta(Vector2(0, height));
        }
    }

    const LocalAdNetwork::CrossPromoState& promo = network.CrossPromo();
    Show(crossPromo_, promo.Visible);
    if (promo.Visible && crossPromoRect_) {
        // The rectangle in percent of the screen (position) and of its smaller side (size), from
        // the top-left, turned about its centre; the SDK's rotation turns clockwise on screen.
        const Canvas* canvas = root_->GetComponent<Canvas>();
        const Vector2 size = canvas ? canvas->CanvasSize() : Vector2(1080, 1920);
        // On a 1080 x 1920 canvas, X 10, Y 50, Width 25 and Height 20 give a 270 x 216 rectangle
        // with its left at 108 and its top at 960, so the centre is placed at (243, -1068).
        const float side = std::min(size.x, size.y);
        const float width = promo.Width / 100.0f * side;
        const float height = promo.Height / 100.0f * side;
        const float left = promo.X / 100.0f * size.x;
        const float top = promo.Y / 100.0f * size.y;
        crossPromoRect_->SetAnchors(Vector2(0, 1), Vector2(0, 1));
        crossPromoRect_->SetPivot(Vector2(0.5f, 0.5f));
        // The pivot is the centre, hence the added halves; y is negative because it points up from
        // the top-left anchor.
        crossPromoRect_->SetAnchoredPosition(Vector2(left + width * 0.5f, -(top + height * 0.5f)));
        crossPromoRect_->SetSizeDelta(Vector2(width, height));
        crossPromoRect_->GetTransform().SetLocalEulerAngles(Vector3(0, 0, -promo.Rotation));
    }

    Show(debugger_, network.DebuggerShowing());
    // The text is rebuilt on each Refresh while the screen is open, so its values stay current.
    if (network.DebuggerShowing() && debuggerText_) {
        const LocalAdNetwork::Settings& settings = network.CurrentSettings();
        char fill[64];
        // The rate is a fraction: 0.75 prints as "75%".
        std::snprintf(fill, sizeof fill, "%.0f%%", settings.FillRate * 100.0f);
        std::string text = "LOCAL AD NETWORK - MEDIATION DEBUGGER\n\n";
        text += std::string("SDK: ") + (network.IsInitialized() ? "initialised" : "not started") +
                (network.SdkKeyGiven() ? ", key set" : ", no key") + "\n";
        text += std::string("Consent dialog: ") + ToString(settings.Consent) + "\n";
        text += "Country: " + settings.CountryCode + "\n";
        text += std::string("Fill rate: ") + fill + "\n";
        text += std::string("Next ad ends: ") + ToString(network.NextOutcome()) + "\n\n";
        text += UnitLine("Interstitial", network.InterstitialUnit()) + "\n";
        text += UnitLine("Rewarded", network.RewardedUnit()) + "\n";
        text += std::string("Banner: ") +
                (!banner.Created ? "not created"
                                 : (banner.Visible ? "showing" : "hidden") +
                                       std::string(banner.Filled ? ", filled" : ", no fill")) +
                "\n";
        text += std::string("Cross promo: ") +
                (!promo.Initialized ? "not initialised" : (promo.Visible ? "showing" : "hidden")) +
                "\n\nNetworks: Local Bidding, Local Exchange, Local House Ads";
        debuggerText_->SetText(text);
    }
}

void AdOverlay::Destroy() {
    // The children go with the root. The leading colons are needed because inside the class the
    // plain name means this method.
    if (root_)
        ::Destroy(root_.Get());
    // Makes Alive false and Refresh a no-op at once, without waiting for the engine to carry out
    // the destruction.
    root_.Reset();
}

REGISTER_COMPONENT(AdOverlayDriver);
