#include "graphics_fixture.h"

void GraphicsTest::SetUp() {
    ASSERT_NO_FATAL_FAILURE(MakeRoot("beeline-graphics"));
    MakeAssetsFolder(root_);
    QuietStart();
    engine_ = std::make_unique<Engine>();
    Frames(1);  // the first frame has no delta; every later one advances time
}

void GraphicsTest::TearDown() {
    StopEngine();
    ReleaseFolders();
    Log::Clear();
}
