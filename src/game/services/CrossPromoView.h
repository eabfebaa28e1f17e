#pragma once
// Ties the ad mediation SDK's cross-promotion unit to a placeholder rectangle of the user
// interface: measures where the placeholder is on the screen, converts that into the SDK's
// percentages (position in percent of the screen's width and height from the top-left, size in
// percent of its smaller side) and shows or hides the unit there. The placeholder's object is
// active exactly while the unit shows. The rest of the game goes through AdManager's
// ShowCrossPromo and HideCrossPromo, which call the static Show() and Hide().

#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene.h"

class RectTransform;

class CrossPromoView final : public Component {
public:
    // The registered view, first looked up among the active views of the loaded scenes.
    static CrossPromoView* Singleton();
    // A view is registered and its unit shows.
    static bool Active();

    inline static Event<> OnCrossPromoShownEvent;
    inline static Event<> OnCrossPromoHiddenEvent;

    // On the registered view, if there is one.
    static void Show();
    static void Show(float xPercentage, float yPercentage, float widthPercentage,
                     float heightPercentage, float rotation);
    static void Hide();

    // Measures the placeholder (unrotated) and shows the unit over it.
    void ShowCrossPromo();
    void ShowCrossPromo(float xPercentage, float yPercentage, float widthPercentage,
                        float heightPercentage, float rotation);
    void HideCrossPromo();

    // Makes the placeholder visible for layout work: cyan, outlined, captioned.
    void ModifyPlaceholderImage();

    // The SDK's rectangle for a placeholder whose top-left and bottom-right corners are at these
    // screen points (pixels, origin bottom-left) on a screen of `screenWidth` x `screenHeight`,
    // turned by `zDegrees` (normalised to [0, 360)) about its z axis.
    struct Placement {
        float X = 0, Y = 0, Width = 0, Height = 0, Rotation = 0;
    };
    static Placement ToPercentages(Vector2 topLeft, Vector2 bottomRight, float screenWidth,
                                   float screenHeight, float zDegrees);

    bool IsShowing() const { return _active; }

    // Forgets the registered view and the event subscribers (a new start of the application).
    static void ResetStaticState();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

private:
    inline static Ref<CrossPromoView> _Singleton;

    Ref<RectTransform> rectTransform;
    bool _active = false;
    bool _CrossPromoWasOpen = false;
};
