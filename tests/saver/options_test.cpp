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

const OptionCase OPTION_CASES[] = {
    {"NoOptionOpensItsOwnWindow", {}, nullptr, true, SAVER_OWN_WINDOW, 0, SAVER_DEFAULT_FPS},
    {"WindowIdInDecimal", {"-window-id", "20971527"}, nullptr, true, SAVER_WINDOW_ID, 20971527, SAVER_DEFAULT_FPS},
    {"WindowIdInHex", {"-window-id", "0x1400007"}, nullptr, true, SAVER_WINDOW_ID, 0x1400007, SAVER_DEFAULT_FPS},
    {"WindowIdInUpperHex", {"--window-id", "0X1A"}, nullptr, true, SAVER_WINDOW_ID, 0x1A, SAVER_DEFAULT_FPS},
    {"WindowIdIgnoresTheVariable", {"-window-id", "12"}, "0x99", true, SAVER_WINDOW_ID, 12, SAVER_DEFAULT_FPS},
    {"RootWithoutVariableIsTheRootWindow", {"-root"}, nullptr, true, SAVER_ROOT, 0, SAVER_DEFAULT_FPS},
    {"RootWithEmptyVariableIsTheRootWindow", {"-root"}, "", true, SAVER_ROOT, 0, SAVER_DEFAULT_FPS},
    {"RootTakesTheDaemonsWindow", {"-root"}, "0x2C00003", true, SAVER_ROOT, 0x2C00003, SAVER_DEFAULT_FPS},
    {"FrameRate", {"-fps", "12"}, nullptr, true, SAVER_OWN_WINDOW, 0, 12},
    {"FrameRateWithRoot", {"--root", "--fps", "1000"}, nullptr, true, SAVER_ROOT, 0, 1000},
    {"UnknownOption", {"-foo"}, nullptr, false, SAVER_OWN_WINDOW, 0, SAVER_DEFAULT_FPS},
    {"PlainArgument", {"window"}, nullptr, false, SAVER_OWN_WINDOW, 0, SAVER_DEFAULT_FPS},
    {"WindowIdMissing", {"-window-id"}, nullptr, false, SAVER_OWN_WINDOW, 0, SAVER_DEFAULT_FPS},
    {"WindowIdNotANumber", {"-window-id", "abc"}, nullptr, false, SAVER_OWN_WINDOW, 0, SAVER_DEFAULT_FPS},
    {"WindowIdTrailingText", {"-window-id", "12x"}, nullptr, false, SAVER_OWN_WINDOW, 0, SAVER_DEFAULT_FPS},
    {"WindowIdZero", {"-window-id", "0"}, nullptr, false, SAVER_OWN_WINDOW, 0, SAVER_DEFAULT_FPS},
    {"WindowIdNegative", {"-window-id", "-5"}, nullptr, false, SAVER_OWN_WINDOW, 0, SAVER_DEFAULT_FPS},
    {"WindowIdSigned", {"-window-id", "+5"}, nullptr, false, SAVER_OWN_WINDOW, 0, SAVER_DEFAULT_FPS},
    {"WindowIdEmptyHex", {"-window-id", "0x"}, nullptr, false, SAVER_OWN_WINDOW, 0, SAVER_DEFAULT_FPS},
    {"WindowIdBeyond32Bits", {"-window-id", "0x100000000"}, nullptr, false, SAVER_OWN_WINDOW, 0, SAVER_DEFAULT_FPS},
    {"RootWithBadVariable", {"-root"}, "window", false, SAVER_OWN_WINDOW, 0, SAVER_DEFAULT_FPS},
    {"BothTargets", {"-root", "-window-id", "5"}, nullptr, false, SAVER_OWN_WINDOW, 0, SAVER_DEFAULT_FPS},
    {"FrameRateZero", {"-fps", "0"}, nullptr, false, SAVER_OWN_WINDOW, 0, SAVER_DEFAULT_FPS},
    {"FrameRateTooHigh", {"-fps", "1001"}, nullptr, false, SAVER_OWN_WINDOW, 0, SAVER_DEFAULT_FPS},
    {"FrameRateMissing", {"-root", "-fps"}, nullptr, false, SAVER_OWN_WINDOW, 0, SAVER_DEFAULT_FPS},
    {"FrameRateNotANumber", {"-fps", "fast"}, nullptr, false, SAVER_OWN_WINDOW, 0, SAVER_DEFAULT_FPS},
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
