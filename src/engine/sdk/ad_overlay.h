#pragma once
// What the local ad network draws, made of engine UI objects under one persistent canvas that sorts
// above every screen of the game: a full-screen ad (a made-up creative, its countdown, a progress
// bar and a close button "AdCloseButton"), the banner strip, the cross-promotion rectangle and the
// network's debugging screen (closed with "AdDebuggerCloseButton"). Its component also drives the
// network once per frame. The objects are named so the automation's tap-ui reaches them; no SDK
// key or ad unit id is ever put on screen.

#include <cstdint>

#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"

class LocalAdNetwork;

// The per-frame driver on the overlay's root object.
class AdOverlayDriver final : public Component {
protected:
    void OnUpdate() override;
};

class AdOverlay {
public:
    // Makes the objects (persistent, all hidden); false without an engine.
    bool Build();
    // Whether the objects still exist (an engine that shut down destroyed them).
    bool Alive() const { return static_cast<bool>(root_); }
    // Brings what is on screen in line with the network's state.
    void Refresh(const LocalAdNetwork& network);
    // Destroys the objects.
    void Destroy();

private:
    Ref<GameObject> root_;
    Ref<GameObject> fullscreen_;
    Ref<Text> title_;
    Ref<Text> countdown_;
    Ref<Image> creative_;
    Ref<Text> headline_;
    Ref<Image> progress_;
    Ref<GameObject> banner_;
    Ref<RectTransform> bannerRect_;
    Ref<Image> bannerImage_;
    Ref<GameObject> bannerText_;
    Ref<GameObject> crossPromo_;
    Ref<RectTransform> crossPromoRect_;
    Ref<GameObject> debugger_;
    Ref<Text> debuggerText_;
    std::uint64_t shownCreative_ = ~0ull;  // the creative the full-screen ad was last drawn with

    friend class LocalAdNetwork;
};
