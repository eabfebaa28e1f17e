/*
 * Simulates the review flow: a manager turns each request or launch into an operation whose result
 * is fixed from the current settings when it is made, but shown only from the next frame on. A
 * launch needs a ticket with a non-empty id to succeed. Settings and call counters live in the one
 * LocalStoreReview instance that all managers share, so Reset() also affects managers already
 * handed out.
 */
#include "engine/sdk/store_review_local.h"

#include <utility>

#include "platform/time.h"

namespace {

// An operation that completes in the frame after the one it was made in.
class LocalOperation final : public ReviewOperation {
public:
    LocalOperation(ReviewErrorCode error, ReviewTicket ticket)
        : error_(error), ticket_(std::move(ticket)), madeInFrame_(Time::FrameCount()) {}

    // Made in frame 10, the operation is running for all of frame 10 and done from frame 11 on;
    // until then the error and ticket read as NoError and empty.
    bool IsDone() const override { return Time::FrameCount() > madeInFrame_; }
    ReviewErrorCode Error() const override { return IsDone() ? error_ : ReviewErrorCode::NoError; }
    ReviewTicket Ticket() const override { return IsDone() ? ticket_ : ReviewTicket(); }
    std::string Describe() const override {
        return std::string("ReviewOperation(") + (IsDone() ? "done, " : "running, ") +
               ::ToString(Error()) + ")";
    }

private:
    ReviewErrorCode error_;
    ReviewTicket ticket_;
    int madeInFrame_;
};

class LocalManager final : public ReviewManager {
public:
    std::shared_ptr<ReviewOperation> RequestReviewFlow() override {
        LocalStoreReview& store = LocalStoreReview::Instance();
        // Counted before the settings are looked at, so refused requests count too, and a ticket
        // granted on the first request is review-1.
        store.CountRequest();
        const LocalStoreReview::Settings& settings = store.Config();
        if (!settings.StoreAvailable)
            return std::make_shared<LocalOperation>(ReviewErrorCode::PlayStoreNotFound,
                                                    ReviewTicket());
        if (settings.RequestFails)
            return std::make_shared<LocalOperation>(ReviewErrorCode::ErrorRequestingFlow,
                                                    ReviewTicket());
        return std::make_shared<LocalOperation>(
            ReviewErrorCode::NoError, ReviewTicket{"review-" + std::to_string(store.Requests())});
    }

    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewTicket& ticket) override {
        LocalStoreReview& store = LocalStoreReview::Instance();
        store.CountLaunch();
        // One error code covers all three causes, including the empty ticket that a failed request
        // yields.
        const bool fails =
            !store.Config().StoreAvailable || store.Config().LaunchFails || ticket.Id.empty();
        return std::make_shared<LocalOperation>(
            fails ? ReviewErrorCode::ErrorLaunchingFlow : ReviewErrorCode::NoError, ReviewTicket());
    }
};

}  // namespace

const char* ToString(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError:
            return "NoError";
        case ReviewErrorCode::ErrorRequestingFlow:
            return "ErrorRequestingFlow";
        case ReviewErrorCode::ErrorLaunchingFlow:
            return "ErrorLaunchingFlow";
        case ReviewErrorCode::PlayStoreNotFound:
            return "PlayStoreNotFound";
    }
    return "ErrorRequestingFlow";
}

LocalStoreReview& LocalStoreReview::Instance() {
    static LocalStoreReview instance;
    return instance;
}

void LocalStoreReview::Reset() {
    *this = LocalStoreReview();
}

std::unique_ptr<ReviewManager> StoreReview::CreateManager() {
    LocalStoreReview::Instance().CountManager();
    return std::make_unique<LocalManager>();
}
