#pragma once
// The desktop stand-in of the social SDK: it records and logs what it is told. Initialisation
// completes at once, inside Init, and succeeds unless a test asked it to fail.

#include "platform/social.h"

class LocalSocialSdk {
public:
    static LocalSocialSdk& Instance();

    bool Initialized = false;
    int InitCalls = 0;
    int Activations = 0;
    // When set, the next initialisations report failure (the SDK stays uninitialised).
    bool FailInit = false;

    // Back to a fresh, uninitialised SDK (a new start of the application, for tests).
    void Reset() { *this = LocalSocialSdk(); }
};
