#include "graphics_fixture.h"

void GraphicsTest::SetUp() {
    ASSERT_NO_FATAL_FAILURE(StartEngineInTempAssets("beeline-graphics"));
    Frames(1);  // the first frame has no delta; every later one advances time
}

void GraphicsTest::TearDown() {
    StopEngine();
    ReleaseFolders();
    Log::Clear();
}
