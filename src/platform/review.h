#pragma once
// The application store's in-app review service: ask for a review ticket, then launch the store's
// rating dialog with it. Both steps are asynchronous operations that the game polls frame by frame;
// the game never learns what the player chose.

#include <memory>
#include <string>

// The service's error codes.
enum class ReviewErrorCode {
    NoError = 0,
    ErrorRequestingFlow = 1,
    ErrorLaunchingFlow = 2,
    PlayStoreNotFound = 3,
};
const char* ToString(ReviewErrorCode code);  // "NoError", "ErrorRequestingFlow", ...

// A ticket for one review dialog, handed out by a successful request.
struct ReviewTicket {
    std::string Id;
};

// One asynchronous step. Poll IsDone() once per frame; Error() and the ticket are valid once done.
class ReviewOperation {
public:
    virtual ~ReviewOperation() = default;
    virtual bool IsDone() const = 0;
    virtual ReviewErrorCode Error() const = 0;
    // The ticket of a successful request; empty for a launch or a failure.
    virtual ReviewTicket Ticket() const = 0;
    // A readable form for the log: "ReviewOperation(done, NoError)".
    virtual std::string Describe() const = 0;
};

// A review manager: made anew for every request.
class ReviewManager {
public:
    virtual ~ReviewManager() = default;
    virtual std::shared_ptr<ReviewOperation> RequestReviewFlow() = 0;
    virtual std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewTicket& ticket) = 0;
};

namespace StoreReview {
// A new manager of the store review service.
std::unique_ptr<ReviewManager> CreateManager();
}  // namespace StoreReview
