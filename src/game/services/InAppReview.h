#pragma once
// Asks the application store for its in-app rating dialog: a review ticket first, then the dialog
// launched with it, each an asynchronous step waited for frame by frame. Whether the dialog shows
// is the store's decision; the game learns nothing of what the player did. Failures end the
// request with the error code's name in errorMessage and in the log; nothing is retried.

#include <memory>
#include <optional>
#include <string>

#include "platform/object.h"
#include "platform/review.h"
#include "platform/routine.h"
#include "platform/scene.h"

class InAppReview final : public Component {
public:
    // The one instance, created with its persistent scene object "InAppReview" on first use.
    static InAppReview* Instance();
    // Starts a review request on the instance.
    static void Request();

    // The name of the last request's error code; empty when it had none.
    inline static std::string errorMessage;

    // The review manager of the latest request (each request makes its own); nullptr before any.
    static const ReviewManager* CurrentManager() { return _reviewManager.get(); }

    Routine RequestStoreReview();

    // Forgets the instance, the manager and the error (a new start of the application).
    static void ResetStaticState();

private:
    inline static Ref<InAppReview> _instance;
    inline static std::shared_ptr<ReviewManager> _reviewManager;
    inline static std::optional<ReviewTicket> _playReviewInfo;
};
