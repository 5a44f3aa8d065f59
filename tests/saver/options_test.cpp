// The saver's command line and XSCREENSAVER_WINDOW.
#include "saver/saver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct OptionCase {
    const char* name;
    std::vector<const char*> arguments;  // after the program's name
    const char* screensaverWindow;       // XSCREENSAVER_WINDOW, none if unset
    bool accepted;
    SaverTarget target;
    std::uint64_t windowId;
    int framesPerSecond;
};

// The frame rate when none is given.
constexpr int FPS = SAVER_DEFAULT_FPS;

const OptionCase OPTION_CASES[] = {
    {"NoOptionOpensItsOwnWindow", {}, nullptr, true, SAVER_OWN_WINDOW, 0, FPS},
    {"WindowIdInDecimal", {"-window-id", "20971527"}, nullptr, true, SAVER_WINDOW_ID, 20971527, FPS},
    {"WindowIdInHex", {"-window-id", "0x1400007"}, nullptr, true, SAVER_WINDOW_ID, 0x1400007, FPS},
    {"WindowIdInUpperHex", {"--window-id", "0X1A"}, nullptr, true, SAVER_WINDOW_ID, 0x1A, FPS},
    {"WindowIdIgnoresTheVariable", {"-window-id", "12"}, "0x99", true, SAVER_WINDOW_ID, 12, FPS},
    {"RootWithoutVariableIsTheRootWindow", {"-root"}, nullptr, true, SAVER_ROOT, 0, FPS},
    {"RootWithEmptyVariableIsTheRootWindow", {"-root"}, "", true, SAVER_ROOT, 0, FPS},
    {"RootTakesTheDaemonsWindow", {"-root"}, "0x2C00003", true, SAVER_ROOT, 0x2C00003, FPS},
    {"FrameRate", {"-fps", "12"}, nullptr, true, SAVER_OWN_WINDOW, 0, 12},
    {"FrameRateWithRoot", {"--root", "--fps", "1000"}, nullptr, true, SAVER_ROOT, 0, 1000},
    {"UnknownOption", {"-foo"}, nullptr, false, SAVER_OWN_WINDOW, 0, FPS},
    {"PlainArgument", {"window"}, nullptr, false, SAVER_OWN_WINDOW, 0, FPS},
    {"WindowIdMissing", {"-window-id"}, nullptr, false, SAVER_OWN_WINDOW, 0, FPS},
    {"WindowIdNotANumber", {"-window-id", "abc"}, nullptr, false, SAVER_OWN_WINDOW, 0, FPS},
    {"WindowIdTrailingText", {"-window-id", "12x"}, nullptr, false, SAVER_OWN_WINDOW, 0, FPS},
    {"WindowIdZero", {"-window-id", "0"}, nullptr, false, SAVER_OWN_WINDOW, 0, FPS},
    {"WindowIdNegative", {"-window-id", "-5"}, nullptr, false, SAVER_OWN_WINDOW, 0, FPS},
    {"WindowIdSigned", {"-window-id", "+5"}, nullptr, false, SAVER_OWN_WINDOW, 0, FPS},
    {"WindowIdEmptyHex", {"-window-id", "0x"}, nullptr, false, SAVER_OWN_WINDOW, 0, FPS},
    {"WindowIdBeyond32Bits", {"-window-id", "0x100000000"}, nullptr, false, SAVER_OWN_WINDOW, 0, FPS},
    {"RootWithBadVariable", {"-root"}, "window", false, SAVER_OWN_WINDOW, 0, FPS},
    {"BothTargets", {"-root", "-window-id", "5"}, nullptr, false, SAVER_OWN_WINDOW, 0, FPS},
    {"FrameRateZero", {"-fps", "0"}, nullptr, false, SAVER_OWN_WINDOW, 0, FPS},
    {"FrameRateTooHigh", {"-fps", "1001"}, nullptr, false, SAVER_OWN_WINDOW, 0, FPS},
    {"FrameRateMissing", {"-root", "-fps"}, nullptr, false, SAVER_OWN_WINDOW, 0, FPS},
    {"FrameRateNotANumber", {"-fps", "fast"}, nullptr, false, SAVER_OWN_WINDOW, 0, FPS},
};

class SaverOptionsTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(SaverOptionsTest, ParsesOrRefuses) {
    const OptionCase& test = GetParam();
    std::vector<const char*> argv{"tessavine-saver"};
    argv.insert(argv.end(), test.arguments.begin(), test.arguments.end());
    SaverOptions options{};
    testing::internal::CaptureStderr();
    const bool accepted =
        ParseSaverOptions(static_cast<int>(argv.size()), argv.data(), test.screensaverWindow, &options);
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_EQ(accepted, test.accepted) << errors;
    if (!accepted) {
        // One line saying what is wrong, then the usage line.
        EXPECT_NE(errors.find(SAVER_USAGE), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
        return;
    }
    EXPECT_EQ(errors, "");
    EXPECT_EQ(options.target, test.target);
    EXPECT_EQ(options.windowId, test.windowId);
    EXPECT_EQ(options.framesPerSecond, test.framesPerSecond);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, SaverOptionsTest, ::testing::ValuesIn(OPTION_CASES),
                         [](const ::testing::TestParamInfo<OptionCase>& info) { return info.param.name; });

}  // namespace
