#include "game/services/InAppReview.h"

#include "platform/application.h"
#include "platform/log.h"

InAppReview* InAppReview::Instance() {
    if (InAppReview* live = _instance.Get())
        return live;
    if (Application::IsQuitting())
        return nullptr;
    GameObject* holder = GameObject::Create("InAppReview");
    MarkPersistent(*holder);
    _instance = holder->AddComponent<InAppReview>();
    return _instance.Get();
}

void InAppReview::Request() {
    if (InAppReview* review = Instance())
        review->StartRoutine(review->RequestStoreReview());
}

void InAppReview::ResetStaticState() {
    _instance.Reset();
    _reviewManager.reset();
    _playReviewInfo.reset();
    errorMessage.clear();
}

Routine InAppReview::RequestStoreReview() {
    // The routine keeps its own manager: a later request replaces _reviewManager, not this one's.
    const std::shared_ptr<ReviewManager> manager = StoreReview::CreateManager();
    _reviewManager = manager;
    errorMessage.clear();
    Log::Info("Request ReviewFlow");

    const std::shared_ptr<ReviewOperation> request = manager->RequestReviewFlow();
    // The waits capture plain pointers: the operations live in this routine's frame, and g++ 12
    // mishandles a capture with a destructor in a temporary of a co_await expression.
    const ReviewOperation* requestOperation = request.get();
    co_await WaitUntil([requestOperation] { return requestOperation->IsDone(); });
    Log::Info("RequestFlow result: " + request->Describe());
    if (request->Error() != ReviewErrorCode::NoError) {
        errorMessage = ToString(request->Error());
        Log::Error(errorMessage);
        co_return;
    }

    _playReviewInfo = request->Ticket();
    Log::Info("Launch Review Flow");
    const std::shared_ptr<ReviewOperation> launch = manager->LaunchReviewFlow(*_playReviewInfo);
    const ReviewOperation* launchOperation = launch.get();
    co_await WaitUntil([launchOperation] { return launchOperation->IsDone(); });
    Log::Info("LaunchFlow operation: " + launch->Describe());
    _playReviewInfo.reset();
    if (launch->Error() != ReviewErrorCode::NoError) {
        errorMessage = ToString(launch->Error());
        Log::Info(errorMessage);
    } else {
        Log::Info("RateApi Complete");
    }
}

REGISTER_COMPONENT(InAppReview);
