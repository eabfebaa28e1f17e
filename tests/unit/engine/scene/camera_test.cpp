// Camera projections: the worked example and the round trips between spaces.

#include <gmock/gmock.h>

#include "core_fixture.h"
#include "platform/camera.h"

namespace {
// Compares component by component, so a failure names the axis that is off.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
}  // namespace

class Cameras : public CoreTest {
protected:
    Camera& MakeCamera() {
        // The aspect ratio of 1920 / 1080 enters every x coordinate below, so the expected numbers
        // hold only for this size.
        engine_->SetScreenSize(1920, 1080);
        GameObject* object = GameObject::Create("Main Camera");
        object->SetTag("MainCamera");
        object->GetTransform().SetPosition({0, 10, -10});
        object->GetTransform().SetEulerAngles({45, 0, 0});
        return *object->AddComponent<Camera>();
    }
};

TEST_F(Cameras, WorkedExampleLookingDown45Degrees) {
    Camera& camera = MakeCamera();
    EXPECT_EQ(camera.PixelWidth(), 1920);
    EXPECT_EQ(camera.PixelHeight(), 1080);
    // From the camera, the point is at offset (2, -10, 13). Along the 45-degree forward direction
    // its depth is (10 + 13) * 0.70711 = 16.26346, which is the z of the result.
    ExpectNear(camera.WorldToViewportPoint({2, 0, 3}), {0.55991f, 0.61296f, 16.26346f}, 1e-4f);
    // Viewport fractions times the pixel size: 0.55991 * 1920 is about 1075.02. The tolerance is
    // wider because scaling also magnifies rounding.
    ExpectNear(camera.WorldToScreenPoint({2, 0, 3}), {1075.02f, 662.00f, 16.26346f}, 2e-2f);
}

TEST_F(Cameras, ConversionsRoundTrip) {
    Camera& camera = MakeCamera();
    const Vector3 world(2, 0, 3);
    const Vector3 viewport = camera.WorldToViewportPoint(world);
    ExpectNear(camera.ViewportToWorldPoint(viewport), world, 1e-3f);
    const Vector3 screen = camera.ViewportToScreenPoint(viewport);
    ExpectNear(camera.ScreenToViewportPoint(screen), viewport, 1e-5f);
    const Ray ray = camera.ScreenPointToRay(screen);
    EXPECT_NEAR(Vec3::Magnitude(ray.Direction), 1.0f, 1e-5f);
    const Vector3 towardPoint = Vec3::Normalize(world - ray.Origin);
    ExpectNear(ray.Direction, towardPoint, 1e-4f);
    // The ray starts on the plane at depth 0.3 and not at the camera's position.
    ExpectNear(ray.Origin, camera.ViewportToWorldPoint({viewport.x, viewport.y, 0.3f}), 1e-5f);

    // The perspective `viewport` no longer applies after this switch, so the point is projected
    // again.
    camera.Orthographic = true;
    camera.OrthographicSize = 4;
    const Vector3 v = camera.WorldToViewportPoint(world);
    ExpectNear(camera.ViewportToWorldPoint(v), world, 1e-3f);
}

TEST_F(Cameras, MainIsTheFirstActiveEnabledTaggedCamera) {
    Camera& camera = MakeCamera();
    EXPECT_EQ(Camera::Main(), &camera);
    GameObject* other = GameObject::Create("Other");
    Camera* second = other->AddComponent<Camera>();
    other->SetTag("MainCamera");
    camera.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    // Each camera now fails for a different reason: one component is disabled, the other's object
    // is inactive.
    other->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    camera.SetEnabled(true);
    EXPECT_EQ(Camera::Main(), &camera);
}
