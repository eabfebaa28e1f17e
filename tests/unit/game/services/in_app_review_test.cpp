// The in-app review request: the store's two asynchronous steps and their failures.

#include "engine/sdk/store_review_local.h"
#include "game/services/InAppReview.h"
#include "services_fixture.h"

namespace {

using InAppReviewTest = ServicesTest;

TEST_F(InAppReviewTest, WithoutAStoreTheRequestEndsWithStoreNotFound) {
    Log::Clear();
    InAppReview::Request();
    EXPECT_EQ(GameObject::Find("InAppReview"), &InAppReview::Instance()->GetGameObject());
    Frames(3);
    EXPECT_EQ(InAppReview::errorMessage, "PlayStoreNotFound");
    EXPECT_EQ(LoggedTexts(LogLevel::Info),
              (std::vector<std::string>{"Request ReviewFlow",
                                        "RequestFlow result: ReviewOperation(done, "
                                        "PlayStoreNotFound)"}));
    EXPECT_EQ(CountLog(LogLevel::Error, "PlayStoreNotFound"), 1);
    EXPECT_EQ(LocalStoreReview::Instance().Launches(), 0);
}

TEST_F(InAppReviewTest, WithAStoreTheDialogIsLaunchedWithTheTicket) {
    LocalStoreReview::Instance().Config().StoreAvailable = true;
    InAppReview::Request();
    Frames(4);
    EXPECT_EQ(InAppReview::errorMessage, "");
    EXPECT_EQ(LocalStoreReview::Instance().Launches(), 1);
    EXPECT_EQ(CountLog(LogLevel::Info, "Launch Review Flow"), 1);
    EXPECT_EQ(CountLog(LogLevel::Info, "LaunchFlow operation: ReviewOperation(done, NoError)"), 1);
    EXPECT_EQ(CountLog(LogLevel::Info, "RateApi Complete"), 1);
}

TEST_F(InAppReviewTest, FailuresEndWithTheErrorName) {
    struct Case {
        bool RequestFails;
        const char* Error;
        LogLevel Level;
    };
    // The two failures are logged at different levels, an error for the request step and plain
    // information for the launch step, so the level is part of each case.
    for (const Case& c : {Case{true, "ErrorRequestingFlow", LogLevel::Error},
                          Case{false, "ErrorLaunchingFlow", LogLevel::Info}}) {
        // The log is emptied for each case, since the counts below would otherwise include lines
        // of the previous one.
        Log::Clear();
        // The store is present and exactly one step fails: the second flag is the request, the
        // third its opposite, the launch.
        LocalStoreReview::Instance().Config() = {true, c.RequestFails, !c.RequestFails};
        InAppReview::Request();
        Frames(4);
        EXPECT_EQ(InAppReview::errorMessage, c.Error);
        EXPECT_EQ(CountLog(c.Level, c.Error), 1);
        EXPECT_EQ(CountLog(LogLevel::Info, "RateApi Complete"), 0);
    }
}

TEST_F(InAppReviewTest, EachRequestMakesItsOwnManager) {
    LocalStoreReview::Instance().Config().StoreAvailable = true;
    InAppReview::Request();
    // The pointer is kept just to be compared with the next manager and is not followed.
    const ReviewManager* first = InAppReview::CurrentManager();
    InAppReview::Request();  // before the first one has finished
    EXPECT_NE(InAppReview::CurrentManager(), first);
    Frames(4);
    EXPECT_EQ(LocalStoreReview::Instance().ManagersCreated(), 2);
    EXPECT_EQ(LocalStoreReview::Instance().Launches(), 2);  // both went through
    EXPECT_EQ(CountLog(LogLevel::Info, "RateApi Complete"), 2);
}

}  // namespace
