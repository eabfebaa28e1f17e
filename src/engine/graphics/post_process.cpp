// Post-processing volumes.

#include <string>

#include "platform/graphics_post.h"
#include "platform/log.h"

REGISTER_COMPONENT(PostProcessVolume);

void PostProcessVolume::Fields(FieldVisitor& f) {
    f("Profile", profile_);
    f("IsGlobal", isGlobal_);
    f("Weight", weight_);
}

// Looks at the profile once, at creation, and only reports: the profile is left unchanged, and a
// kind put in later is not checked here.
void PostProcessVolume::OnCreate() {
    for (const std::string& kind : profile_.Kinds()) {
        if (!VolumeProfile::IsKnownKind(kind)) {
            Log::Warning("Post-processing volume on '" + Name() + "' lists an unknown override '" +
                         kind + "'; it is ignored");
        }
    }
}
