// The saver's command line and XSCREENSAVER_WINDOW.
#include "saver/saver.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// One row of the table: what goes into ParseSaverOptions and, for an accepted line, every
// SaverOptions field expected after it. name becomes the test's name, so googletest requires it to
// be unique and made only of letters, digits and underscores.
struct OptionCase {
    const char* name;
    std::vector<const char*> arguments;  // after the program's name
    // An empty string is passed as it is, and differs from unset: RootWithEmptyVariable expects
    // the plain root window.
    const char* screensaverWindow;       // XSCREENSAVER_WINDOW, none if unset
    bool accepted;
    SaverTarget target;
    // 0 where no id applies, as for the own window and for -root without the variable.
    std::uint64_t windowId;
    // Microseconds: the table accepts 0 to 10000000 and refuses 10000001.
    std::uint32_t delay;
    bool showFrameRate;
    bool showIcons;
    const char* display;  // none: the default display
};

// The pause when none is given.
constexpr std::uint32_t DELAY = SAVER_DEFAULT_DELAY_US;
// Short aliases keep most rows on one line.
constexpr SaverTarget OWN = SAVER_OWN_WINDOW;
constexpr SaverTarget ID = SAVER_WINDOW_ID;
constexpr SaverTarget ROOT = SAVER_ROOT;

// A command line that is refused: nothing else of the case is looked at.
OptionCase Refused(const char* name, std::vector<const char*> arguments,
                   const char* screensaverWindow = nullptr) {
    // Value-initialised, so the unused fields are zero, false or null.
    OptionCase refused{};
    refused.name = name;
    refused.arguments = std::move(arguments);
    refused.screensaverWindow = screensaverWindow;
    refused.accepted = false;
    return refused;
}

// The table fixes the ordering rules. Between -root and -window the later one wins, while
// -window-id wins in either position. The later of -fps and -no-fps, and of -icons and -no-icons,
// decides. -root takes its id from a set, non-empty variable and is refused when that variable is
// not a number.
const OptionCase OPTION_CASES[] = {
    {"NoOptionOpensItsOwnWindow", {}, nullptr, true, OWN, 0, DELAY, false, true, nullptr},
    {"WindowIdInDecimal",
     {"-window-id", "20971527"},
     nullptr,
     true,
     ID,
     20971527,
     DELAY,
     false,
     true,
     nullptr},
    {"WindowIdInHex", {"-window-id", "0x1400007"}, nullptr, true, ID, 0x1400007, DELAY, false, true, nullptr},
    {"WindowIdInUpperHex", {"--window-id", "0X1A"}, nullptr, true, ID, 0x1A, DELAY, false, true, nullptr},
    {"WindowIdIgnoresTheVariable", {"-window-id", "12"}, "0x99", true, ID, 12, DELAY, false, true, nullptr},
    {"RootWithoutVariableIsTheRootWindow", {"-root"}, nullptr, true, ROOT, 0, DELAY, false, true, nullptr},
    {"RootWithEmptyVariableIsTheRootWindow", {"-root"}, "", true, ROOT, 0, DELAY, false, true, nullptr},
    {"RootTakesTheDaemonsWindow",
     {"--root"},
     "0x2C00003",
     true,
     ROOT,
     0x2C00003,
     DELAY,
     false,
     true,
     nullptr},
    // The settings program's preview: its window id after the command's -root.
    {"WindowIdAfterRootWins",
     {"--root", "--window-id", "0x5"},
     "0x99",
     true,
     ID,
     5,
     DELAY,
     false,
     true,
     nullptr},
    {"WindowIdBeforeRootWins",
     {"-window-id", "5", "-root"},
     nullptr,
     true,
     ID,
     5,
     DELAY,
     false,
     true,
     nullptr},
    {"WindowIdBeatsWindow",
     {"-window", "-window-id", "7"},
     nullptr,
     true,
     ID,
     7,
     DELAY,
     false,
     true,
     nullptr},
    {"WindowAfterRoot", {"-root", "--window"}, nullptr, true, OWN, 0, DELAY, false, true, nullptr},
    {"RootAfterWindow", {"-window", "-root"}, nullptr, true, ROOT, 0, DELAY, false, true, nullptr},
    {"Delay", {"-delay", "50000"}, nullptr, true, OWN, 0, 50000, false, true, nullptr},
    {"DelayZero", {"--delay", "0"}, nullptr, true, OWN, 0, 0, false, true, nullptr},
    {"DelayLongest", {"-delay", "10000000"}, nullptr, true, OWN, 0, 10000000, false, true, nullptr},
    {"FrameRateShown", {"--root", "--fps"}, nullptr, true, ROOT, 0, DELAY, true, true, nullptr},
    {"FrameRateShownThenNot", {"-fps", "-no-fps"}, nullptr, true, OWN, 0, DELAY, false, true, nullptr},
    {"IconsHidden", {"--no-icons"}, nullptr, true, OWN, 0, DELAY, false, false, nullptr},
    {"IconsHiddenThenShown", {"-no-icons", "-icons"}, nullptr, true, OWN, 0, DELAY, false, true, nullptr},
    {"Display", {"-display", ":7"}, nullptr, true, OWN, 0, DELAY, false, true, ":7"},
    {"DisplayWithTwoDashes",
     {"--display", "host:0.1", "-root"},
     nullptr,
     true,
     ROOT,
     0,
     DELAY,
     false,
     true,
     "host:0.1"},
    {"CommonOptionsWithoutEffect",
     {"-mono", "--install", "-noinstall", "--visual", "default", "-pair", "-root"},
     nullptr,
     true,
     ROOT,
     0,
     DELAY,
     false,
     true,
     nullptr},
    Refused("UnknownOption", {"-foo"}),
    Refused("PlainArgument", {"window"}),
    Refused("WindowIdMissing", {"-window-id"}),
    Refused("WindowIdNotANumber", {"-window-id", "abc"}),
    Refused("WindowIdTrailingText", {"-window-id", "12x"}),
    Refused("WindowIdZero", {"-window-id", "0"}),
    Refused("WindowIdNegative", {"-window-id", "-5"}),
    Refused("WindowIdSigned", {"-window-id", "+5"}),
    Refused("WindowIdEmptyHex", {"-window-id", "0x"}),
    Refused("WindowIdBeyond32Bits", {"-window-id", "0x100000000"}),
    Refused("RootWithBadVariable", {"-root"}, "window"),
    // -fps is a switch without a value: a number after it is a stray argument.
    Refused("FrameRateWithANumber", {"--fps", "30"}),
    Refused("DelayMissing", {"-root", "-delay"}),
    Refused("DelayTooLong", {"-delay", "10000001"}),
    Refused("DelayNegative", {"-delay", "-1"}),
    Refused("DelayNotANumber", {"-delay", "slow"}),
    Refused("DelayWithUnit", {"-delay", "30ms"}),
    Refused("DelayBeyond64Bits", {"-delay", "99999999999999999999999"}),
    Refused("VisualMissing", {"-visual"}),
    Refused("DisplayMissing", {"-display"}),
    Refused("DisplayEmpty", {"-display", ""}),
};

class SaverOptionsTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(SaverOptionsTest, ParsesOrRefuses) {
    const OptionCase& test = GetParam();
    // The cases list only what follows the program's name, so one is put first.
    std::vector<const char*> argv{"tessavine-saver"};
    argv.insert(argv.end(), test.arguments.begin(), test.arguments.end());
    SaverOptions options{};
    // googletest's internal capture collects everything the parser prints to stderr during the
    // call.
    testing::internal::CaptureStderr();
    const bool accepted =
        ParseSaverOptions(static_cast<int>(argv.size()), argv.data(), test.screensaverWindow, &options);
    const std::string errors = testing::internal::GetCapturedStderr();
    // On a mismatch the printed messages show why.
    ASSERT_EQ(accepted, test.accepted) << errors;
    if (!accepted) {
        // One line saying what is wrong, then the usage line.
        EXPECT_NE(errors.find(SAVER_USAGE), std::string::npos) << errors;
        // Exactly two newlines: one error line and the usage line, so a refusal printing more or
        // fewer lines fails.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
        return;
    }
    // An accepted line must print nothing.
    EXPECT_EQ(errors, "");
    EXPECT_EQ(options.target, test.target);
    EXPECT_EQ(options.windowId, test.windowId);
    EXPECT_EQ(options.delayMicroseconds, test.delay);
    EXPECT_EQ(options.showFrameRate, test.showFrameRate);
    EXPECT_EQ(options.showIcons, test.showIcons);
    // A null display on either side maps to "(default)", so no string is built from a null
    // pointer.
    EXPECT_EQ(options.display ? std::string(options.display) : "(default)",
              test.display ? std::string(test.display) : "(default)");
}

// Each instance is named after its case, which is why case names must stay unique.
INSTANTIATE_TEST_SUITE_P(CommandLines, SaverOptionsTest, ::testing::ValuesIn(OPTION_CASES),
                         [](const ::testing::TestParamInfo<OptionCase>& info) { return info.param.name; });

}  // namespace
