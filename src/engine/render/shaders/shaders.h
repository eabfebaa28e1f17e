#pragma once
// The renderer's GLSL sources, one .cpp per program beside this header. They are written in the
// common subset of GLSL 3.30 core and GLSL ES 3.00 and carry no #version line: the renderer puts
// the one its context speaks in front.

namespace render::shaders {

extern const char* const MeshVertex;
extern const char* const MeshFragment;
extern const char* const OverlayVertex;
extern const char* const OverlayFragment;
extern const char* const ScreenVertex;  // the full-viewport triangle of every screen pass
extern const char* const SkyFragment;
extern const char* const BlurCircleFragment;
extern const char* const BlurFragment;
extern const char* const CompositeFragment;
extern const char* const InterfaceVertex;
extern const char* const InterfaceFragment;

}  // namespace render::shaders
