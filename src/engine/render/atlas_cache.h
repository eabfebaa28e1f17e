#pragma once
// Files in which the renderer keeps atlases it painted (the sprite and the font atlas), so that a
// later start reads them instead of painting them again (engine/base/cache_file.h). A file holds
// one atlas under a key made of everything the atlas is painted from: the input (the sprite
// sheet's text, the font file), the atlas' dimensions and the build of the code that paints it.

#include "engine/base/cache_file.h"

namespace render {

// When these parts of the sprite atlas' painter were compiled: a rebuilt painter may paint
// differently, so the atlases it cached are painted again.
const char* SpritePaintCompiled();  // sprite_paint.cpp
const char* SpriteSheetCompiled();  // sprite_sheet.cpp

using cache::CacheChecksum;
using cache::CacheReader;
using cache::CacheWriter;
using cache::HashBytes;
using cache::HashText;

}  // namespace render
