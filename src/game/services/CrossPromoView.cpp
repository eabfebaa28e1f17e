/*
 * Keeps one registered placeholder view and the SDK's cross-promotion unit in step. The static
 * calls forward to the registered view, which measures its rectangle, converts it to percentages
 * and passes them to the SDK. Enabling a view makes it the registered one and shows its unit;
 * disabling it hides the unit. The consent prompt takes the unit down while it is open, and
 * _active records whether the unit shows and guards both directions.
 */
#include "game/services/CrossPromoView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "game/services/VeskGDPR.h"
#include "platform/ads.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/ui.h"

CrossPromoView* CrossPromoView::Singleton() {
    if (!_Singleton)
        _Singleton = FindObjectOfType<CrossPromoView>();
    return _Singleton.Get();
}

bool CrossPromoView::Active() {
    // Reads the registration directly, so asking for the state never searches the scenes.
    const CrossPromoView* view = _Singleton.Get();
    return view && view->_active;
}

void CrossPromoView::Show() {
    if (CrossPromoView* view = Singleton())
        view->ShowCrossPromo();
}

void CrossPromoView::Show(float xPercentage, float yPercentage, float widthPercentage,
                          float heightPercentage, float rotation) {
    if (CrossPromoView* view = Singleton())
        view->ShowCrossPromo(xPercentage, yPercentage, widthPercentage, heightPercentage, rotation);
}

void CrossPromoView::Hide() {
    if (CrossPromoView* view = Singleton())
        view->HideCrossPromo();
}

void CrossPromoView::ResetStaticState() {
    _Singleton.Reset();
    OnCrossPromoShownEvent.Clear();
    OnCrossPromoHiddenEvent.Clear();
}

CrossPromoView::Placement CrossPromoView::ToPercentages(Vector2 topLeft, Vector2 bottomRight,
                                                        float screenWidth, float screenHeight,
                                                        float zDegrees) {
    // On a 1080 x 1920 screen, corners (270, 960) and (810, 420) give X 25, Y 50, and width and
    // height 540 / 1080 = 50 each. Y is subtracted from 100 because pixels count from the bottom
    // and the SDK from the top. The screen sides must not be 0; ShowCrossPromo checks that before
    // calling.
    const float smaller = std::min(screenWidth, screenHeight);
    Placement placement;
    placement.X = topLeft.x / screenWidth * 100.0f;
    placement.Y = 100.0f - topLeft.y / screenHeight * 100.0f;
    placement.Width = std::fabs(bottomRight.x - topLeft.x) / smaller * 100.0f;
    placement.Height = std::fabs(topLeft.y - bottomRight.y) / smaller * 100.0f;
    placement.Rotation = -zDegrees;
    return placement;
}

void CrossPromoView::ShowCrossPromo() {
    if (!rectTransform) {
        Log::Error("CrossPromoView: the placeholder has no RectTransform");
        return;
    }
    Transform& transform = GetGameObject().GetTransform();
    const Vector3 angles = transform.LocalEulerAngles();
    // fmod keeps the sign, so -90 stays -90 here and becomes 270 below.
    float a = std::fmod(angles.z, 360.0f);
    if (a < 0)
        a += 360.0f;
    // Measured unrotated; the canvases draw as screen overlays, so world corners are pixels.
    transform.SetLocalEulerAngles(Vector3(angles.x, angles.y, 0));
    Canvas::ForceUpdateCanvases();
    const std::array<Vector3, 4> corners = rectTransform->GetWorldCorners();
    // Restored before the screen size check, so the early return cannot leave the placeholder
    // unrotated.
    transform.SetLocalEulerAngles(Vector3(angles.x, angles.y, a));
    const Vector2 topLeft(corners[1].x, corners[1].y);
    const Vector2 bottomRight(corners[3].x, corners[3].y);
    const int width = Screen::Width();
    const int height = Screen::Height();
    if (width <= 0 || height <= 0)
        return;
    const Placement placement = ToPercentages(topLeft, bottomRight, static_cast<float>(width),
                                              static_cast<float>(height), a);
    ShowCrossPromo(placement.X, placement.Y, placement.Width, placement.Height, placement.Rotation);
}

void CrossPromoView::ShowCrossPromo(float xPercentage, float yPercentage, float widthPercentage,
                                    float heightPercentage, float rotation) {
    // A unit that already shows is not moved: new percentages take effect only after
    // HideCrossPromo.
    if (_active || VeskGDPR::Active())
        return;
    GetGameObject().SetActive(true);
    SetEnabled(true);
    // Activating this object does not activate its parents, so the registered view is checked in
    // the hierarchy before the SDK is asked for anything.
    CrossPromoView* registered = _Singleton.Get();
    if (!registered || !registered->GetGameObject().ActiveInHierarchy()) {
        Log::Warning("Attempting to show CrossPromo but it is not active in the hierarchy.");
        return;
    }
    AdMediationSdk& sdk = Ads::Mediation();
    if (!sdk.IsCrossPromoInitialized())
        sdk.InitializeCrossPromo();
    // Position and size are clamped separately: an X of -5 becomes 0 while the width stays the
    // same. The rotation is passed on as it is.
    sdk.ShowCrossPromo(std::clamp(xPercentage, 0.0f, 100.0f), std::clamp(yPercentage, 0.0f, 100.0f),
                       std::clamp(widthPercentage, 0.0f, 100.0f),
                       std::clamp(heightPercentage, 0.0f, 100.0f), rotation);
    // Set before the event, so its subscribers already see the unit as showing.
    _active = true;
    OnCrossPromoShownEvent.Invoke();
}

void CrossPromoView::HideCrossPromo() {
    // When no unit shows, nothing is touched: the object keeps its active state and no event is
    // raised.
    if (!_active)
        return;
    GetGameObject().SetActive(false);
    AdMediationSdk& sdk = Ads::Mediation();
    if (!sdk.IsCrossPromoInitialized())
        sdk.InitializeCrossPromo();
    sdk.HideCrossPromo();
    _active = false;
    OnCrossPromoHiddenEvent.Invoke();
}

void CrossPromoView::ModifyPlaceholderImage() {
    if (Image* image = GetComponent<Image>())
        image->SetColor(Color{0, 1, 1, 1});
    if (Outline* outline = GetComponent<Outline>())
        outline->SetEffectDistance(Vector2(3, 3));
    GameObject* caption = GameObject::Create("crossPromoText");
    caption->GetTransform().SetParent(&GetGameObject().GetTransform(), false);
    caption->GetTransform().SetLocalPosition(Vector3(0, 0, 0));
    caption->GetTransform().SetLocalRotation(Quat::Identity);
    caption->AddComponent<RectTransform>();
    Text* text = caption->AddComponent<Text>();
    text->SetText("Cross Promo Target");
    text->SetFont("Arial.ttf");
    text->SetBestFit(true);
    text->SetColor(Color::Black());
}

void CrossPromoView::OnCreate() {
    _Singleton = this;
    VeskGDPR::OnOpen.Subscribe(*this, [this] {
        // Remembered before Hide, which clears _active; otherwise closing the prompt would never
        // bring the unit back.
        _CrossPromoWasOpen = _active;
        Hide();
    });
    VeskGDPR::OnClosed.Subscribe(*this, [this] {
        // ShowCrossPromo refuses while VeskGDPR::Active() is true, so this works only if the
        // prompt no longer counts as active when OnClosed is raised.
        if (_CrossPromoWasOpen)
            Show();
    });
    rectTransform = GetComponent<RectTransform>();
}

void CrossPromoView::OnEnable() {
    // The previous view gives up its unit before this one takes over. The registration must come
    // before ShowCrossPromo, which tests the registered view and not the caller.
    if (CrossPromoView* other = _Singleton.Get(); other && other != this)
        other->HideCrossPromo();
    _Singleton = this;
    ShowCrossPromo();
    Log::Info("CrossPromoView OnEnable: " + GetGameObject().Name());
}

void CrossPromoView::OnStart() {
    // The image and outline only mark the area for layout work, so they are not drawn in the
    // running game.
    if (Image* image = GetComponent<Image>())
        image->SetEnabled(false);
    if (Outline* outline = GetComponent<Outline>())
        outline->SetEnabled(false);
    Log::Info("CrossPromoView OnStart: " + GetGameObject().Name() +
              " active: " + (_active ? "true" : "false"));
    // Takes down a unit that OnEnable has shown, so the view starts hidden and waits for a call to
    // Show.
    HideCrossPromo();
}

void CrossPromoView::OnDisable() {
    // Also covers a placeholder that is switched off by other code, so the unit does not stay on
    // screen without it.
    HideCrossPromo();
    Log::Info("CrossPromoView OnDisable: " + GetGameObject().Name());
}

REGISTER_COMPONENT(CrossPromoView);
