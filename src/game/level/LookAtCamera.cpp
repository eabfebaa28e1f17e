/*
 * Takes the main camera's transform from the game manager once at the start, then turns the object
 * to it each frame; without a camera it logs an error and stays unturned.
 */
#include "game/level/LookAtCamera.h"

#include "game/flow/GameManager.h"
#include "platform/camera.h"
#include "platform/log.h"

void LookAtCamera::OnStart() {
    GameManager* manager = GameManager::Instance();
    if (manager && manager->MainCamera) {
        Camera = &manager->MainCamera->GetTransform();
    } else {
        Log::Error("LookAtCamera on '" + Name() + "': the game manager has no main camera");
    }
}

void LookAtCamera::OnUpdate() {
    if (Camera)
        GetTransform().LookAt(*Camera, Vec3::Up);
}

REGISTER_COMPONENT(LookAtCamera);
