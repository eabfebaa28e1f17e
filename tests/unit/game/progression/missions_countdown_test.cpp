// The countdown text of the missions screen, by the largest unit left.

#include <gtest/gtest.h>

#include "game/ui/UIPanelMissions.h"

namespace {

using VeskStudios::UIPanelMissions;

TEST(MissionsCountdown, TheLargestUnitLeftChoosesTheForm) {
    struct Case {
        TimeSpan Left;
        const char* Text;
    };
    const Case cases[] = {
        {TimeSpan(1, 30, 5), "NEW MISSIONS IN: 1h 30m"},
        {TimeSpan(23, 5, 59), "NEW MISSIONS IN: 23h 5m"},
        {TimeSpan(1, 0, 0, 0), "NEW MISSIONS IN: 24h 0m"},  // just drawn: a whole day
        {TimeSpan(0, 59, 59), "NEW MISSIONS IN: 59m 59s"},
        {TimeSpan(0, 1, 30), "NEW MISSIONS IN: 1m 30s"},
        {TimeSpan(0, 12, 9), "NEW MISSIONS IN: 12m 9s"},
        {TimeSpan(0, 0, 42), "NEW MISSIONS IN: 42s "},
        {TimeSpan(0, 0, 42) + TimeSpan(9'999'999), "NEW MISSIONS IN: 42s "},
        {TimeSpan(), "NEW MISSIONS IN: 0s "},
        {TimeSpan(0, 0, -3), "NEW MISSIONS IN: 0s "},  // over, until the next tick draws
    };
    for (const Case& c : cases)
        EXPECT_EQ(UIPanelMissions::CountdownText(c.Left), c.Text) << c.Left.ToString();
}

}  // namespace
