#pragma once
// What the content says things look like, read from the assets folder when the renderer starts:
// the sprite atlas of the pictures, the colours of bodies, and which motion a state name plays.
// The engine knows none of them by name.

#include "engine/render/animation_pose.h"
#include "engine/render/body_plan.h"
#include "engine/render/sprite_atlas.h"

namespace render {

struct Art {
    SpriteAtlas Sprites;
    BodyStyles Bodies;
    MotionNames Motions;

    // `spriteCache`: where the sprite atlas is kept between starts (see SpriteAtlas::FromAssets).
    static Art FromAssets(std::string_view spriteCache = {}) {
        return {SpriteAtlas::FromAssets(spriteCache), BodyStyles::FromAssets(),
                MotionNames::FromAssets()};
    }
};

}  // namespace render
